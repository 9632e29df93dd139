/*
 * Drives the main window through its tabs, locks, toolbars, hot keys, exit paths and start-up
 * failures, and checks what a user sees and what reaches the database. The fixture starts a window
 * before each test and stops it after. prompts records every message, question and input box the
 * window shows, and supplies canned answers. Some tests call the window's handlers directly,
 * others send keys, clicks or events. Several read the database again through a separate
 * connection from f_.home to prove what was stored. Tests that need a different start reset the
 * fixture's window and build their own TfrmMain.
 */
#include "app/ToolBarBox.h"
#include "app/Unit1.h"
#include "chrome/OpeningBanner.h"
#include "chrome/WindowFrame.h"
#include "dbcontrols/DBNavigator.h"
#include "hotkeys/HotKeyEdit.h"
#include "hotkeys/HotKeyPage.h"
#include "platform/InstanceLock.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/ErrMsg.h"
#include "store/PasswordHash.h"
#include "tests/support/AccessibleNames.h"
#include "tests/support/KnownConnection.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/RecordingBrowser.h"
#include "websearch/GoogleSearchPage.h"
#include "websearch/SearchAddress.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace hl;
using hl::test::MainWindowFixture;
using hl::test::RecordingBrowser;
using Button = navigator::Button;

namespace {

// Shown while the stored password is still the initial one. unlock expects it as the first
// message, and the change-password and first-row tests expect it gone.
const QString kInitial = QStringLiteral("The initial password is: 7351928046");

// The user picks a tab.
void pick(TfrmMain& w, int index) {
    w.PageControl1->setCurrentIndex(index);
}

// Appends and posts at once, so the row is stored. The window's count boxes do not change until a
// refresh or activation, as countBoxes shows.
void addPerson(DataSet& people, const QString& first) {
    people.append();
    people.fieldByName(QStringLiteral("First Name")).setAsString(first);
    people.post();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsOnPeopleWithEverythingOpen();
    void tabSequences_data();
    void tabSequences();
    void googleSearchOffline();
    void googleSearchOnline();
    void frameCloseAsksTheExitQuestion_data();
    void frameCloseAsksTheExitQuestion();
    void trayKeepsTabAndEdit();
    void googleSearchSilentResolver();
    void toolBarsSpeakPlainly_data();
    void toolBarsSpeakPlainly();
    void toolBarsFitTheWindow();
    void everyControlHasAHumanName();
    void programInfoReadsNothing();
    void documentSearchButton();
    void centerInClient_data();
    void centerInClient();
    void layoutRulesAfterResize();
    void countBoxes();
    void unlock_data();
    void unlock();
    void initialPasswordMessageOnlyWhileUnchanged();
    void passwordFromWhateverRowIsFirst();
    void emptyDiaryTable();
    void changeBoxChecks_data();
    void changeBoxChecks();
    void changeBoxStaysAcrossTabs();
    void changeBoxEnterAnywhere_data();
    void changeBoxEnterAnywhere();
    void lockFailsClosed_data();
    void lockFailsClosed();
    void failedPasswordCheckIsNoWrongPassword();
    void untouchedNewRecordLeavesNoRow_data();
    void untouchedNewRecordLeavesNoRow();
    void openFailureToldOncePerCause();
    void privacyPadlock();
    void exitAnsweredNo();
    void exitAnsweredYesPostsAndCleansUp();
    void exitStaysOpenWhenAnEditCannotBeSaved();
    void bannerFailureStillOpens();
    void hotKeysStartWithoutMainIni();
    void printMenuOpensHotKeySetup();
    void hotKeysHideAndBringBackUnchanged();
    void hotKeyEntryNotANumberSkipsTheRestOfStartUp();
    void secondInstance_data();
    void secondInstance();
    void secondInstanceWithoutAnAnswer();
    void lockFolderNotPrivate();
    void missingDatabase();
    void quittingPostsEdits();

private:
    MainWindowFixture f_;
};

void TestMainWindow::init() {
    // QtTest calls init before each test function and cleanup after it, so every test starts from
    // what f_.start sets up.
    f_.start();
}

void TestMainWindow::cleanup() {
    f_.stop();
}

void TestMainWindow::startsOnPeopleWithEverythingOpen() {
    TfrmMain& w = *f_.window;
    // The 784 by 572 client area sits below the caption. Equal minimum and maximum sizes, and no
    // maximize button, leave the window with no way to resize.
    QCOMPARE(w.windowTitle(), QStringLiteral("Hearthledger 2.5"));
    QCOMPARE(w.clientArea->size(), QSize(784, 572));
    QCOMPARE(w.clientArea->pos(), QPoint(0, kCaptionHeight));
    QCOMPARE(w.size(), QSize(784, 572 + kCaptionHeight));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.windowFrame->caption->text(), QStringLiteral("Hearthledger 2.5"));
    QVERIFY(!w.windowFrame->bsTrayIcon1->isVisible());
    // No browser exists until the search tab is first shown with a connection.
    QVERIFY(!w.googleSearchPage->WB1());
    QStringList captions;
    for (int i = 0; i < w.PageControl1->count(); ++i)
        captions.append(w.PageControl1->tabText(i));
    QCOMPARE(captions, (QStringList{" People ", " Document Manager ", " Household Items ",
                                    " Diary ", " Privacy ", "Google Search", " Program Info "}));
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    // All six data sets are open at start, with the folder set on table A.
    for (DataSet* set :
         {w.ADOTable1, w.ADOTable2, w.ADOTable3, w.ADOTable4, w.ADOTable5, w.ADOTable6})
        QVERIFY2(set->isActive(), qPrintable(set->tableName()));
    QCOMPARE(w.ADOTable6->tableName(), QStringLiteral("A"));
    QVERIFY(!w.AdvToolBar3->isEnabled());
    QVERIFY(w.AdvToolBar1->isEnabled());
    QVERIFY(!w.SmoothButton1->isEnabled());
    QVERIFY(w.Password->isHidden());
    // 44 is the Privacy tab's picture while it is locked; privacyPadlock sees 43 once it is
    // unlocked.
    QCOMPARE(w.privacyPicture(), 44);
    QVERIFY(w.cmbFont->findText(QStringLiteral("Default")) >= 0);
    QVERIFY(w.Panel40->isVisible());
    // The banner's animation copy is written at start; the exit tests check it is gone after a
    // confirmed exit.
    QVERIFY(QFile::exists(animationCopyPath()));
    QCOMPARE(w.findChild<QToolButton*>(QStringLiteral("Bold"))->toolTip(), QStringLiteral("Bold"));
    QCOMPARE(w.findChild<QToolButton*>(QStringLiteral("PageBreak"))->accessibleName(),
             QStringLiteral("Page Break"));
}

// Each row picks its tabs in order and states what the last pick leaves: whether the five editing
// bars, the main bar and the calendar button are enabled, and whether the password box shows and
// the page stays hidden. Tab indices follow the captions, from 0 for People to 6 for Program Info.
void TestMainWindow::tabSequences_data() {
    QTest::addColumn<QList<int>>("tabs");
    QTest::addColumn<bool>("editingBars");
    QTest::addColumn<bool>("mainBar");
    QTest::addColumn<bool>("calendarButton");
    QTest::addColumn<bool>("passwordBox");
    QTest::addColumn<bool>("pageHidden");
    QTest::newRow("People") << QList<int>{6, 0} << false << true << false << false << false;
    QTest::newRow("Document Manager") << QList<int>{1} << false << true << false << false << false;
    QTest::newRow("Household Items") << QList<int>{2} << false << true << false << false << false;
    QTest::newRow("Diary") << QList<int>{3} << true << false << true << true << true;
    QTest::newRow("Privacy after People")
        << QList<int>{4} << false << true << false << true << true;
    // Going from Diary to Privacy leaves the editing bars as Diary set them, while Privacy after
    // People keeps them off.
    QTest::newRow("Privacy after Diary keeps the bars")
        << QList<int>{3, 4} << true << false << true << true << true;
    QTest::newRow("Diary after Privacy")
        << QList<int>{4, 3} << true << false << true << true << true;
    QTest::newRow("Household after Diary")
        << QList<int>{3, 2} << false << true << false << false << false;
    QTest::newRow("Program Info after Diary")
        << QList<int>{3, 6} << false << true << false << false << false;
}

void TestMainWindow::tabSequences() {
    QFETCH(QList<int>, tabs);
    QFETCH(bool, editingBars);
    QFETCH(bool, mainBar);
    QFETCH(bool, calendarButton);
    QFETCH(bool, passwordBox);
    QFETCH(bool, pageHidden);
    TfrmMain& w = *f_.window;
    for (int tab : tabs)
        pick(w, tab);
    for (ToolBarBox* bar :
         {w.AdvToolBar3, w.AdvToolBar9, w.AdvToolBar4, w.AdvToolBar2, w.AdvToolBar6})
        QCOMPARE(bar->isEnabled(), editingBars);
    QCOMPARE(w.AdvToolBar1->isEnabled(), mainBar);
    QCOMPARE(w.SmoothButton1->isEnabled(), calendarButton);
    QCOMPARE(w.Password->isVisible(), passwordBox);
    QCOMPARE(w.PageControl1->currentWidget()->isHidden(), pageHidden);
    QVERIFY(w.pCalendar->isHidden());
    QCOMPARE(w.privacyPicture(), 44);
    // The 185 by 73 password box is placed by centerInClient's rule: 392 - 92 = 300 and 286 - 36 =
    // 250.
    if (passwordBox)
        QCOMPARE(w.Password->pos(), QPoint(300, 250));
}

void TestMainWindow::googleSearchOffline() {
    TfrmMain& w = *f_.window;
    // The window's activation (which reads every table) is over before the test begins.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    addPerson(*w.ADOTable2, QStringLiteral("Ann"));
    // Ann is stored, but the People count still says 0 because nothing has recounted.
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    pick(w, 5);
    // The answer comes through the event loop, never while the tab change is handled.
    QVERIFY((*f_.prompts)->shown.empty());
    QTRY_COMPARE(
        (*f_.prompts)->texts(QStringLiteral("message")),
        QStringList{QStringLiteral("There is no internet connection for this option to work!")});
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    // Returning to People is the program's change: the table is not read again.
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    QVERIFY(w.AdvToolBar1->isEnabled());

    // With a probe that reports a connection, the tab stays and no second message is added.
    w.connectionProbe = hl::test::knownConnection(true);
    pick(w, 5);
    // A short wait gives a late message the chance to appear before the prompts are counted.
    QTest::qWait(50);
    QCOMPARE(w.PageControl1->currentIndex(), 5);
    QCOMPARE((*f_.prompts)->shown.size(), size_t(1));
}

void TestMainWindow::googleSearchOnline() {
    TfrmMain& w = *f_.window;
    QList<QUrl> visits;
    int made = 0;
    // The factory counts each browser it makes and gives one that records the addresses it is
    // asked to visit.
    w.googleSearchPage->makeBrowser = [&](QWidget* parent, QString*) {
        ++made;
        return std::make_unique<RecordingBrowser>(parent, &visits);
    };
    w.connectionProbe = hl::test::knownConnection(true);
    pick(w, 5);
    QCOMPARE(w.PageControl1->currentIndex(), 5);
    QTRY_VERIFY(w.googleSearchPage->WB1());
    QWidget* view = w.googleSearchPage->WB1();
    // The browser is a child of the Google tab and fills its whole rectangle once layout has run.
    QCOMPARE(view->parentWidget(), w.tsGoogle);
    QTRY_COMPARE(view->geometry(), w.tsGoogle->rect());
    QVERIFY(w.AdvToolBar1->isEnabled());
    // Leaving and coming back must reuse the same browser: one made, and the same widget.
    pick(w, 6);
    pick(w, 5);
    QCOMPARE(made, 1);
    QCOMPARE(w.googleSearchPage->WB1(), view);
    // The second visit's page is requested once the connection test has answered.
    QTRY_COMPARE(visits, (QList<QUrl>{searchUrl(), searchUrl()}));
    QVERIFY((*f_.prompts)->shown.empty());
}

void TestMainWindow::frameCloseAsksTheExitQuestion_data() {
    QTest::addColumn<QString>("how");
    // The three ways a user can close the window from its frame.
    for (const char* how : {"close button", "system menu", "tray menu"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestMainWindow::frameCloseAsksTheExitQuestion() {
    QFETCH(QString, how);
    TfrmMain& w = *f_.window;
    WindowFrame& frame = *w.windowFrame;
    // Reports a tray, so the tray button and tray menu work whether or not the session has one.
    frame.trayAvailable = [] { return true; };
    const auto close = [&] {
        if (how == QLatin1String("close button"))
            QTest::mouseClick(frame.closeButton, Qt::LeftButton);
        else if (how == QLatin1String("system menu"))
            frame.closeAction->trigger();
        else
            frame.trayCloseAction->trigger();
    };
    // The tray menu can be reached only after the window has gone to the tray.
    if (how == QLatin1String("tray menu"))
        QTest::mouseClick(frame.trayButton, Qt::LeftButton);
    // After going to the tray the window is hidden, so a No answer must leave visibility as it
    // was, shown or not.
    const bool shownBefore = w.isVisible();

    (*f_.prompts)->answer(false);
    // No: one question is asked, and the window and the People table are untouched.
    close();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("question")),
             QStringList{QStringLiteral("Are you sure to Exit Hearthledger?")});
    QCOMPARE(w.isVisible(), shownBefore);
    QVERIFY(w.ADOTable2->isActive());

    (*f_.prompts)->answer(true);
    // Yes: a second question is asked, then the window hides, the table closes, the animation copy
    // is deleted and the tray icon goes away.
    close();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("question")).size(), 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.ADOTable2->isActive());
    QVERIFY(!QFile::exists(animationCopyPath()));
    QVERIFY(!frame.bsTrayIcon1->isVisible());
}

void TestMainWindow::trayKeepsTabAndEdit() {
    TfrmMain& w = *f_.window;
    WindowFrame& frame = *w.windowFrame;
    frame.trayAvailable = [] { return true; };
    pick(w, 2);
    auto* place = w.findChild<QLineEdit*>(QStringLiteral("DBEdit10"));
    // Typing starts an edit on the Household set; its state is kept to compare after each hide and
    // show.
    QTest::keyClicks(place, QStringLiteral("Kitchen"));
    const DataSet::State state = w.ADOTable1->state();
    QVERIFY(state != DataSet::State::Browse);

    // Going to the tray hides the window and shows the icon; a double click on the icon brings the
    // window back and hides the icon.
    QTest::mouseClick(frame.trayButton, Qt::LeftButton);
    QVERIFY(w.isHidden());
    QVERIFY(frame.bsTrayIcon1->isVisible());
    emit frame.bsTrayIcon1->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(w.isVisible());
    QVERIFY(!frame.bsTrayIcon1->isVisible());
    QCOMPARE(w.PageControl1->currentIndex(), 2);
    QCOMPARE(place->text(), QStringLiteral("Kitchen"));
    QCOMPARE(w.ADOTable1->state(), state);

    // Folded to the caption and back, the window keeps them too.
    QTest::mouseClick(frame.rollUpButton, Qt::LeftButton);
    QCOMPARE(w.height(), kCaptionHeight);
    QTest::mouseClick(frame.rollUpButton, Qt::LeftButton);
    // Unrolled, the client area is back at full size below the caption, with the tab, the text,
    // the state and Panel40 unchanged.
    QCOMPARE(w.clientArea->geometry(), QRect(0, kCaptionHeight, 784, 572));
    QCOMPARE(w.PageControl1->currentIndex(), 2);
    QCOMPARE(place->text(), QStringLiteral("Kitchen"));
    QCOMPARE(w.ADOTable1->state(), state);
    QCOMPARE(w.Panel40->geometry(), QRect(100, 150, 460, 190));
    // Posting after all that stores what was typed into DBEdit10 as Place Purchased.
    w.ADOTable1->post();
    QCOMPARE(w.ADOTable1->fieldByName(QStringLiteral("Place Purchased")).asString(),
             QStringLiteral("Kitchen"));
}

void TestMainWindow::googleSearchSilentResolver() {
    // The desktop cannot tell and the resolver never answers: the window goes on meanwhile and
    // the look-up counts as offline after a second.
    TfrmMain& w = *f_.window;
    w.connectionProbe.desktop = [] { return std::optional<bool>(); };
    w.connectionProbe.lookUp = [](const QString&, QObject*, std::function<void(bool)>) {};
    // A 20 ms ticker counts event-loop turns while the look-up is pending. At least 10 ticks,
    // about 200 ms, show the loop was never blocked.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    pick(w, 5);
    QCOMPARE(w.PageControl1->currentIndex(), 5);
    QVERIFY((*f_.prompts)->shown.empty());
    // Allows up to 3 seconds for the fallback to offline to send the user back to People.
    QTRY_COMPARE_WITH_TIMEOUT(w.PageControl1->currentIndex(), 0, 3000);
    QCOMPARE(
        (*f_.prompts)->texts(QStringLiteral("message")),
        QStringList{QStringLiteral("There is no internet connection for this option to work!")});
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));

    // An answer that comes after the user has moved on changes nothing.
    (*f_.prompts)->shown.clear();
    pick(w, 5);
    // The user leaves for Program Info before the wait ends. 1300 ms is past the one-second limit,
    // so a late fallback would show up here.
    pick(w, 6);
    QTest::qWait(1300);
    QCOMPARE(w.PageControl1->currentIndex(), 6);
    QVERIFY((*f_.prompts)->shown.empty());
}

void TestMainWindow::programInfoReadsNothing() {
    TfrmMain& w = *f_.window;
    pick(w, 2);
    // The five count boxes as first shown, before anything is added.
    const QStringList before{w.Edit1->text(), w.Edit3->text(), w.Edit4->text(), w.Edit5->text(),
                             w.Edit6->text()};
    addPerson(*w.ADOTable2, QStringLiteral("Bob"));
    pick(w, 6);
    // Even a direct recount while on Program Info changes none of them, though Bob was stored.
    w.ShowRecordCount();
    QCOMPARE((QStringList{w.Edit1->text(), w.Edit3->text(), w.Edit4->text(), w.Edit5->text(),
                          w.Edit6->text()}),
             before);
    // Program Info's navigator moves between records but offers no Insert.
    QVERIFY(w.DBNavigator7->button(Button::Insert)->isHidden());
    QVERIFY(!w.DBNavigator7->button(Button::First)->isHidden());
}

void TestMainWindow::documentSearchButton() {
    TfrmMain& w = *f_.window;
    pick(w, 1);
    (*f_.prompts)->answer(QStringLiteral("no such document"));
    w.findChild<QPushButton*>(QStringLiteral("AdvGlowButton2"))->click();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("input")).size(), 1);
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")).size(), 1);
}

// Each row halves the client size and the box size separately, truncating each. For the first row,
// 784/2 - 185/2 = 392 - 92 = 300 and 572/2 - 73/2 = 286 - 36 = 250. A negative result is clamped
// to 0.
void TestMainWindow::centerInClient_data() {
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("password box") << QSize(185, 73) << QPoint(300, 250);
    QTest::newRow("289 x 304 group") << QSize(289, 304) << QPoint(248, 134);
    // 75/2 truncates to 37, so y is 286 - 37 = 249.
    QTest::newRow("odd sizes truncate") << QSize(185, 75) << QPoint(300, 249);
    QTest::newRow("larger than the window") << QSize(900, 700) << QPoint(0, 0);
    // Only the width is too large: x is clamped to 0, while y is still 286 - 50 = 236.
    QTest::newRow("wider only") << QSize(900, 100) << QPoint(0, 236);
}

void TestMainWindow::centerInClient() {
    QFETCH(QSize, box);
    QFETCH(QPoint, place);
    // A child of the window, given the row's size, then placed by the window's own helper.
    QWidget widget(f_.window.get());
    widget.resize(box);
    f_.window->CenterInClient(&widget, f_.window.get());
    QCOMPARE(widget.pos(), place);
}

void TestMainWindow::toolBarsSpeakPlainly_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QStringList>("controls"); // what a screen reader finds on it, in order
    QTest::newRow("search and print") << "AdvToolBar1"
                                      << "Search and print" << QStringList{"Search", "Print"};
    QTest::newRow("calendar") << "AdvToolBar5"
                              << "Calendar" << QStringList{"Drop Down Calendar, <date>"};
    QTest::newRow("alignment") << "AdvToolBar9"
                               << "Alignment" << QStringList{"Alignment",        "Left",
                                                             "Center",           "Right",
                                                             "Justify",          "Indent Increment",
                                                             "Indent Decrement", "Font Grow",
                                                             "Font Shrink"};
    QTest::newRow("insert") << "AdvToolBar6"
                            << "Insert" << QStringList{"Insert",        "Insert Picture",
                                                       "Insert Date",   "Insert Table",
                                                       "Insert File",   "Insert Horizontal Line",
                                                       "Paste Special", "Insert Symbol",
                                                       "Page Break"};
    QTest::newRow("clipboard") << "AdvToolBar2"
                               << "Clipboard" << QStringList{"Clipboard", "Paste", "Copy", "Cut"};
}

void TestMainWindow::toolBarsSpeakPlainly() {
    QFETCH(QString, bar);
    QFETCH(QString, spoken);
    QFETCH(QStringList, controls);
    // The calendar button says the date it shows after its hint.
    controls.replaceInStrings(QStringLiteral("<date>"), f_.window->SmoothButton1->text());
    auto* box = f_.window->findChild<ToolBarBox*>(bar);
    QVERIFY(box);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::ToolBar);
    QCOMPARE(face->text(QAccessible::Name), spoken);
    // The names heard, in the order a screen reader walks the children.
    QStringList heard;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        QVERIFY(child);
        // Each child must report its own index and point back to the bar, so the tree reads the
        // same walked down or up.
        QCOMPARE(face->indexOfChild(child), i);
        QCOMPARE(child->parent(), face);
        // No spacer may be among the children a screen reader is given.
        QVERIFY(!ToolBarBox::isSpacer(qobject_cast<QWidget*>(child->object())));
        heard.append(child->text(QAccessible::Name));
    }
    QCOMPARE(heard, controls);
    // The spacing pieces keep their names for the program, take no focus and are not heard.
    for (QWidget* spacer : box->findChildren<QWidget*>()) {
        if (ToolBarBox::isSpacer(spacer))
            QCOMPARE(spacer->focusPolicy(), Qt::NoFocus);
    }
    // Though never heard, the spacing pieces stay findable by their object names.
    QVERIFY(f_.window->findChild<QWidget*>(QStringLiteral("ToolBarSeparator")));
    QVERIFY(f_.window->findChild<QWidget*>(QStringLiteral("AdvToolBarButton1")));
    QVERIFY(ToolBarBox::isSpacer(f_.window->ToolBarSeparator));
}

// What a screen reader says for each control a user can reach, on every tab and in every
// floating box: a name, and never the program's internal one.
void TestMainWindow::everyControlHasAHumanName() {
    // unnamedControls lists every reachable control that lacks a human name; the predicate leaves
    // spacers out.
    const QStringList unnamed = test::unnamedControls(
        *f_.window, [](const QWidget& control) { return ToolBarBox::isSpacer(&control); });
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

void TestMainWindow::toolBarsFitTheWindow() {
    // At the designed size with the default font, every bar and every control on it is whole.
    TfrmMain& w = *f_.window;
    QCOMPARE(w.clientArea->size(), QSize(784, 572));
    const QRect panel = w.bsSkinToolBarEx1->rect();
    QCOMPARE(panel.width(), 784);
    QList<QRect> placed;
    const auto bars = w.bsSkinToolBarEx1->findChildren<ToolBarBox*>();
    // Seven bars sit in the toolbar panel, each inside its 784-pixel width and none overlapping
    // another.
    QCOMPARE(bars.size(), 7);
    for (ToolBarBox* bar : bars) {
        // Activating the layout places the controls now rather than on a later event-loop turn.
        bar->layout()->activate();
        const QString name = bar->objectName();
        QVERIFY2(panel.contains(bar->geometry()), qPrintable(name));
        for (const QRect& other : placed)
            QVERIFY2(!other.intersects(bar->geometry()), qPrintable(name));
        placed.append(bar->geometry());
        for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString what = name + QLatin1Char('/') + control->objectName();
            QVERIFY2(bar->contentsRect().contains(control->geometry()), qPrintable(what));
            // A caption is whole inside its button.
            if (auto* button = qobject_cast<QToolButton*>(control))
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 4 <=
                             button->width(),
                         qPrintable(what));
        }
    }
}

void TestMainWindow::layoutRulesAfterResize() {
    TfrmMain& w = *f_.window;
    // Five widgets are knocked out of place. A resize event of the same size must then put each
    // back by the layout rules.
    for (QWidget* moved : std::initializer_list<QWidget*>{w.AdvToolBar1, w.AdvToolBar3,
                                                          w.AdvToolBar5, w.Panel40, w.Edit1})
        moved->move(7, 7);
    QResizeEvent resize(w.size(), w.size());
    QApplication::sendEvent(&w, &resize);
    // The navigator sits at x = 10, Edit1 20 pixels past the navigator's width, and Label30 at
    // Edit1's x.
    QCOMPARE(w.DBNavigator1->x(), 10);
    QCOMPARE(w.Edit1->x(), w.DBNavigator1->width() + 20);
    QCOMPARE(w.Label30->x(), w.Edit1->x());
    const QList<QPair<QWidget*, QRect>> bars = {
        // The search and calendar bars need 112 (110 of buttons and the frame) and end at the
        // window's right edge rather than past it.
        {w.AdvToolBar1, QRect(672, 0, 112, 0)}, {w.AdvToolBar3, QRect(0, 0, 195, 0)},
        {w.AdvToolBar9, QRect(200, 0, 125, 0)}, {w.AdvToolBar4, QRect(330, 0, 120, 0)},
        {w.AdvToolBar2, QRect(455, 0, 80, 0)},  {w.AdvToolBar5, QRect(672, 35, 112, 0)},
        {w.AdvToolBar6, QRect(540, 0, 130, 0)},
    };
    // Only position and width are compared; the rectangles' zero heights are never checked.
    for (const auto& [bar, want] : bars) {
        QCOMPARE(bar->pos(), want.topLeft());
        QCOMPARE(bar->width(), want.width());
    }
    QCOMPARE(w.ToolBarSeparator->width(), 40);
    QCOMPARE(w.pCalendar->pos(), QPoint(505, 130));
    QCOMPARE(w.Panel40->geometry(), QRect(100, 150, 460, 190));
}

void TestMainWindow::countBoxes() {
    TfrmMain& w = *f_.window;
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    // Insert and Post through the navigator store Ann, but the count box waits for Refresh before
    // it reads 1.
    w.DBNavigator1->press(Button::Insert);
    w.ADOTable2->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Ann"));
    w.DBNavigator1->press(Button::Post);
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    w.DBNavigator1->press(Button::Refresh);
    QCOMPARE(w.Edit1->text(), QStringLiteral("1"));

    addPerson(*w.ADOTable2, QStringLiteral("Bob"));
    // Activation recounts too, so Bob makes 2.
    w.FormActivate();
    QCOMPARE(w.Edit1->text(), QStringLiteral("2"));

    pick(w, 3);
    // Diary holds the supplied first page, and Household holds nothing.
    QCOMPARE(w.Edit5->text(), QStringLiteral("1"));
    pick(w, 2);
    QCOMPARE(w.Edit3->text(), QStringLiteral("0"));
}

// Only the exact initial password unlocks either tab; a trailing space, a missing digit or an
// empty entry fails.
void TestMainWindow::unlock_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("diary, right") << 3 << "7351928046" << true;
    QTest::newRow("privacy, right") << 4 << "7351928046" << true;
    QTest::newRow("trailing space") << 3 << "7351928046 " << false;
    QTest::newRow("shorter") << 4 << "735192804" << false;
    QTest::newRow("empty") << 3 << "" << false;
}

void TestMainWindow::unlock() {
    QFETCH(int, tab);
    QFETCH(QString, entry);
    QFETCH(bool, unlocked);
    TfrmMain& w = *f_.window;
    pick(w, tab);
    QWidget* page = w.PageControl1->widget(tab);
    // A locked tab is hidden as soon as it is picked.
    QVERIFY(page->isHidden());
    w.txtPassword->setText(entry);
    // Return in the password box confirms the entry.
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
    QCOMPARE(page->isHidden(), !unlocked);
    QCOMPARE(w.Password->isHidden(), unlocked);
    const QStringList messages = (*f_.prompts)->texts(QStringLiteral("message"));
    QCOMPARE(messages.first(), kInitial);
    QCOMPARE(messages.contains(QStringLiteral("Wrong password .....")), !unlocked);
    // A wrong entry is left in the box, not cleared.
    if (!unlocked)
        QCOMPARE(w.txtPassword->text(), entry);
    // The calendar appears only when the Diary is unlocked.
    QCOMPARE(w.pCalendar->isVisible(), unlocked && tab == 3);
}

void TestMainWindow::initialPasswordMessageOnlyWhileUnchanged() {
    TfrmMain& w = *f_.window;
    pick(w, 3);
    w.btnPasswordClick();
    w.txtChange1->setText(QStringLiteral("Secret"));
    w.txtChange2->setText(QStringLiteral("Secret"));
    // Return in the second box confirms the change, and the box then hides.
    QTest::keyClick(w.txtChange2, Qt::Key_Return);
    QVERIFY(w.ChangePassword->isHidden());
    // The stored value is a hash: it does not contain the new password, yet verifyPassword accepts
    // it.
    const QString stored = w.ADOTable3->fieldByName(QStringLiteral("Password")).asString();
    QVERIFY(!stored.contains(QLatin1String("Secret")));
    QVERIFY(verifyPassword(stored, QStringLiteral("Secret")));

    (*f_.prompts)->shown.clear();
    pick(w, 0);
    pick(w, 4);
    // Picking Privacy after the change shows no initial-password message.
    QVERIFY((*f_.prompts)->shown.empty());
    // The check is case-sensitive: the lower-case entry keeps Privacy locked, and only the exact
    // new password opens it.
    w.txtPassword->setText(QStringLiteral("secret"));
    w.OKpasswordClick();
    QVERIFY(w.tsPrivacy->isHidden());
    w.txtPassword->setText(QStringLiteral("Secret"));
    w.OKpasswordClick();
    QVERIFY(!w.tsPrivacy->isHidden());
}

void TestMainWindow::passwordFromWhateverRowIsFirst() {
    TfrmMain& w = *f_.window;
    // The appended row gets no Password value.
    w.ADOTable3->append();
    w.ADOTable3->fieldByName(QStringLiteral("PageTitle"))
        .setAsString(QStringLiteral("Second page"));
    w.ADOTable3->post();
    // Another program took the first row away: the row that is first now speaks.
    f_.home->open()->exec("DELETE FROM Diary WHERE rowid=(SELECT min(rowid) FROM Diary)");
    w.ADOTable3->refresh();
    // The new first row holds no password, so the initial-password message is missing and an empty
    // entry unlocks the Diary.
    pick(w, 3);
    QVERIFY(!(*f_.prompts)->texts().contains(kInitial));
    w.txtPassword->clear();
    w.OKpasswordClick();
    QVERIFY(!w.tsDiary->isHidden());
}

void TestMainWindow::emptyDiaryTable() {
    TfrmMain& w = *f_.window;
    // With no Diary rows the lock opens on an empty entry, and a password change then makes
    // exactly one row holding the hash.
    f_.home->open()->exec("DELETE FROM Diary");
    w.ADOTable3->refresh();
    pick(w, 3);
    w.OKpasswordClick();
    QVERIFY(!w.tsDiary->isHidden());
    w.btnPasswordClick();
    w.txtChange1->setText(QStringLiteral("new one"));
    w.txtChange2->setText(QStringLiteral("new one"));
    w.btnChangeClick();
    QCOMPARE(w.ADOTable3->recordCount(), 1);
    QVERIFY(verifyPassword(w.ADOTable3->fieldByName(QStringLiteral("Password")).asString(),
                           QStringLiteral("new one")));
}

// A blank first box is reported before any mismatch, and the comparison of the two boxes is
// case-sensitive.
void TestMainWindow::changeBoxChecks_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << ""
                           << ""
                           << "Password cannot be blank";
    QTest::newRow("blank first only") << ""
                                      << "x"
                                      << "Password cannot be blank";
    QTest::newRow("differ") << "abc"
                            << "abd"
                            << "Typo... They do not match.";
    QTest::newRow("differ in case") << "abc"
                                    << "ABC"
                                    << "Typo... They do not match.";
}

void TestMainWindow::changeBoxChecks() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    TfrmMain& w = *f_.window;
    w.btnPasswordClick();
    QVERIFY(w.ChangePassword->isVisible());
    QCOMPARE(w.ChangePassword->pos(), QPoint(248, 226));
    w.txtChange1->setText(first);
    w.txtChange2->setText(second);
    w.btnChange->click();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")), QStringList{message});
    // After each refusal the box stays open and the stored hash still matches the initial
    // password.
    QVERIFY(w.ChangePassword->isVisible());
    QVERIFY(verifyPassword(w.ADOTable3->fieldByName(QStringLiteral("Password")).asString(),
                           QStringLiteral("7351928046")));
}

void TestMainWindow::changeBoxStaysAcrossTabs() {
    TfrmMain& w = *f_.window;
    w.ADOTable3->append();
    w.ADOTable3->fieldByName(QStringLiteral("PageTitle")).setAsString(QStringLiteral("Page two"));
    w.ADOTable3->post();
    // The second row, edited and not posted, is current when the box opens.
    w.ADOTable3->last();
    w.ADOTable3->fieldByName(QStringLiteral("PageTitle"))
        .setAsString(QStringLiteral("Edited, not posted"));
    w.btnPasswordClick();
    pick(w, 2);
    // Picking another tab leaves the change box open.
    QVERIFY(w.ChangePassword->isVisible());
    w.txtChange1->setText(QStringLiteral("pw"));
    w.txtChange2->setText(QStringLiteral("pw"));
    w.btnChangeClick();
    // The hash goes to the first row, yet the current row stays the second (index 1) with its
    // unposted edit.
    QCOMPARE(w.ADOTable3->recordIndex(), 1);
    QCOMPARE(w.ADOTable3->fieldByName(QStringLiteral("PageTitle")).asString(),
             QStringLiteral("Edited, not posted"));
    w.ADOTable3->first();
    QVERIFY(verifyPassword(w.ADOTable3->fieldByName(QStringLiteral("Password")).asString(),
                           QStringLiteral("pw")));
}

// btnChange is the box's default button: Enter presses it, once, wherever the focus is.
void TestMainWindow::changeBoxEnterAnywhere_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    for (const char* focus : {"txtChange1", "txtChange2", "btnChange"}) {
        // Both the main Return key and the keypad Enter are tried from each of the three controls.
        QTest::addRow("%s, Return", focus) << focus << int(Qt::Key_Return);
        QTest::addRow("%s, Enter", focus) << focus << int(Qt::Key_Enter);
    }
}

void TestMainWindow::changeBoxEnterAnywhere() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    TfrmMain& w = *f_.window;
    w.btnPasswordClick();
    // With blank boxes the blank message appears exactly once, which proves the key reached
    // btnChange from whichever control had focus.
    QTest::keyClick(w.ChangePassword->findChild<QWidget*>(focus), Qt::Key(key));
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")),
             QStringList{QStringLiteral("Password cannot be blank")});

    w.txtChange1->setText(QStringLiteral("pw"));
    w.txtChange2->setText(QStringLiteral("pw"));
    QTest::keyClick(w.ChangePassword->findChild<QWidget*>(focus), Qt::Key(key));
    QVERIFY(!w.ChangePassword->isVisible());
    w.ADOTable3->first();
    QVERIFY(verifyPassword(w.ADOTable3->fieldByName(QStringLiteral("Password")).asString(),
                           QStringLiteral("pw")));
}

// Choosing a locked tab hides it before anything that can fail: an edit of the diary that
// cannot be posted on the way to the first page leaves the tab hidden, not shown unlocked.
void TestMainWindow::lockFailsClosed_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Diary") << int(TfrmMain::Diary);
    QTest::newRow("Privacy") << int(TfrmMain::Privacy);
}

void TestMainWindow::lockFailsClosed() {
    QFETCH(int, tab);
    TfrmMain& w = *f_.window;
    // 300 characters exceed PageTitle's width of 255, so posting this edit fails.
    w.ADOTable3->fieldByName(QStringLiteral("PageTitle"))
        .setAsString(QString(300, QLatin1Char('x')));
    pick(w, tab);
    // The result is one error naming PageTitle, and the tab is still hidden.
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")).size(), 1);
    QVERIFY(
        (*f_.prompts)->texts(QStringLiteral("error")).first().contains(QLatin1String("PageTitle")));
    QVERIFY(w.PageControl1->widget(tab)->isHidden());

    // With the edit cancelled, leaving and coming back still shows the password box over a hidden
    // tab.
    w.ADOTable3->cancel();
    pick(w, TfrmMain::People);
    pick(w, tab);
    QVERIFY(w.PageControl1->widget(tab)->isHidden());
    QVERIFY(w.Password->isVisible());
}

// A stored password that cannot be checked is told as what it is, never as a wrong password,
// and the tab stays locked.
void TestMainWindow::failedPasswordCheckIsNoWrongPassword() {
    TfrmMain& w = *f_.window;
    w.ADOTable3->first();
    // An Argon2id-looking value whose contents cannot be used, so the check throws instead of
    // answering.
    w.ADOTable3->fieldByName(QStringLiteral("Password"))
        .setAsString(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$damaged"));
    w.ADOTable3->post();
    pick(w, TfrmMain::Diary);
    w.txtPassword->setText(QStringLiteral("7351928046"));
    QTest::keyClick(w.txtPassword, Qt::Key_Return);

    const QStringList errors = (*f_.prompts)->texts(QStringLiteral("error"));
    QVERIFY(!errors.isEmpty());
    // Every error shown must contain the word damaged, and no text at all may say Wrong password.
    for (const QString& text : errors)
        QVERIFY2(text.contains(QLatin1String("damaged")), qPrintable(text));
    QVERIFY(
        !(*f_.prompts)->texts().join(QLatin1Char(' ')).contains(QLatin1String("Wrong password")));
    QVERIFY(w.tsDiary->isHidden());
}

// Insert pressed on a record tab and nothing typed: whichever way the user goes on, no blank
// record is stored and the count does not rise.
void TestMainWindow::untouchedNewRecordLeavesNoRow_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("another tab") << "tab";
    QTest::newRow("refresh") << "refresh";
    QTest::newRow("close") << "close";
}

void TestMainWindow::untouchedNewRecordLeavesNoRow() {
    QFETCH(QString, way);
    TfrmMain& w = *f_.window;
    // One stored person and a refresh, so the count starts at 1 before Insert.
    addPerson(*w.ADOTable2, QStringLiteral("Ann"));
    w.DBNavigator1->press(Button::Refresh);
    w.DBNavigator1->press(Button::Insert);
    // Each way leaves the untouched insert behind, and the count must stay 1.
    if (way == "tab") {
        pick(w, TfrmMain::Household);
        pick(w, TfrmMain::People);
    } else if (way == "refresh") {
        w.DBNavigator1->press(Button::Refresh);
    } else {
        (*f_.prompts)->answer(true);
        // Yes to the exit question; a fresh connection then counts the People rows actually
        // stored.
        QVERIFY(w.close());
        const auto db = f_.home->open();
        DataSet people(db.get(), QStringLiteral("People"));
        people.open();
        QCOMPARE(people.recordCount(), 1);
        return;
    }
    QCOMPARE(w.ADOTable2->recordCount(), 1);
    QCOMPARE(w.Edit1->text(), QStringLiteral("1"));
}

// A data set that cannot be opened when the window becomes active is told once: closing the
// error box activates the window again, which must not bring the same box back. The other
// data sets open all the same, and a new cause is told again.
void TestMainWindow::openFailureToldOncePerCause() {
    TfrmMain& w = *f_.window;
    // Both are closed so the next activation tries to open them again.
    w.ADOTable5->close();
    w.ADOTable6->close();
    // Renaming Help makes ADOTable5 fail to open; three activations must still give only one
    // error.
    w.ADOConnection1->exec("ALTER TABLE Help RENAME TO Help2");
    QEvent activate(QEvent::WindowActivate);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendEvent(&w, &activate);
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")).size(), 1);
    QVERIFY((*f_.prompts)->texts(QStringLiteral("error")).first().contains(QLatin1String("Help")));
    // The folder set opens despite the Help failure.
    QVERIFY(w.ADOTable6->isActive());
    QVERIFY(!w.ADOTable5->isActive());

    // With the table back, activation opens ADOTable5 and adds no error.
    w.ADOConnection1->exec("ALTER TABLE Help2 RENAME TO Help");
    QCoreApplication::sendEvent(&w, &activate);
    QVERIFY(w.ADOTable5->isActive());
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")).size(), 1);
}

void TestMainWindow::privacyPadlock() {
    TfrmMain& w = *f_.window;
    pick(w, 4);
    w.txtPassword->setText(QStringLiteral("7351928046"));
    w.OKpasswordClick();
    // 43 while unlocked and 44 again after leaving; coming back asks for the password again.
    QCOMPARE(w.privacyPicture(), 43);
    pick(w, 0);
    QCOMPARE(w.privacyPicture(), 44);
    pick(w, 4);
    QVERIFY(w.tsPrivacy->isHidden());
}

void TestMainWindow::exitAnsweredNo() {
    TfrmMain& w = *f_.window;
    (*f_.prompts)->answer(false);
    // close returns false when the answer is No, and nothing is closed or deleted.
    QVERIFY(!w.close());
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("question")),
             QStringList{QStringLiteral("Are you sure to Exit Hearthledger?")});
    QVERIFY(w.isVisible());
    QVERIFY(w.ADOTable2->isActive());
    QVERIFY(QFile::exists(animationCopyPath()));
}

void TestMainWindow::exitAnsweredYesPostsAndCleansUp() {
    TfrmMain& w = *f_.window;
    // A file made in the home and handed to the window as its temporary picture; auto-removal is
    // off, so only the window can delete it.
    QTemporaryFile temp(f_.home->path() + QStringLiteral("/Pic.XXXXXX.bmp"));
    QVERIFY(temp.open());
    temp.setAutoRemove(false);
    w.TempFileName = temp.fileName();
    pick(w, 3);
    w.ADOTable3->first();
    w.ADOTable3->fieldByName(QStringLiteral("PageTitle"))
        .setAsString(QStringLiteral("Typed before exit"));
    (*f_.prompts)->answer(true);
    // Yes: the tables close, the animation copy and the temporary picture are deleted, and the
    // unposted title can be read through a fresh connection.
    QVERIFY(w.close());
    QVERIFY(!w.ADOTable2->isActive());
    QVERIFY(!QFile::exists(animationCopyPath()));
    QVERIFY(!QFile::exists(temp.fileName()));
    const auto db = f_.home->open();
    DataSet diary(db.get(), QStringLiteral("Diary"));
    diary.open();
    QCOMPARE(diary.fieldByName(QStringLiteral("PageTitle")).asString(),
             QStringLiteral("Typed before exit"));
}

void TestMainWindow::exitStaysOpenWhenAnEditCannotBeSaved() {
    TfrmMain& w = *f_.window;
    addPerson(*w.ADOTable2, QStringLiteral("Ann"));
    // Professor has nine letters, more than Title's width of 5, so the post on exit fails.
    w.ADOTable2->fieldByName(QStringLiteral("Title")).setAsString(QStringLiteral("Professor"));
    (*f_.prompts)->answer(true);
    // The failed save refuses the close: one error naming Title, the window still up and the
    // record still in Edit.
    QVERIFY(!w.close());
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")).size(), 1);
    QVERIFY((*f_.prompts)->texts(QStringLiteral("error")).first().contains(QLatin1String("Title")));
    QVERIFY(w.isVisible());
    QCOMPARE(w.ADOTable2->state(), DataSet::State::Edit);
    QVERIFY(QFile::exists(animationCopyPath()));
}

// With no Main.ini the three keys take their defaults, the date picker shows today and the setup
// group is hidden; nothing writes Main.ini.
void TestMainWindow::hotKeysStartWithoutMainIni() {
    TfrmMain& w = *f_.window;
    const hotkeys::HotKeyPage& page = *w.hotKeyPage;
    QCOMPARE(int(page.HotKey1->hotKey()), 49235); // Ctrl+Alt+S
    QCOMPARE(int(page.HotKey2->hotKey()), 49231);
    QCOMPARE(int(page.HotKey3->hotKey()), 49224);
    QCOMPARE(page.edHotKey3->text(), QStringLiteral("49224"));
    QCOMPARE(page.DatePicker1->date(), QDate::currentDate());
    QVERIFY(!page.gbKeys->isVisible());
    QVERIFY(!QFile::exists(QDir(f_.home->path()).filePath(QStringLiteral("Main.ini"))));

    // Closing withdraws the keys, and destroying the window again finds nothing to withdraw.
    (*f_.prompts)->answer(true);
    QVERIFY(w.close());
    const quint32 id = page.hotKeySlots().slot(2).HotKeyId;
    QCOMPARE(page.hotKeySlots().atoms().references(quint16(id)), 0);
    QVERIFY(!QFile::exists(QDir(f_.home->path()).filePath(QStringLiteral("Main.ini"))));
}

void TestMainWindow::printMenuOpensHotKeySetup() {
    TfrmMain& w = *f_.window;
    auto* printBtn = w.AdvToolBar1->findChild<QToolButton*>(QStringLiteral("PrintBtn"));
    QCOMPARE(printBtn->menu(), w.pmPrint);
    QStringList items;
    for (const QAction* action : w.pmPrint->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Two print items, a separator shown as -, and the setup item.
    QCOMPARE(items,
             (QStringList{QStringLiteral("Print Current Page"), QStringLiteral("Print Table"),
                          QStringLiteral("-"), QStringLiteral("Hot Keys Setup")}));

    w.HotKeysSetup1->trigger();
    QWidget* group = w.hotKeyPage->gbKeys;
    QVERIFY(group->isVisible());
    // The group is placed by centerInClient's rule for a 289 by 304 box: 248, 134.
    QCOMPARE(group->geometry(), QRect(248, 134, 289, 304));
    QTest::keyClick(w.hotKeyPage->HotKey3, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QTest::mouseClick(w.hotKeyPage->Changes3, Qt::LeftButton);
    QFile ini(QDir(f_.home->path()).filePath(QStringLiteral("Main.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Only the changed key is written: one line under [HotKeys] for key 3.
    QCOMPARE(ini.readAll(), QByteArray("[HotKeys]\nKey3=49226\n"));
    w.PanelHotKeysClose();
    QVERIFY(!group->isVisible());
}

void TestMainWindow::hotKeysHideAndBringBackUnchanged() {
    TfrmMain& w = *f_.window;
    pick(w, TfrmMain::Household);
    w.ADOTable1->append();
    w.ADOTable1->fieldByName(QStringLiteral("Item Name")).setAsString(QStringLiteral("Clock"));
    const auto& hotKeySlots = w.hotKeyPage->hotKeySlots();
    // Slot 3's key sends the window out of the way; slot 2's brings it back with the tab and the
    // unposted insert intact.
    w.WMHotKey(hotKeySlots.slot(3).HotKeyId);
    // Without a tray or a working show key here, out of the way means minimised.
    QVERIFY(!w.isVisible() || w.isMinimized());
    w.WMHotKey(hotKeySlots.slot(2).HotKeyId);
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QCOMPARE(w.PageControl1->currentIndex(), int(TfrmMain::Household));
    QCOMPARE(w.ADOTable1->state(), DataSet::State::Insert);
    QCOMPARE(w.ADOTable1->fieldByName(QStringLiteral("Item Name")).asString(),
             QStringLiteral("Clock"));
}

void TestMainWindow::hotKeyEntryNotANumberSkipsTheRestOfStartUp() {
    // The fixture's window is destroyed and its animation copy removed, so this window's start-up
    // can be watched from the beginning.
    f_.window.reset();
    QFile::remove(animationCopyPath());
    // Key2 is present but empty. The file is written with CRLF line ends and compared byte for
    // byte at the end.
    const QByteArray stored = "[HotKeys]\r\nKey1=16465\r\nKey2=\r\n";
    QFile ini(QDir(f_.home->path()).filePath(QStringLiteral("Main.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(stored);
    ini.close();
    (*f_.prompts)->shown.clear();

    TfrmMain w;
    // FormCreate still succeeds, but after the error the rest of start-up is skipped: no animation
    // copy, no date set and no key registered for slot 1.
    QVERIFY(w.FormCreate());
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")),
             QStringList{QStringLiteral("'' is not a valid integer value")});
    QVERIFY(!QFile::exists(animationCopyPath()));
    QVERIFY(w.hotKeyPage->DatePicker1->date() != QDate::currentDate());
    QCOMPARE(w.hotKeyPage->hotKeySlots().slot(1).HotKeyId, 0u);
    w.show();
    // Activation still opens the tables, and Main.ini is not rewritten.
    w.FormActivate();
    QVERIFY(w.ADOTable2->isActive());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), stored);
}

void TestMainWindow::bannerFailureStillOpens() {
    f_.window.reset();
    QFile::remove(animationCopyPath());
    // A folder with something inside it sits where the animation copy would go, so the copy cannot
    // be written.
    QVERIFY(QDir().mkpath(animationCopyPath() + QStringLiteral("/blocked")));
    (*f_.prompts)->shown.clear();
    TfrmMain w;
    QVERIFY(w.FormCreate());
    // Removed as soon as FormCreate has tried, so the folder is not left behind whatever the
    // checks below decide.
    QDir(animationCopyPath()).removeRecursively();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")).size(), 1);
    QVERIFY((*f_.prompts)->texts(QStringLiteral("error")).first().contains(animationCopyPath()));
    w.show();
    w.FormActivate();
    QVERIFY(w.ADOTable2->isActive());
    QVERIFY(w.Panel40->isVisible());
    // The banner still shows, and a click hides it.
    w.Panel40->imScreenClick();
    QVERIFY(w.Panel40->isHidden());
}

void TestMainWindow::secondInstance_data() {
    QTest::addColumn<QString>("first");
    for (const char* first : {"shown", "hidden", "in the tray", "minimized"})
        QTest::newRow(first) << QString::fromLatin1(first);
}

void TestMainWindow::secondInstance() {
    // The window of init() holds the lock, as a first instance would.
    QFETCH(QString, first);
    TfrmMain& w = *f_.window;
    w.windowFrame->trayAvailable = [] { return true; };
    // The first window is put in one of four states before a second start is tried.
    if (first == QLatin1String("hidden"))
        w.hide();
    else if (first == QLatin1String("in the tray"))
        w.windowFrame->minimizeToTray();
    else if (first == QLatin1String("minimized"))
        w.showMinimized();
    (*f_.prompts)->shown.clear();
    TfrmMain second;
    // The second start fails without opening a connection. The first window comes back shown and
    // out of the tray, with no prompt.
    QVERIFY(!second.FormCreate());
    QVERIFY(!second.ADOConnection1);
    // The first copy's window comes back instead.
    QTRY_VERIFY(w.isVisible() && !w.isMinimized());
    QVERIFY(!w.windowFrame->inTray());
    QVERIFY((*f_.prompts)->shown.empty());
    QVERIFY(w.ADOTable2->isActive());
}

void TestMainWindow::secondInstanceWithoutAnAnswer() {
    // A copy that holds the lock but cannot be reached: the second start says it runs.
    f_.window.reset();
    InstanceLock holder(QStringLiteral("Hearthledger"));
    // Acquired here with no window behind it.
    QCOMPARE(holder.tryAcquire(), InstanceLock::Outcome::Acquired);
    (*f_.prompts)->shown.clear();
    // The second start fails, says the program is running, and opens no connection.
    TfrmMain second;
    QVERIFY(!second.FormCreate());
    QCOMPARE((*f_.prompts)->texts(),
             QStringList{QStringLiteral("This program is already running.")});
    QVERIFY(!second.ADOConnection1);
}

void TestMainWindow::lockFolderNotPrivate() {
    // No lock file can be had, so no other copy can be seen: start as the only one, and say why.
    f_.window.reset();
    const QString folder = InstanceLock::runtimeFolder();
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Owner rwx plus read and execute for others is mode 0705, the number the message must name.
    QVERIFY(QFile::setPermissions(folder, owner | QFile::ReadOther | QFile::ExeOther));
    (*f_.prompts)->shown.clear();
    TfrmMain w;
    const bool started = w.FormCreate();
    // Permissions are put back before any check, since a failing QVERIFY returns at once and would
    // leave the folder as set above.
    QVERIFY(QFile::setPermissions(folder, owner));
    QVERIFY(started);
    QVERIFY(w.ADOConnection1);
    const QStringList texts = (*f_.prompts)->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(folder) && texts[0].contains(QLatin1String("0705")),
             qPrintable(texts[0]));
}

void TestMainWindow::missingDatabase() {
    f_.window.reset();
    QFile::remove(f_.home->databasePath());
    (*f_.prompts)->shown.clear();
    QString helpCaption;
    QStringList helpLines;
    // The help box opens modally inside FormCreate. A zero-time timer runs within its event loop,
    // reads its caption and text, and closes it.
    QTimer::singleShot(0, this, [&] {
        if (auto* help = qobject_cast<TfError*>(QApplication::activeModalWidget())) {
            helpCaption = help->windowTitle();
            helpLines = help->Memo1->toPlainText().split(QLatin1Char('\n'));
            help->close();
        }
    });
    TfrmMain w;
    QVERIFY(!w.FormCreate());
    QCOMPARE((*f_.prompts)->texts().size(), 1);
    // One prompt says the file was not found, the help text has 21 lines, and no database is made.
    QVERIFY((*f_.prompts)->texts().first().contains(QLatin1String("Could not find file")));
    QCOMPARE(helpCaption, QStringLiteral("Error Message"));
    QCOMPARE(helpLines.size(), 21);
    QCOMPARE(helpLines.at(4), QStringLiteral("     need permission to view its data.\""));
    QVERIFY(!QFile::exists(f_.home->databasePath()));
}

// However the application's event loop ends (not through the close button), an edit not yet
// posted is saved.
void TestMainWindow::quittingPostsEdits() {
    TfrmMain& w = *f_.window;
    addPerson(*w.ADOTable2, QStringLiteral("Ann"));
    w.ADOTable2->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("Annie"));
    // The timer ends the loop as soon as exec starts it, so the loop ends without the window ever
    // being closed.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const auto db = f_.home->open();
    DataSet people(db.get(), QStringLiteral("People"));
    people.open();
    QCOMPARE(people.fieldByName(QStringLiteral("Nickname")).asString(), QStringLiteral("Annie"));
}

// QTEST_MAIN makes the QApplication that the widgets need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
