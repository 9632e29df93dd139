// How the main window is put together: its tabs, tool bars, pages, menus and the objects
// behind them. What happens when the user acts on them is in Unit1.cpp.

#include "app/MainWindowForm.h"
#include "app/CenterInClient.h"
#include "app/PersonalLock.h"
#include "app/TabIcons.h"
#include "app/ToolBarBox.h"
#include "app/ToolPanel.h"
#include "calendar/CalendarPanel.h"
#include "calendar/DiaryCalendar.h"
#include "calendar/MonthCalendar.h"
#include "chrome/OpeningBanner.h"
#include "chrome/WindowFrame.h"
#include "dbcontrols/BottomBar.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "diary/commands/ClipboardCommands.h"
#include "diary/commands/EditorCommands.h"
#include "diary/commands/FormatBar.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "diary/page/ProgramInfoPage.h"
#include "documents/DocumentPage.h"
#include "hotkeys/HotKeyPage.h"
#include "platform/GlobalKeys.h"
#include "printing/Printing.h"
#include "records/RecordBook.h"
#include "store/AppPaths.h"
#include "store/DataSet.h"
#include "store/Schema.h"
#include "websearch/GoogleSearchPage.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace hl {

using namespace form;

namespace {

// The tabs of PageControl1, in order.
struct SheetRow {
    // A pointer-to-member, so one loop can fill whichever TfrmMain field the row names.
    QWidget* TfrmMain::*sheet;
    const char* name;
    TabPicture picture;
    const char* title;
};
// The tabs are added in this order, so a tab's index in PageControl1 is its position here.
const SheetRow kSheets[] = {
    {&TfrmMain::tsPeople, "tsPeople", PicturePerson, " People "},
    {&TfrmMain::tsDoc, "tsDoc", PictureSigma, " Document Manager "},
    {&TfrmMain::tsHousehold, "tsHousehold", PictureHouse, " Household Items "},
    {&TfrmMain::tsDiary, "tsDiary", PicturePaperClip, " Diary "},
    {&TfrmMain::tsPrivacy, "tsPrivacy", PictureClosedPadlock, " Privacy "},
    {&TfrmMain::tsGoogle, "tsGoogle", PictureMagnifier, "Google Search"},
    {&TfrmMain::tsHelp, "tsHelp", PictureInfo, " Program Info "},
};

// Finds the sheet's content widget by naming convention: for a sheet "tsDoc" it looks for a direct
// child "tsDocContent". It returns null if there is none.
QWidget* content(QWidget* sheet) {
    return sheet->findChild<QWidget*>(sheet->objectName() + QStringLiteral("Content"),
                                      Qt::FindDirectChildrenOnly);
}

// Same convention as content(): the bar of "tsDoc" is its direct child "tsDocBottomBar".
BottomBar* bottomBar(QWidget* sheet) {
    return sheet->findChild<BottomBar*>(sheet->objectName() + QStringLiteral("BottomBar"),
                                        Qt::FindDirectChildrenOnly);
}

} // namespace

// Bundles what a page needs: its data source and navigator, plus the window's shared open dialog
// and temp-file name. navigatorClick is left empty for the caller to set.
PageContext TfrmMain::pageContext(DataSource* source, DBNavigator* navigator) {
    return {source, navigator, &OpenDialog1, &TempFileName, {}};
}

void TfrmMain::buildTabs() {
    PageControl1 = new QTabWidget(clientArea);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // All seven tabs fit the window's width, without scroll arrows.
    PageControl1->setUsesScrollButtons(false);
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPixelSize(11);
    PageControl1->tabBar()->setFont(tabFont);
    PageControl1->setIconSize(QSize(14, 14));
    // The tab widget fills the client area below the tool panel. With the constants, it starts at
    // y = 3 + 70 = 73 and is 572 - 73 = 499 high.
    PageControl1->setGeometry(0, kToolPanelTop + kToolPanelHeight, kClientWidth,
                              kClientHeight - kToolPanelTop - kToolPanelHeight);

    // Every sheet is created and stored first, because the bars and pages built below look sheets
    // up through these fields.
    for (const SheetRow& row : kSheets) {
        QWidget* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(row.name));
        sheet->setAutoFillBackground(true);
        QPalette palette = sheet->palette();
        palette.setColor(QPalette::Window, kBackground);
        sheet->setPalette(palette);
        this->*row.sheet = sheet;
    }
    // Each row of kBars gets a BottomBar on its sheet, and the bar's navigator and count box are
    // copied back into the window's named fields.
    for (const BarRow& row : kBars) {
        auto* bar =
            new BottomBar(this->*row.sheet, this->*row.source, QLatin1String(row.navigatorName),
                          QLatin1String(row.countBoxName), QLatin1String(row.caption));
        bottomBars_.append(bar);
        this->*row.navigator = bar->navigator();
        this->*row.countBox = bar->countBox();
        // row refers into kBars, which lives for the whole program, so capturing it by reference
        // stays valid after the loop ends.
        connect(bar->navigator(), &DBNavigator::clicked, this, [this, &row](Button button) {
            runUserAction([&] { (this->*row.click)(button); });
        });
    }
    // Label30 is the caption label of the People tab's bottom bar.
    Label30 = bottomBar(tsPeople)->caption();
    Label30->setObjectName(QStringLiteral("Label30"));

    PageContext documents = pageContext(DataSource6, DBNavigator6);
    // Only the documents page receives a navigatorClick hook, which is routed to
    // DBNavigator6Click.
    documents.navigatorClick = [this](Button button) { DBNavigator6Click(button); };
    documentPage = new DocumentPage(content(tsDoc), bottomBar(tsDoc), documents, this);
    // The browser engine is a plugin beside the program, loaded at the tab's first visit.
    googleSearchPage = new GoogleSearchPage(
        tsGoogle, browserFromPlugin(pluginFolder()), this);

    // The diary page uses DataSource3 and DBNavigator4, the same pair as the diary row of kBars.
    diaryPage = new DiaryPage(content(tsDiary), bottomBar(tsDiary),
                              pageContext(DataSource3, DBNavigator4), RVStyle1, this);

    // The program-info tab has no BottomBar. Its navigator is created here on DataSource5, and its
    // clicks go through the same handler as the diary navigator's.
    DBNavigator7 = new DBNavigator(DataSource5, tsHelp);
    DBNavigator7->setObjectName(QStringLiteral("DBNavigator7"));
    programInfoPage =
        new ProgramInfoPage(tsHelp, pageContext(DataSource5, DBNavigator7), RVStyle1, this);
    connect(DBNavigator7, &DBNavigator::clicked, this,
            [this](Button button) { runUserAction([&] { DBNavigator4Click(button); }); });

    // Both lock's tabs offer a new password on their bars.
    const auto passwordButton = [this](QWidget* sheet, const QString& name) {
        // The button is parented to the sheet's bottom bar and placed at a fixed spot on it.
        auto* button = new QPushButton(QStringLiteral("Change Password"), bottomBar(sheet));
        button->setObjectName(name);
        button->setGeometry(560, 8, 120, 25);
        connect(button, &QPushButton::clicked, this,
                [this] { runUserAction([this] { btnPasswordClick(); }); });
        return button;
    };
    AdvGlowButton6 = passwordButton(tsDiary, QStringLiteral("AdvGlowButton6"));
    btnPassword = passwordButton(tsPrivacy, QStringLiteral("btnPassword"));

    // Tabs are added only after their sheets hold their bars and pages.
    for (const SheetRow& row : kSheets)
        PageControl1->addTab(this->*row.sheet, tabIcon(row.picture), QLatin1String(row.title));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // While quietTabChange_ is set, tab changes made by the code do not run
        // PageControl1Change.
        if (!quietTabChange_)
            runUserAction([this] { PageControl1Change(); });
    });

    // This hidden edit is bound to the Password field of the diary's data source.
    DBEdit28 = new DBEdit(DataSource3, QStringLiteral("Password"), tsDiary);
    DBEdit28->setObjectName(QStringLiteral("DBEdit28"));
    DBEdit28->hide();
}

// The tool panel is 70 high, starting at y = 3. The separator line fills the 3 pixels above it.
void TfrmMain::buildToolPanel() {
    bsSkinToolBarEx1 = new QFrame(clientArea);
    bsSkinToolBarEx1->setObjectName(QStringLiteral("bsSkinToolBarEx1"));
    bsSkinToolBarEx1->setGeometry(0, kToolPanelTop, kClientWidth, kToolPanelHeight);
    auto* dock = new QFrame(clientArea);
    dock->setObjectName(QStringLiteral("AdvDockPanel3"));
    dock->setFrameShape(QFrame::HLine);
    dock->setGeometry(0, 0, kClientWidth, kToolPanelTop);

    // The boxes are looked up by object name after buildToolBars makes them. AdvToolBar1 and
    // AdvToolBar5 are dereferenced just below, so both must exist.
    buildToolBars(bsSkinToolBarEx1, *this);
    const auto box = [this](const char* name) {
        return bsSkinToolBarEx1->findChild<ToolBarBox*>(QLatin1String(name));
    };
    AdvToolBar1 = box("AdvToolBar1");
    AdvToolBar2 = box("AdvToolBar2");
    AdvToolBar3 = box("AdvToolBar3");
    AdvToolBar4 = box("AdvToolBar4");
    AdvToolBar5 = box("AdvToolBar5");
    AdvToolBar6 = box("AdvToolBar6");
    AdvToolBar9 = box("AdvToolBar9");
    ToolBarSeparator = AdvToolBar1->findChild<QWidget*>(QStringLiteral("ToolBarSeparator"));
    SmoothButton1 = AdvToolBar5->findChild<QToolButton*>(QStringLiteral("SmoothButton1"));

    setEditingToolBarsEnabled(false);
    // These are set after the blanket call so AdvToolBar1 stays usable and SmoothButton1 stays
    // off, whatever that call did to them.
    AdvToolBar1->setEnabled(true);
    SmoothButton1->setEnabled(false);
}

// This dereferences diaryPage, programInfoPage, the tool panel and its bars, so buildTabs and
// buildToolPanel must have run first.
void TfrmMain::buildEditorCommands() {
    editorCommands = new EditorCommands(this, RVStyle1, this);
    editorCommands->addEditor(diaryPage->DBRichEdit1);
    editorCommands->addEditor(programInfoPage->DBRichEdit2);
    // Gives the diary editor only on the diary tab while it is unlocked, the info editor on its
    // own tab, and null elsewhere, for example on the People tab.
    editorCommands->defaultEditor = [this]() -> DBRichEdit* {
        if (PageControl1->currentIndex() == Diary && !diaryPage->isLocked())
            return diaryPage->DBRichEdit1;
        if (PageControl1->currentIndex() == ProgramInfo)
            return programInfoPage->DBRichEdit2;
        return nullptr;
    };
    EditorHooks& hooks = editorCommands->hooks;
    hooks.newPage = [this] { NewClick(); };
    hooks.savePage = [this] { SaveClick(); };
    hooks.print = [this](const QTextDocument& page) { printer->printPage(page, true); };
    hooks.printNow = [this](const QTextDocument& page) { printer->printPage(page, false); };
    hooks.printPreview = [this](const QTextDocument& page) { printer->previewPage(page); };
    hooks.pageSetup = [this] { printer->pageSetup(); };

    // Pairs whose button or action is missing are skipped.
    for (const auto& [buttonName, command] : toolButtonCommands()) {
        auto* button = bsSkinToolBarEx1->findChild<QToolButton*>(buttonName);
        QAction* action = editorCommands->action(command);
        if (!button || !action)
            continue;
        // The action is the connection's context, so the connection ends when the action is
        // destroyed.
        connect(button, &QToolButton::clicked, action, [button, action] {
            action->trigger();
            // A checkable button shows the caret's state, whatever the click made of it.
            if (button->isCheckable())
                button->setChecked(action->isChecked());
        });
        // A checkable button also follows the action's toggles that come from elsewhere, such as
        // shortcuts.
        if (button->isCheckable())
            connect(action, &QAction::toggled, button, &QToolButton::setChecked);
    }

    formatBar = new FormatBar(AdvToolBar3, AdvToolBar9, cmbFont, cmbFontSize,
                              diaryPage->DBRichEdit1, editorCommands, this);
    formatBar->windowVisible = [this] { return isVisible(); };
    clipboardCommands =
        new ClipboardCommands(AdvToolBar2, AdvToolBar6, diaryPage, programInfoPage, editorCommands,
                              pageContext(DataSource3, DBNavigator4), this);
    // These callbacks let the clipboard commands test the current tab when they run, rather than
    // once at build time.
    clipboardCommands->diaryChosen = [this] { return PageControl1->currentIndex() == Diary; };
    clipboardCommands->programInfoChosen = [this] {
        return PageControl1->currentIndex() == ProgramInfo;
    };
}

// This needs AdvToolBar1 from buildToolPanel. With InstantPopup, clicking the button opens the
// menu instead of acting.
void TfrmMain::buildPrintMenu() {
    auto* printBtn = AdvToolBar1->findChild<QToolButton*>(QStringLiteral("PrintBtn"));
    pmPrint = new QMenu(printBtn);
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    PrintPage = pmPrint->addAction(QStringLiteral("Print Current Page"));
    PrintPage->setObjectName(QStringLiteral("PrintPage"));
    Print = pmPrint->addAction(QStringLiteral("Print Table"));
    Print->setObjectName(QStringLiteral("Print"));
    N4 = pmPrint->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    HotKeysSetup1 = pmPrint->addAction(QStringLiteral("Hot Keys Setup"));
    HotKeysSetup1->setObjectName(QStringLiteral("HotKeysSetup1"));
    connect(PrintPage, &QAction::triggered, this,
            [this] { runUserAction([this] { PrintPageClick(); }); });
    connect(Print, &QAction::triggered, this, [this] { runUserAction([this] { PrintClick(); }); });
    connect(HotKeysSetup1, &QAction::triggered, this, [this] { HotKeysSetup1Click(); });
    printBtn->setMenu(pmPrint);
    printBtn->setPopupMode(QToolButton::InstantPopup);
}

// The global key object is created here, and the hot-key page gets a reference to it plus
// callbacks to place a box and to hide the window.
void TfrmMain::buildHotKeys() {
    globalKeys_ = GlobalKeys::create();
    hotKeyPage = new hotkeys::HotKeyPage(
        {this, [this](QWidget* box) { CenterInClient(box, this); },
         [this](bool showKeyWorks) { windowFrame->hideWindow(showKeyWorks); }},
        *globalKeys_, settingsPath(), this);
    // Like every floating box, the setup group sits in the client area, below the caption.
    hotKeyPage->gbKeys->setParent(clientArea);
    // Global key activations reach WMHotKey on the window.
    connect(globalKeys_.get(), &GlobalKeys::activated, this, &TfrmMain::WMHotKey);
}

// The lock's widgets are copied into the window's own fields. Its two signals are routed to the
// window's handlers, which call into the lock.
void TfrmMain::buildPersonalLock() {
    personalLock = new PersonalLock(clientArea, ADOTable3, DBNavigator4);
    Password = personalLock->Password;
    txtPassword = personalLock->txtPassword;
    OKpassword = personalLock->OKpassword;
    ChangePassword = personalLock->ChangePassword;
    txtChange1 = personalLock->txtChange1;
    txtChange2 = personalLock->txtChange2;
    btnChange = personalLock->btnChange;
    connect(personalLock, &PersonalLock::unlockRequested, this,
            [this] { runUserAction([this] { OKpasswordClick(); }); });
    connect(personalLock, &PersonalLock::changeRequested, this,
            [this] { runUserAction([this] { btnChangeClick(); }); });
}

// Only the privacy book is handed a password button. This needs btnPassword from buildTabs.
void TfrmMain::buildRecordBooks() {
    const auto book = [this](records::Book kind, QWidget* sheet, DataSource* source,
                             DBNavigator* navigator, QPushButton* passwordButton = nullptr) {
        auto* page = new RecordBook(kind, content(sheet), bottomBar(sheet),
                                    pageContext(source, navigator), passwordButton, this);
        connect(page, &RecordBook::searchClicked, this,
                [this] { runUserAction([this] { LookUpClick(); }); });
        return page;
    };
    peopleBook = book(records::Book::People, tsPeople, DataSource2, DBNavigator1);
    householdBook = book(records::Book::Household, tsHousehold, DataSource1, DBNavigator2);
    privacyBook = book(records::Book::Privacy, tsPrivacy, DataSource4, DBNavigator3, btnPassword);
    // The window keeps its own names for each book's grid, photograph and buttons.
    DBGrid2 = peopleBook->grid;
    PeopleImage1 = peopleBook->photograph;
    AddImage = peopleBook->addPicture;
    LookUp = peopleBook->search;
    DBGrid1 = householdBook->grid;
    ItemImage1 = householdBook->photograph;
    AdvGlowButton3 = householdBook->addPicture;
    AdvGlowButton1 = householdBook->search;
    DBGrid3 = privacyBook->grid;
    PrivateImage1 = privacyBook->photograph;
    AdvGlowButton5 = privacyBook->addPicture;
    AdvGlowButton4 = privacyBook->search;
    // The documents page's search button runs the same handler as the books' search buttons.
    connect(documentPage->AdvGlowButton2, &QPushButton::clicked, this,
            [this] { runUserAction([this] { LookUpClick(); }); });
}

void TfrmMain::buildPrinting() {
    printing::Printing::Window window;
    window.window = clientArea;
    window.pageIndex = [this] { return PageControl1->currentIndex(); };
    // Maps a tab index to the table its page prints. Any other tab, the diary included, gives
    // null.
    window.table = [this](int page) -> DataSet* {
        switch (page) {
        case People:
            return peopleBook->table();
        case Documents:
            return documentPage->folder();
        case Household:
            return householdBook->table();
        case Privacy:
            return privacyBook->table();
        default:
            return nullptr;
        }
    };
    // Read from whether tsPrivacy is hidden, the state the lock leaves it in.
    window.privacyUnlocked = [this] { return !tsPrivacy->isHidden(); };
    // The open page, only while the diary is unlocked and has one.
    window.diaryPage = [this]() -> const QTextDocument* {
        // No page when the diary is locked, or its table is closed or empty.
        if (diaryPage->isLocked() || !ADOTable3->isActive() || ADOTable3->isEmpty())
            return nullptr;
        return diaryPage->DBRichEdit1->document();
    };
    printer = new printing::Printing(window, this);
    printer->reportBeforePrint = [this](printing::ReportObject& component) {
        frxReport1BeforePrint(component);
    };
}

} // namespace hl
