#pragma once

#include "dbcontrols/Navigator.h"
#include "dbcontrols/PageContext.h"
#include "diary/StyleTable.h"
#include "platform/Connectivity.h"
#include "platform/InstanceLock.h"
#include "platform/OpenDialog.h"
#include "records/KeywordSearch.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSessionManager;
class QTabWidget;
class QToolButton;

namespace hl {

class DataSet;
class DataSetGroup;
class DataSource;
class Database;
class DBEdit;
class DBGrid;
class DBImage;
class DBNavigator;
class BottomBar;
class ClipboardCommands;
class DiaryPage;
class DiaryCalendar;
class DocumentPage;
class EditorCommands;
class FormatBar;
class GlobalKeys;
class GoogleSearchPage;
class MonthCalendar;
class OpeningBanner;
class ProgramInfoPage;
class PersonalLock;
class RecordBook;
class ToolBarBox;
class WindowFrame;
namespace hotkeys {
class HotKeyPage;
}
namespace printing {
class Printing;
class ReportObject;
} // namespace printing

// The main window: owner of the connection, the data sets, every tab and tool bar, and the one
// dispatcher on the page index. Each tab's controls and handlers live in a page class of their
// own folder, which gets what it needs from the window through a PageContext.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Pages of PageControl1.
    enum Page { People = 0, Documents, Household, Diary, Privacy, GoogleSearch, ProgramInfo };

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Start-up before the window is shown. False when the program is to end: another instance
    // runs, or the database could not be opened (both already told to the user).
    bool FormCreate();
    void FormShow();
    void FormActivate();
    // Asks before the window closes; true when closing may go on.
    bool FormCloseQuery();
    // Releases what the run holds. False, with the reason shown, when an edit could not be
    // saved: the window then stays open.
    bool FormClose();
    void FormDestroy();
    void FormResize();
    // Ends the run without asking, as when the system asks the program to end: saves what can
    // be saved, releases what the run holds and tells runEnded.
    void endRun();

    void PageControl1Change();
    void CenterInClient(QWidget* Obj, QWidget* ObjRef);
    void ShowRecordCount();

    void OKpasswordClick();
    void btnPasswordClick();
    void btnChangeClick();

    void DBNavigator1Click(navigator::Button button);
    void DBNavigator2Click(navigator::Button button);
    void DBNavigator3Click(navigator::Button button);
    void DBNavigator4Click(navigator::Button button);
    void DBNavigator6Click(navigator::Button button);

    // The global hot keys: apply slot 1, 2 or 3, a press of one of them, the setup group.
    void Changes1Click();
    void Changes2Click();
    void Changes3Click();
    void WMHotKey(quint32 id);
    void HotKeysSetup1Click();
    void PanelHotKeysClose();

    // The Diary tab's handlers, carried out by its page.
    void NewClick();
    void TitleSearchClick();
    void SelectAll1Click();
    void BtnSelectAllClick();
    void Color1Click();
    void BackgroundClick();
    void SaveClick();
    void OpenMouseUp();
    void ColorDates();
    void SmoothButton1Click();
    void MonthCalendar1DaySelect(QDate SelDate);

public slots:
    // Record books: the pages' Search buttons, the tool bar's Search, the keyword prompt and
    // the search, and the pages' Add / Change Picture buttons.
    void LookUpClick();
    void ToolBtnSearchClick();
    void SearchMeClick();
    void AddImageClick();
    // The print menu: "Print Current Page", "Print Table", and the table report's event.
    void PrintPageClick();
    void PrintClick();
    void frxReport1BeforePrint(printing::ReportObject& component);

public:
    // Makes a tab current as the program does: the tab change does not run.
    void selectPageQuietly(int index);
    // The picture the Privacy tab shows (44 closed padlock, 43 open padlock).
    int privacyPicture() const { return privacyPicture_; }

    // How the Google Search tab learns whether the computer is online; replaced by tests.
    ConnectionProbe connectionProbe = ConnectionProbe::system();

    std::unique_ptr<Database> ADOConnection1;
    DataSet* ADOTable1 = nullptr; // "Household Inventory"
    DataSet* ADOTable2 = nullptr; // "People"
    DataSet* ADOTable3 = nullptr; // "Diary"
    DataSet* ADOTable4 = nullptr; // "Privacy"
    DataSet* ADOTable5 = nullptr; // "Help"
    DataSet* ADOTable6 = nullptr; // the open folder, "A" to "Z"
    DataSource* DataSource1 = nullptr;
    DataSource* DataSource2 = nullptr;
    DataSource* DataSource3 = nullptr;
    DataSource* DataSource4 = nullptr;
    DataSource* DataSource5 = nullptr;
    DataSource* DataSource6 = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsPeople = nullptr;
    QWidget* tsDoc = nullptr;
    QWidget* tsHousehold = nullptr;
    QWidget* tsDiary = nullptr;
    QWidget* tsPrivacy = nullptr;
    QWidget* tsGoogle = nullptr;
    QWidget* tsHelp = nullptr;

    DBNavigator* DBNavigator1 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    DBNavigator* DBNavigator3 = nullptr;
    DBNavigator* DBNavigator4 = nullptr;
    DBNavigator* DBNavigator6 = nullptr;
    DBNavigator* DBNavigator7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label30 = nullptr;

    QWidget* bsSkinToolBarEx1 = nullptr;
    ToolBarBox* AdvToolBar1 = nullptr;
    ToolBarBox* AdvToolBar2 = nullptr;
    ToolBarBox* AdvToolBar3 = nullptr;
    ToolBarBox* AdvToolBar4 = nullptr;
    ToolBarBox* AdvToolBar5 = nullptr;
    ToolBarBox* AdvToolBar6 = nullptr;
    ToolBarBox* AdvToolBar9 = nullptr;
    QWidget* ToolBarSeparator = nullptr;
    QToolButton* SmoothButton1 = nullptr;
    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;

    // The personal-data lock over the Diary and Privacy tabs; the members below are its boxes.
    PersonalLock* personalLock = nullptr;
    QGroupBox* Password = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* OKpassword = nullptr;
    QGroupBox* ChangePassword = nullptr;
    QLineEdit* txtChange1 = nullptr;
    QLineEdit* txtChange2 = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* AdvGlowButton6 = nullptr;
    QPushButton* btnPassword = nullptr;
    DBEdit* DBEdit28 = nullptr;

    // The record books' pages; the members below are their controls.
    RecordBook* peopleBook = nullptr;
    RecordBook* householdBook = nullptr;
    RecordBook* privacyBook = nullptr;
    DBGrid* DBGrid1 = nullptr; // Household Items
    DBGrid* DBGrid2 = nullptr; // People
    DBGrid* DBGrid3 = nullptr; // Privacy
    DBImage* PeopleImage1 = nullptr;
    DBImage* ItemImage1 = nullptr;
    DBImage* PrivateImage1 = nullptr;
    QPushButton* AddImage = nullptr;
    QPushButton* LookUp = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton5 = nullptr;
    QPushButton* AdvGlowButton4 = nullptr;

    OpeningBanner* Panel40 = nullptr;
    // The diary's calendar; its panel is shown and hidden with the diary's lock.
    DiaryCalendar* diaryCalendar = nullptr;
    QWidget* pCalendar = nullptr;
    MonthCalendar* MonthCalendar1 = nullptr;

    // The last temporary file written beside the program, deleted at close.
    QString TempFileName;
    // The window's one open-file dialog, shared by the commands that load a file.
    OpenDialog OpenDialog1;
    // The Document Manager tab's controls and handlers.
    DocumentPage* documentPage = nullptr;
    // The Google Search tab, with its browser WB1.
    GoogleSearchPage* googleSearchPage = nullptr;

    // The window's own frame: caption, caption buttons, system menu and tray icon.
    WindowFrame* windowFrame = nullptr;
    // Everything below the caption, 784 x 572: the tabs, the tool panel and the floating boxes
    // are its children, and a floating box is centred in it.
    QWidget* clientArea = nullptr;
    // The text and paragraph styles shared by every rich-text editor of the window.
    StyleTable RVStyle1;
    DiaryPage* diaryPage = nullptr;
    ProgramInfoPage* programInfoPage = nullptr;
    // The rich-text editors' command set (ActionList1), and the tool bars that format the
    // diary and move content between it and the clipboard.
    EditorCommands* editorCommands = nullptr;
    FormatBar* formatBar = nullptr;
    ClipboardCommands* clipboardCommands = nullptr;
    // "Print Current Page" and "Print Table", with the printer settings of the run.
    printing::Printing* printer = nullptr;

    // The print button's menu.
    QMenu* pmPrint = nullptr;
    QAction* PrintPage = nullptr;
    QAction* Print = nullptr;
    QAction* N4 = nullptr;
    QAction* HotKeysSetup1 = nullptr;
    // The three global hot keys and their setup group gbKeys.
    hotkeys::HotKeyPage* hotKeyPage = nullptr;

signals:
    // The run is over: the close was confirmed and done, or endRun ran. The program ends here,
    // not when the last window shown closes: the main window may be hidden while a message box
    // closes.
    void runEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTabs();
    void buildToolPanel();
    void buildPersonalLock();
    void buildRecordBooks();
    void buildPrintMenu();
    void buildHotKeys();
    void buildPrinting();
    void buildEditorCommands();
    PageContext pageContext(DataSource* source, DBNavigator* navigator);
    std::pair<DataSet*, records::Book> searchTarget() const;
    void releaseRun();
    void saveForSessionEnd(QSessionManager& manager);
    void setEditingToolBarsEnabled(bool enabled);
    void setPrivacyPicture(int picture);
    void lockPage(int index);
    void prepareBanner();
    void centerOnScreen();
    void deleteFile(const QString& path);

    QList<BottomBar*> bottomBars_;
    std::unique_ptr<DataSetGroup> dataSets_;
    std::unique_ptr<GlobalKeys> globalKeys_;
    InstanceLock instanceLock_{QStringLiteral("Hearthledger")};
    bool quietTabChange_ = false;
    bool shown_ = false;
    int privacyPicture_ = 44;
    QString animationCopy_;
};

} // namespace hl
