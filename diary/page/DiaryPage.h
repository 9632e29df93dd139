#pragma once

#include "dbcontrols/PageContext.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace hl {

class DataSet;
class DBEdit;
class DBRichEdit;
class FindDialog;
class StyleTable;

// The Diary tab: the title strip, the page editor, its pop-up menu and the buttons of the
// bottom bar, with their handlers. The page table, its source, navigator and count box and
// the shared style table belong to the main window; the source and navigator come through
// the page's context.
//
// The page starts locked. While locked, its bound controls show nothing at all (no title, no
// text, nothing for a screen reader, a search or a print to find) and the find window is
// closed; the page table itself keeps working, so the lock can move it and post to it.
class DiaryPage : public QObject {
    Q_OBJECT
public:
    // Fills content with the title strip and the editor, and bottomBar with the buttons.
    // styles is the table shared by every rich-text editor of the window.
    DiaryPage(QWidget* content, QWidget* bottomBar, PageContext context, StyleTable& styles,
              QObject* parent = nullptr);

    DataSet* pages() const;

    bool isLocked() const { return locked_; }
    // Locking writes what the controls hold into the page being edited (it stays in edit)
    // and blanks them; unlocking shows the current page again.
    void setLocked(bool locked);

    // Stores the page being edited; when it cannot be stored, offers to save it to a file,
    // once the diary is unlocked. True when nothing is left unstored.
    bool storeOrSaveToFile();

    QWidget* Panel1 = nullptr; // the title strip
    QLabel* Label1 = nullptr;
    DBEdit* dbTitle = nullptr;
    QWidget* pDate = nullptr; // never shown
    DBEdit* dbDate = nullptr;
    DBRichEdit* DBRichEdit1 = nullptr;
    QPushButton* TitleSearch = nullptr;
    QPushButton* btnFind = nullptr;
    FindDialog* findDialog = nullptr;

    // The editor's pop-up menu, in its order. Copy, the paste formats, "Insert Date" and
    // "Insert Graphic" belong to the clipboard commands, which connect them.
    QMenu* pmDiary = nullptr;
    QAction* Copy1 = nullptr;
    QMenu* Paste1 = nullptr;
    QAction* Text1 = nullptr;
    QAction* Unicodetext1 = nullptr;
    QAction* RTF1 = nullptr;
    QAction* Bitmap1 = nullptr;
    QAction* Metafile1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Color1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* InsertDate1 = nullptr;
    QAction* InsertGraphic1 = nullptr;

    // Now, for the new page's date and stamp; replaced by tests.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

public slots:
    // The navigator's click, after its own data action: Insert gives the new page its
    // defaults and posts it; other buttons add nothing here.
    void DBNavigator4Click(hl::navigator::Button button);
    // Performs the navigator's Insert.
    void NewClick();
    void TitleSearchClick();
    void SelectAll1Click();
    void BtnSelectAllClick();
    void Color1Click();
    void BackgroundClick();
    // Edit, then post.
    void SaveClick();
    // Edit, post, then a new page.
    void OpenMouseUp();
    void btnFindClick();

private:
    void buildTitleStrip(QWidget* parent);
    void buildMenu();
    void newPageDefaults();
    // Starts editing the current page; false when there is none to edit.
    bool editCurrent();

    PageContext context_;
    bool locked_ = false;
};

} // namespace hl
