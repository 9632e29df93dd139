/*
 * Drives the whole main window through its Diary and program-info tabs. It checks the results on
 * screen, in the scripted prompts, and in the database file read through a separate connection.
 * Each test gets a fresh TestHome, ScopedPrompts and window from init, released in reverse order
 * by cleanup. startWindow pins the diary page clock to kNow, so date stamps are known in advance.
 * Helpers unlock the diary with a password, add rows straight into ADOTable3, and relock by
 * leaving and re-entering the tab. Several tests hold the write lock from a second connection with
 * BEGIN IMMEDIATE, so storing the page fails while they check what happens to the typing.
 */
#include "app/Unit1.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "diary/DiaryBook.h"
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/Pictures.h"
#include "diary/commands/EditorCommands.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "diary/page/FindDialog.h"
#include "diary/page/ProgramInfoPage.h"
#include "diary/rtf/PlainText.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/support/AccessibleNames.h"
#include "tests/support/KnownConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextFragment>
#include <QToolButton>
#include <QtTest>

using namespace hl;
using hl::test::accessibleText;
using hl::test::ScopedPrompts;
using hl::test::TestHome;
using Button = navigator::Button;

namespace {

// Tab indexes passed to PageControl1: the Diary tab and the program information tab.
constexpr int kDiaryTab = 3;
constexpr int kInfoTab = 6;
// The password a fresh test home opens the diary with. unlock() uses it by default, and the
// restart tests expect it to stop working once the password is changed.
const QString kInitialPassword = QStringLiteral("7351928046");
// Fixed time returned by the diary page clock, so new-page stamps and dates can be computed by the
// test.
const QDateTime kNow(QDate(2026, 7, 14), QTime(9, 30, 15));

// Trimmed, so trailing paragraph ends produced by the RTF reader do not affect comparisons.
QString bodyText(const QTextDocument& document) {
    return rtf::plainText(document).trimmed();
}

} // namespace

class TestDiaryPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void newPage_data();
    void newPage();
    void titleSearch_data();
    void titleSearch();
    void formattedPageWithPictureSurvivesRestart();
    void backgroundColourStaysForTheRunOnly();
    void selectAllAndFind();
    void refusedPostKeepsTheTyping();
    void deletingPagesKeepsThePassword_data();
    void deletingPagesKeepsThePassword();
    void pageThatCannotBeStoredStillLocks();
    void pageThatCannotBeStoredGoesToAFileAtClose();
    void lockedPageIsUnreachable();
    void programInfoPages();

private:
    // These accessors dereference w_ without a check, so they are only usable while a window
    // created by startWindow exists.
    TfrmMain& w() { return *w_; }
    DiaryPage& page() { return *w_->diaryPage; }
    DBRichEdit& editor() { return *w_->diaryPage->DBRichEdit1; }
    void startWindow();
    void unlock(const QString& password = kInitialPassword);
    // Adds pages with these titles and bodies after the row holding the password.
    void addPages(const QList<QPair<QString, QString>>& pages);
    // Another tab, then the Diary again: the password box is up.
    void relock();
    // Whether this password opens the diary (the password box is left up when it does not).
    bool opens(const QString& password);

    std::unique_ptr<TestHome> home_;
    std::unique_ptr<ScopedPrompts> prompts_;
    std::unique_ptr<TfrmMain> w_;
    QTemporaryDir runtime_;
};

void TestDiaryPage::initTestCase() {
    // Set once, before any window is created, to this object's temporary directory, which lives as
    // long as the test object.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void TestDiaryPage::init() {
    home_ = std::make_unique<TestHome>();
    // Each test starts from a new home and prompt script, then a freshly created and activated
    // window.
    prompts_ = std::make_unique<ScopedPrompts>();
    startWindow();
}

void TestDiaryPage::cleanup() {
    // The window is destroyed before the prompts and home it was created with, the reverse of
    // init.
    w_.reset();
    prompts_.reset();
    home_.reset();
}

void TestDiaryPage::startWindow() {
    w_ = std::make_unique<TfrmMain>();
    // The connection probe is replaced before FormCreate runs. A failing QVERIFY here only returns
    // from this helper, so the calling test keeps going after reporting it.
    w_->connectionProbe = hl::test::knownConnection(false);
    QVERIFY(w_->FormCreate());
    w_->show();
    w_->FormActivate();
    // Set after FormActivate, so only stamps made later in the test use kNow.
    w_->diaryPage->clock = [] { return kNow; };
}

void TestDiaryPage::unlock(const QString& password) {
    w().PageControl1->setCurrentIndex(kDiaryTab);
    w().txtPassword->setText(password);
    // Pressing Return in the password box is what submits it.
    QTest::keyClick(w().txtPassword, Qt::Key_Return);
    QVERIFY(!page().isLocked());
}

// Each row is appended and posted on its own, so it lands after the existing rows, including the
// one holding the password.
void TestDiaryPage::addPages(const QList<QPair<QString, QString>>& pages) {
    DataSet& table = *w().ADOTable3;
    for (const auto& [title, body] : pages) {
        table.append();
        table.fieldByName(QStringLiteral("PageTitle")).setAsString(title);
        table.fieldByName(QStringLiteral("Notes")).setAsString(body);
        table.post();
    }
}

void TestDiaryPage::layout() {
    unlock();
    DiaryPage& p = page();
    QCOMPARE(p.Panel1->height(), 25);
    QCOMPARE(p.Label1->text(), QStringLiteral(" TITLE (required)"));
    QCOMPARE(p.Label1->width(), 110);
    QCOMPARE(p.Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QCOMPARE(p.dbTitle->font().pixelSize(), 16);
    // At most one of the two date controls may be shown, and dbDate in particular must not be
    // visible.
    QVERIFY(p.dbDate->isHidden() || p.pDate->isHidden());
    QVERIFY(!p.dbDate->isVisible());
    QCOMPARE(editor().background(), QColor(233, 241, 250));
    QVERIFY(!editor().tabChangesFocus());
    QCOMPARE(w().DBNavigator4->visibleButtons().size(), 10);
    QCOMPARE(p.TitleSearch->text(), QStringLiteral("Search by Title"));
    QCOMPARE(p.btnFind->text(), QStringLiteral("Find..."));
    // The editor's parent is exactly the title panel stacked on the editor, with no gap between
    // them.
    QCOMPARE(p.DBRichEdit1->parentWidget()->height(), p.Panel1->height() + editor().height());

    QStringList items;
    for (QAction* a : p.pmDiary->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Copy", "Paste", "Cut", "-", "Color", "-", "Select All", "Undo",
                                 "-", "Insert Date", "Insert Graphic"}));
    QStringList paste;
    for (QAction* a : p.Paste1->actions())
        paste.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(paste, (QStringList{"Text", "Unicode text", "RTF", "-", "Bitmap", "Metafile"}));
    // Every control a user reaches says what it is.
    for (QWidget* control :
         {static_cast<QWidget*>(p.dbTitle), static_cast<QWidget*>(p.DBRichEdit1),
          static_cast<QWidget*>(p.TitleSearch), static_cast<QWidget*>(p.btnFind)}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
}

// Rows vary whether the Diary table starts empty, whether another page has pending typing, and
// which New control is clicked.
void TestDiaryPage::newPage_data() {
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("fromToolBar");
    QTest::newRow("empty table, navigator") << true << false << false;
    QTest::newRow("while another page is edited, New button") << false << true << true;
    QTest::newRow("after a page, New button") << false << false << true;
}

void TestDiaryPage::newPage() {
    QFETCH(bool, emptyTable);
    QFETCH(bool, editing);
    QFETCH(bool, fromToolBar);
    DataSet& table = *w().ADOTable3;
    // Deleting every Diary row through a second connection removes even the password row, so the
    // diary is opened with an empty password.
    if (emptyTable) {
        // A file whose pages were all taken away by another program.
        home_->open()->exec("DELETE FROM Diary");
        table.refresh();
        unlock(QString());
    } else {
        addPages({{QStringLiteral("Monday"), QStringLiteral("{\\rtf1 Rain.\\par}")}});
        unlock();
        // The new page goes last also when the first page is shown.
        if (editing)
            table.last();
        else
            table.first();
    }
    // Captured before New is pressed. The new row must land right after this last row, and Edit5's
    // text must be unchanged by it.
    const int lastBefore = table.recordCount() - 1;
    const QString count = w().Edit5->text();
    // Typing at the end of the page puts ADOTable3 into Edit before New is pressed. The checks
    // further down show that this typing was stored with the old page.
    if (editing) {
        editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor(), QStringLiteral(" Then sun."));
        QCOMPARE(table.state(), DataSet::State::Edit);
    }

    if (fromToolBar)
        w().findChild<QToolButton*>(QStringLiteral("New"))->click();
    else
        w().DBNavigator4->button(Button::Insert)->click();

    // After New, the table is back in Browse: the new row is already posted, not left open for
    // insertion.
    QCOMPARE(table.state(), DataSet::State::Browse);
    QCOMPARE(w().Edit5->text(), count);
    // After the last page, whichever page was shown.
    QCOMPARE(table.recordIndex(), lastBefore + 1);
    if (!emptyTable) {
        // Stepping back one row must show "Monday", proving the new row follows it. Next then
        // returns to the new row.
        w().DBNavigator4->button(Button::Prior)->click();
        QCOMPARE(page().dbTitle->text(), QStringLiteral("Monday"));
        w().DBNavigator4->button(Button::Next)->click();
    }
    const QString stamp = diary::dateStamp(kNow);
    QCOMPARE(bodyText(*editor().document()), stamp);
    QCOMPARE(page().dbTitle->text(), QStringLiteral("New Page"));

    // What the database holds, read by a connection of its own.
    const std::unique_ptr<Database> db = home_->open();
    DataSet stored(db.get(), QStringLiteral("Diary"), schema::diary());
    stored.open();
    stored.last();
    QCOMPARE(stored.fieldByName(QStringLiteral("PageTitle")).asString(),
             QStringLiteral("New Page"));
    // DiaryDate holds kNow's date at midnight, not the time of day.
    QCOMPARE(stored.fieldByName(QStringLiteral("DiaryDate")).value().toDateTime(),
             QDateTime(kNow.date(), QTime(0, 0)));
    QVERIFY(stored.fieldByName(QStringLiteral("Password")).isNull() ||
            stored.fieldByName(QStringLiteral("Password")).asString().isEmpty());
    StyleTable styles;
    QTextDocument body;
    const QString rtf = stored.fieldByName(QStringLiteral("Notes")).asString();
    QVERIFY(isRtfBody(rtf));
    readPageBody(rtf, body, styles);
    QCOMPARE(bodyText(body), stamp);
    // The stamp is in the text style at the caret: the first one on an empty page.
    QCOMPARE(textStyleNo(QTextCursor(body.firstBlock()).block().begin().fragment().charFormat()),
             0);
    // An emptied table gets only the new page. Otherwise the password row, "Monday" and the new
    // page make 3.
    QCOMPARE(stored.recordCount(), emptyTable ? 1 : 3);
    if (editing) {
        stored.prior();
        readPageBody(stored.fieldByName(QStringLiteral("Notes")).asString(), body, styles);
        QCOMPARE(bodyText(body), QStringLiteral("Rain. Then sun."));
    }
}

// The pages added are "Home again", "Holiday" and "Work". The answer "Ho" matches the first two,
// and "Holiday" is expected, coming first in title order though later in row order.
void TestDiaryPage::titleSearch_data() {
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("missed");
    QTest::newRow("two titles share the prefix, in reverse row order")
        << QVariantList{QStringLiteral("Ho")} << QStringLiteral("Holiday") << 1 << false;
    QTest::newRow("miss") << QVariantList{QStringLiteral("Zebra")} << QStringLiteral("Work") << 1
                          << true;
    // A cancel asks again, so two input prompts are counted before "Work" is found.
    QTest::newRow("cancel, then an answer")
        << QVariantList{QVariant(), QStringLiteral("Work")} << QStringLiteral("Work") << 2 << false;
}

void TestDiaryPage::titleSearch() {
    QFETCH(QVariantList, answers);
    QFETCH(QString, title);
    QFETCH(int, asked);
    QFETCH(bool, missed);
    addPages({{QStringLiteral("Home again"), QStringLiteral("{\\rtf1 back home\\par}")},
              {QStringLiteral("Holiday"), QStringLiteral("{\\rtf1 beach\\par}")},
              {QStringLiteral("Work"), QStringLiteral("{\\rtf1 desk\\par}")}});
    unlock();
    // Starting on the last row, "Work", lets a miss show as that page still being current.
    w().ADOTable3->last();
    for (const QVariant& answer : answers)
        (*prompts_)->answer(answer);
    (*prompts_)->shown.clear();

    QTest::mouseClick(page().TitleSearch, Qt::LeftButton);

    QCOMPARE(page().dbTitle->text(), title);
    const QMap<QString, QString> bodies{{QStringLiteral("Holiday"), QStringLiteral("beach")},
                                        {QStringLiteral("Work"), QStringLiteral("desk")}};
    QCOMPARE(bodyText(*editor().document()), bodies.value(title));
    QCOMPARE((*prompts_)->texts(QStringLiteral("input")).size(), asked);
    QCOMPARE((*prompts_)->texts(QStringLiteral("message")),
             missed ? QStringList{QStringLiteral("Title could not be found.")} : QStringList());
}

void TestDiaryPage::formattedPageWithPictureSurvivesRestart() {
    addPages({{QStringLiteral("Trip"), QString()}, {QStringLiteral("Later"), QString()}});
    unlock();
    DataSet& table = *w().ADOTable3;
    // Row 0 holds the password, so the added page "Trip" is at row 1.
    table.moveTo(1);
    QTest::keyClicks(&editor(), QStringLiteral("Plain "));
    QTextCharFormat heading = charFormatFor(editor().styles(), 1);
    editor().textCursor().insertText(QStringLiteral("Blue heading"), heading);
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* picture = new QMimeData;
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(10, 120, 200));
    picture->setImageData(photo);
    QApplication::clipboard()->setMimeData(picture);
    editor().moveCursor(QTextCursor::End);
    editor().paste();
    QCOMPARE(table.state(), DataSet::State::Edit);
    // Moving on while the page is in Edit is what stores it; "Later" must then be shown.
    w().DBNavigator4->button(Button::Next)->click();
    QCOMPARE(page().dbTitle->text(), QStringLiteral("Later"));

    // The window is closed and rebuilt, so the checks read what the file holds, not the old
    // editor.
    w().FormClose();
    w_.reset();
    startWindow();
    unlock();
    w().ADOTable3->moveTo(1);
    QCOMPARE(page().dbTitle->text(), QStringLiteral("Trip"));
    QCOMPARE(bodyText(*editor().document()), QStringLiteral("Plain Blue heading"));
    QTextCursor at(editor().document());
    // Position 8 gives the format of index 7, inside "Blue heading", which starts at index 6 after
    // "Plain ".
    at.setPosition(8);
    QCOMPARE(textStyleNo(at.charFormat()), 1);
    at.movePosition(QTextCursor::End);
    const QTextCharFormat last = at.charFormat();
    QVERIFY(last.isImageFormat());
    const Picture stored = pictureOf(*editor().document(), last.toImageFormat().name());
    // The stored picture may hold a decoded image or only its data. Whichever is present must give
    // the pasted 40 by 30 size.
    QCOMPARE(stored.image.isNull() ? QImage::fromData(stored.data).size() : stored.image.size(),
             photo.size());
}

// A cancelled colour choice changes nothing and leaves the table in Browse. A chosen colour puts
// the table in Edit and repaints the editor, including its viewport base and rendered pixels. The
// colour stays when moving to another page, yet the row's Notes are unchanged, and a restart
// brings back the default.
void TestDiaryPage::backgroundColourStaysForTheRunOnly() {
    addPages({{QStringLiteral("One"), QStringLiteral("{\\rtf1 one\\par}")},
              {QStringLiteral("Two"), QStringLiteral("{\\rtf1 two\\par}")}});
    unlock();
    DataSet& table = *w().ADOTable3;
    table.moveTo(1);
    const QString before = table.fieldByName(QStringLiteral("Notes")).asString();
    const QColor chosen(250, 240, 200);

    (*prompts_)->answer(QVariant());
    page().Color1->trigger();
    QCOMPARE(table.state(), DataSet::State::Browse);
    QCOMPARE(editor().background(), QColor(233, 241, 250));

    (*prompts_)->answer(chosen);
    page().Color1->trigger();
    QCOMPARE(table.state(), DataSet::State::Edit);
    QCOMPARE(editor().background(), chosen);
    QCOMPARE(editor().viewport()->palette().color(QPalette::Base), chosen);
    // Sampled 30 pixels in from the bottom-right corner, away from the single line of text.
    QCOMPARE(editor().grab().toImage().pixelColor(editor().width() - 30, editor().height() - 30),
             chosen);

    w().DBNavigator4->button(Button::Next)->click();
    QCOMPARE(editor().background(), chosen);
    table.moveTo(1);
    QCOMPARE(table.fieldByName(QStringLiteral("Notes")).asString(), before);

    w().FormClose();
    w_.reset();
    startWindow();
    QCOMPARE(editor().background(), QColor(233, 241, 250));
}

void TestDiaryPage::selectAllAndFind() {
    addPages({{QStringLiteral("Words"), QStringLiteral("{\\rtf1 apple pear apple\\par}")}});
    unlock();
    w().ADOTable3->last();
    w().activateWindow();
    // The window must be active, or the focus check after Select All cannot hold.
    QVERIFY(QTest::qWaitForWindowActive(&w()));
    page().SelectAll1->trigger();
    QCOMPARE(editor().textCursor().selectedText(), QStringLiteral("apple pear apple"));
    QCOMPARE(QApplication::focusWidget(), &editor());

    editor().moveCursor(QTextCursor::Start);
    QTest::mouseClick(page().btnFind, Qt::LeftButton);
    QVERIFY(page().findDialog->isVisible());
    page().findDialog->findText->setText(QStringLiteral("apple"));
    // From the start, the first Find Next selects "apple" at 0 and the second the one at 11, after
    // "apple pear ". The third wraps back to 0.
    page().findDialog->findNextButton->click();
    page().findDialog->findNextButton->click();
    QCOMPARE(editor().textCursor().selectionStart(), 11);
    page().findDialog->findNextButton->click();
    QCOMPARE(editor().textCursor().selectionStart(), 0);
    page().findDialog->findText->setText(QStringLiteral("plum"));
    page().findDialog->findNextButton->click();
    // A miss is reported as a message, and finding alone leaves the table in Browse.
    QCOMPARE((*prompts_)->texts(QStringLiteral("message")).last(),
             QStringLiteral("Cannot find \"plum\"."));
    QCOMPARE(w().ADOTable3->state(), DataSet::State::Browse);

    // Ctrl+H opens the same window, with the replace box; replacing is an edit of the page.
    page().findDialog->hide();
    editor().setFocus();
    // actReplace opens the same dialog, so only one FindDialog exists. Replace All counts as an
    // edit, so the table enters Edit.
    w().editorCommands->run(QStringLiteral("actReplace"));
    QVERIFY(page().findDialog->isVisible());
    QCOMPARE(w().findChildren<FindDialog*>().size(), 1);
    page().findDialog->findText->setText(QStringLiteral("pear"));
    page().findDialog->replaceText->setText(QStringLiteral("plum"));
    page().findDialog->replaceAllButton->click();
    QCOMPARE(editor().toPlainText(), QStringLiteral("apple plum apple"));
    QCOMPARE(w().ADOTable3->state(), DataSet::State::Edit);
    // Locked, the commands reach no page.
    w().PageControl1->setCurrentIndex(0);
    QVERIFY(!page().findDialog->isVisible());
    w().editorCommands->run(QStringLiteral("actFind"));
    w().editorCommands->run(QStringLiteral("actReplace"));
    QVERIFY(!page().findDialog->isVisible());
}

void TestDiaryPage::refusedPostKeepsTheTyping() {
    addPages({{QStringLiteral("Draft"), QStringLiteral("{\\rtf1 draft\\par}")}});
    unlock();
    DataSet& table = *w().ADOTable3;
    table.last();
    editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor(), QStringLiteral(" words"));
    {
        const std::unique_ptr<Database> other = home_->open();
        other->exec("BEGIN IMMEDIATE");
        w().DBNavigator4->button(Button::Post)->click();
        other->exec("ROLLBACK");
    }
    // Exactly one error, mentioning "locked", and the table stays in Edit with the typing intact,
    // so the second Post can store it.
    QCOMPARE((*prompts_)->texts(QStringLiteral("error")).size(), 1);
    QVERIFY((*prompts_)->texts(QStringLiteral("error")).first().contains(QLatin1String("locked")));
    QCOMPARE(table.state(), DataSet::State::Edit);
    QCOMPARE(bodyText(*editor().document()), QStringLiteral("draft words"));
    w().DBNavigator4->button(Button::Post)->click();
    QCOMPARE(table.state(), DataSet::State::Browse);
}

void TestDiaryPage::relock() {
    // Leaving for tab 0 and coming back locks the diary again.
    w().PageControl1->setCurrentIndex(0);
    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(page().isLocked());
    QVERIFY(w().Password->isVisible());
}

bool TestDiaryPage::opens(const QString& password) {
    w().txtPassword->setText(password);
    QTest::keyClick(w().txtPassword, Qt::Key_Return);
    // No QVERIFY here: the result goes back to the caller, which asserts whichever outcome it
    // expects.
    return !page().isLocked();
}

// extraPages are added after the password row, and each deletion removes the first row. Deleting
// the last remaining row is refused with one error. For example, 2 extra pages and 3 deletions
// leave 1 row and one error.
void TestDiaryPage::deletingPagesKeepsThePassword_data() {
    QTest::addColumn<int>("extraPages");
    QTest::addColumn<int>("deletions");
    QTest::addColumn<int>("pagesLeft");
    QTest::newRow("the first page") << 2 << 1 << 2;
    QTest::newRow("every page, the first each time") << 2 << 3 << 1;
    QTest::newRow("the only page") << 0 << 1 << 1;
}

void TestDiaryPage::deletingPagesKeepsThePassword() {
    QFETCH(int, extraPages);
    QFETCH(int, deletions);
    QFETCH(int, pagesLeft);
    QList<QPair<QString, QString>> extra;
    for (int i = 0; i < extraPages; ++i)
        extra.append({QStringLiteral("Page %1").arg(i), QStringLiteral("{\\rtf1 text\\par}")});
    addPages(extra);
    unlock();
    const QString chosen = QStringLiteral("river stone 42");
    // The password is changed first, so the later checks show that the remaining row holds the new
    // password, not the initial one.
    w().btnPasswordClick();
    w().txtChange1->setText(chosen);
    w().txtChange2->setText(chosen);
    w().btnChangeClick();

    for (int i = 0; i < deletions; ++i) {
        (*prompts_)->answer(true); // "Delete record?"
        w().DBNavigator4->button(Button::First)->click();
        w().DBNavigator4->button(Button::Delete)->click();
    }
    QCOMPARE(w().ADOTable3->recordCount(), pagesLeft);
    // True when a deletion reaches the single remaining row. With 0 extra pages, the first
    // deletion is already refused.
    const bool lastRefused = deletions > extraPages;
    QCOMPARE((*prompts_)->texts(QStringLiteral("error")).size(), lastRefused ? 1 : 0);

    relock();
    QVERIFY(!opens(QString()));
    QVERIFY(!opens(kInitialPassword));
    QVERIFY(opens(chosen));
    // The same after a restart, from what the file holds.
    w_.reset();
    startWindow();
    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(!opens(QString()));
    QVERIFY(opens(chosen));
}

void TestDiaryPage::pageThatCannotBeStoredStillLocks() {
    addPages({{QStringLiteral("Draft"), QStringLiteral("{\\rtf1 draft\\par}")}});
    unlock();
    DataSet& table = *w().ADOTable3;
    table.last();
    editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor(), QStringLiteral(" held words"));
    {
        const std::unique_ptr<Database> other = home_->open();
        other->exec("BEGIN IMMEDIATE");
        w().PageControl1->setCurrentIndex(0);
        w().PageControl1->setCurrentIndex(kDiaryTab);
        // Locked whatever became of the page: nothing shows, the password box is up.
        QVERIFY(page().isLocked());
        QVERIFY(w().Password->isVisible());
        QVERIFY(!w().tsDiary->isVisible());
        QVERIFY(!accessibleText(&w()).contains(QLatin1String("held words")));
        // Privacy locks too, and the user heard of the page once.
        w().PageControl1->setCurrentIndex(TfrmMain::Privacy);
        QVERIFY(w().Password->isVisible());
        QVERIFY(w().tsPrivacy->isHidden());
        // The store failure is reported once, even though the Diary and Privacy tabs were both
        // visited.
        QCOMPARE((*prompts_)->texts(QStringLiteral("error")).size(), 1);
        QVERIFY((*prompts_)
                    ->texts(QStringLiteral("error"))
                    .first()
                    .contains(QLatin1String("could not be stored")));
        other->exec("ROLLBACK");
    }
    // After the rollback, the typing is still pending in Edit. Unlocking again stores it, as a
    // separate connection confirms.
    QCOMPARE(table.state(), DataSet::State::Edit);
    // The next chance stores it.
    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(opens(kInitialPassword));
    QCOMPARE(table.state(), DataSet::State::Browse);
    const std::unique_ptr<Database> db = home_->open();
    DataSet stored(db.get(), QStringLiteral("Diary"), schema::diary());
    stored.open();
    stored.last();
    QVERIFY(stored.fieldByName(QStringLiteral("Notes"))
                .asString()
                .contains(QLatin1String("held words")));
}

void TestDiaryPage::pageThatCannotBeStoredGoesToAFileAtClose() {
    addPages({{QStringLiteral("Night/notes"), QStringLiteral("{\\rtf1 draft\\par}")}});
    unlock();
    w().ADOTable3->last();
    editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor(), QStringLiteral(" kept words"));
    const QString path = home_->path() + QStringLiteral("/rescued.rtf");
    const std::unique_ptr<Database> other = home_->open();
    // The lock is held until after the window closes, so the page cannot be stored at close.
    other->exec("BEGIN IMMEDIATE");

    // Declined: the window stays, the page in edit.
    (*prompts_)->answer(false);
    // The first answer declines saving to a file. The close is then refused, and the page stays in
    // Edit.
    QVERIFY(!w().FormClose());
    QCOMPARE(w().ADOTable3->state(), DataSet::State::Edit);

    (*prompts_)->answer(true);
    (*prompts_)->answer(path);
    // The second close accepts and names the file, so the window closes.
    QVERIFY(w().FormClose());
    other->exec("ROLLBACK");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The group and other read and write bits must all be clear on the saved file.
    QCOMPARE(file.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    StyleTable styles;
    QTextDocument body;
    // The file is read as UTF-8 and must hold the original text plus the typing.
    readPageBody(QString::fromUtf8(file.readAll()), body, styles);
    QCOMPARE(bodyText(body), QStringLiteral("draft kept words"));
}

void TestDiaryPage::lockedPageIsUnreachable() {
    const QString secret = QStringLiteral("Xylophone confession");
    const QString title = QStringLiteral("Quartz title");
    addPages({{title, QStringLiteral("{\\rtf1 %1\\par}").arg(secret)}});
    // Before the Diary tab was ever chosen.
    QVERIFY(!accessibleText(&w()).contains(secret));
    QVERIFY(!accessibleText(&w()).contains(title));

    w().PageControl1->setCurrentIndex(kDiaryTab);
    w().ADOTable3->last();
    QVERIFY(page().isLocked());
    QVERIFY(!accessibleText(&w()).contains(secret));
    QVERIFY(!accessibleText(&w()).contains(title));
    QVERIFY(editor().document()->isEmpty());
    QVERIFY(page().dbTitle->text().isEmpty());

    unlock();
    w().ADOTable3->last();
    QVERIFY(accessibleText(&w()).contains(secret));
    QVERIFY(accessibleText(&w()).contains(title));
    // Typing left pending when the user goes to another tab is kept, but not shown.
    editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor(), QStringLiteral(" unsaved"));
    page().btnFindClick();
    w().PageControl1->setCurrentIndex(0);
    QVERIFY(!page().findDialog->isVisible());
    const QString tree = accessibleText(&w());
    QVERIFY(!tree.contains(secret));
    QVERIFY(!tree.contains(QLatin1String("unsaved")));
    QVERIFY(!tree.contains(title));

    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(!accessibleText(&w()).contains(secret));
    // The lock's move to the first page stored the pending typing.
    const std::unique_ptr<Database> db = home_->open();
    DataSet stored(db.get(), QStringLiteral("Diary"), schema::diary());
    stored.open();
    stored.last();
    QVERIFY(
        stored.fieldByName(QStringLiteral("Notes")).asString().contains(QLatin1String("unsaved")));
}

void TestDiaryPage::programInfoPages() {
    // The pages the program is supplied with, in place of the test's own.
    w_.reset();
    {
        const std::unique_ptr<Database> db = home_->open();
        db->exec("DELETE FROM \"Help\"");
        DataSet help(db.get(), QStringLiteral("Help"));
        help.open();
        // The supplied .rtf pages are read as Latin-1 in name order from HL_SOURCE_DIR. Five files
        // are expected.
        const QDir pages(qEnvironmentVariable("HL_SOURCE_DIR") +
                         QStringLiteral("/store/schema/help"));
        for (const QString& name :
             pages.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
            QFile file(pages.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            help.append();
            help.fieldByName(QStringLiteral("Notes"))
                .setAsString(QString::fromLatin1(file.readAll()));
            help.post();
        }
        QCOMPARE(help.recordCount(), 5);
    }
    startWindow();
    w().PageControl1->setCurrentIndex(kInfoTab);
    ProgramInfoPage& info = *w().programInfoPage;
    DBRichEdit& viewer = *info.DBRichEdit2;
    // The viewer is read-only, so typing later must leave ADOTable5 in Browse.
    QVERIFY(viewer.isReadOnly());
    QCOMPARE(viewer.background(), QColor(0xE9, 0xF1, 0xFA));
    QVERIFY2(bodyText(*viewer.document()).startsWith(QLatin1String("Welcome to Hearthledger")),
             qPrintable(bodyText(*viewer.document()).left(80)));
    // The supplied pages keep their formatting: the heading is bold and larger.
    QTextCursor at(viewer.document());
    // Position 2 gives the format of index 1, which must be inside the bold, larger heading.
    at.setPosition(2);
    QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);
    QVERIFY(at.charFormat().fontPointSize() > 12);

    DBNavigator& nav = *w().DBNavigator7;
    QCOMPARE(nav.geometry(), QRect(650, 440, 100, 25));
    QCOMPARE(nav.visibleButtons(),
             (QList<Button>{Button::First, Button::Prior, Button::Next, Button::Last}));
    const QString first = bodyText(*viewer.document());
    nav.button(Button::Next)->click();
    QVERIFY(bodyText(*viewer.document()) != first);
    QTest::keyClicks(&viewer, QStringLiteral("typed"));
    QCOMPARE(w().ADOTable5->state(), DataSet::State::Browse);

    QStringList items;
    QList<bool> enabled;
    for (QAction* a : info.pmInfo->actions()) {
        items.append(a->text());
        enabled.append(a->isEnabled());
    }
    QCOMPARE(items, (QStringList{"Copy", "Paste", "Font"}));
    // Only Copy is enabled. It must put both plain text and text/rtf on the clipboard for the
    // first word, selected with KeepAnchor.
    QCOMPARE(enabled, (QList<bool>{true, false, false}));
    QTextCursor word(viewer.document());
    word.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    viewer.setTextCursor(word);
    QApplication::clipboard()->clear();
    info.Copy2->trigger();
    QCOMPARE(QApplication::clipboard()->text(), word.selectedText());
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
}

QTEST_MAIN(TestDiaryPage)
#include "tst_diarypage.moc"
