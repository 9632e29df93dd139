/*
 * Drives the main window's print actions the way a user would. Each test builds a new window over
 * a new test home with scripted prompts, triggers Print or PrintPage, and then checks two things:
 * what the prompts recorded, and the text or images in the PDF the user was asked to name. Answers
 * and the preview callback are queued on the prompts before the action that asks for them. The
 * report preview is never shown for real: its callback triggers the export action, which writes
 * the PDF that the test reads back.
 */
#include "app/ToolBarBox.h"
#include "app/Unit1.h"
#include "dbcontrols/DBGrid.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "printing/Printing.h"
#include "printing/ReportPreview.h"
#include "store/DataSet.h"
#include "tests/printing/PdfText.h"
#include "tests/support/KnownConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace hl;
using hl::test::pdfPages;
using hl::test::popplerTool;
using hl::test::ScopedPrompts;
using hl::test::TestHome;

namespace {

// Appends one record, sets a single field by name and posts it, so the record is stored before the
// window prints. The tests use it to give a table a row whose text the PDF must show.
void addRecord(DataSet& table, const QString& field, const QString& value) {
    table.append();
    table.fieldByName(field).setAsString(value);
    table.post();
}

} // namespace

// The print menu in the main window, used as a user uses it.
class TestPrintMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOnThePrintButton();
    void printTableFromTheMenu_data();
    void printTableFromTheMenu();
    void householdLeftOnItsLastRecord();
    void googleSearchHasNoTable();
    void privacyOnlyOnceUnlocked();
    void windowPictureToAFile();
    void diaryPageToAFile();

private:
    // Looks the button up by object name on each call, so it always finds the button in the window
    // built for the current test.
    QToolButton* printButton() const {
        return w_->AdvToolBar1->findChild<QToolButton*>(QStringLiteral("PrintBtn"));
    }

    // Recreated for each test function by init, so no records and no unlock state carry over from
    // one test to the next.
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<ScopedPrompts> prompts_;
    std::unique_ptr<TfrmMain> w_;
    // Both folders last for the whole run. Tests reuse file names in dir_, so each data row
    // overwrites the previous row's PDF.
    QTemporaryDir runtime_;
    QTemporaryDir dir_;
};

// Points XDG_RUNTIME_DIR at a folder owned by this run, once, before any window is created.
void TestPrintMenu::initTestCase() {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

// The connection probe is replaced before FormCreate, so the window's startup sees the fixed
// result of knownConnection(false) instead of a live check. FormActivate runs after show.
void TestPrintMenu::init() {
    home_ = std::make_unique<TestHome>();
    prompts_ = std::make_unique<ScopedPrompts>();
    w_ = std::make_unique<TfrmMain>();
    w_->connectionProbe = hl::test::knownConnection(false);
    QVERIFY(w_->FormCreate());
    w_->show();
    w_->FormActivate();
}

// Releases in the reverse of init's order: the window first, then the prompts and home it was
// built over.
void TestPrintMenu::cleanup() {
    w_.reset();
    prompts_.reset();
    home_.reset();
}

// The print button must open pmPrint at once on click. Actions are read with separators shown as
// "-", so the comparison checks both the order and where the separator sits.
void TestPrintMenu::menuOnThePrintButton() {
    QToolButton* button = printButton();
    QCOMPARE(button->accessibleName(), QStringLiteral("Print"));
    QCOMPARE(button->menu(), w_->pmPrint);
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    QStringList items;
    for (QAction* action : w_->pmPrint->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"Print Current Page", "Print Table", "-", "Hot Keys Setup"}));
}

// The tab column is also used to index the tables array in printTableFromTheMenu. The People,
// Documents and Household page indexes must therefore be 0, 1 and 2, in that array's order.
void TestPrintMenu::printTableFromTheMenu_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::newRow("People") << int(TfrmMain::People) << QStringLiteral("Last Name");
    QTest::newRow("Document Manager")
        << int(TfrmMain::Documents) << QStringLiteral("Document Name");
    QTest::newRow("Household Items") << int(TfrmMain::Household) << QStringLiteral("Item Name");
}

void TestPrintMenu::printTableFromTheMenu() {
    QFETCH(int, tab);
    QFETCH(QString, field);
    DataSet* tables[] = {w_->ADOTable2, w_->ADOTable6, w_->ADOTable1};
    w_->PageControl1->setCurrentIndex(tab);
    addRecord(*tables[tab], field, QStringLiteral("Listed %1").arg(tab));
    // The queued path answers the export's save prompt. The callback stands in for the user
    // pressing export and returns 0 as the dialog's result.
    const QString pdf = dir_.filePath(QStringLiteral("table.pdf"));
    (*prompts_)->answer(pdf);
    (*prompts_)->inDialog([](QDialog& dialog) {
        qobject_cast<printing::ReportPreview*>(&dialog)->exportAction->trigger();
        return 0;
    });
    w_->Print->trigger();
    // Exactly one dialog, the preview, may open.
    QCOMPARE((*prompts_)->texts(QStringLiteral("dialog")), QStringList{"Preview"});
    const QString text = pdfPages(pdf).join(QString());
    QVERIFY(text.contains(field));
    QVERIFY(text.contains(QStringLiteral("Listed %1").arg(tab)));
}

// Print walks the whole table to fill the report. The cursor starts on the first of four records
// and must end on the last, index 3, with the grid's current row following it.
void TestPrintMenu::householdLeftOnItsLastRecord() {
    w_->PageControl1->setCurrentIndex(TfrmMain::Household);
    for (int n = 1; n <= 4; ++n)
        addRecord(*w_->ADOTable1, QStringLiteral("Item Name"), QStringLiteral("Item %1").arg(n));
    w_->ADOTable1->first();
    w_->Print->trigger();
    QCOMPARE(w_->ADOTable1->recordIndex(), 3);
    QCOMPARE(w_->DBGrid1->currentIndex().row(), 3);
}

// The search page has no table behind it, so Print must end in the closed-dataset error and open
// no preview.
void TestPrintMenu::googleSearchHasNoTable() {
    w_->selectPageQuietly(TfrmMain::GoogleSearch);
    w_->Print->trigger();
    QCOMPARE((*prompts_)->texts(QStringLiteral("error")),
             QStringList{"Cannot perform this operation on a closed dataset"});
    QVERIFY((*prompts_)->texts(QStringLiteral("dialog")).isEmpty());
}

// While Privacy is locked, the button stays enabled but Print only shows the locked message. After
// the password and Return, the tab shows and the same action exports a PDF holding the record.
void TestPrintMenu::privacyOnlyOnceUnlocked() {
    addRecord(*w_->ADOTable4, QStringLiteral("Secret Place"), QStringLiteral("under the stairs"));
    w_->PageControl1->setCurrentIndex(TfrmMain::Privacy);
    QVERIFY(printButton()->isEnabled());
    w_->Print->trigger();
    QVERIFY((*prompts_)->texts(QStringLiteral("dialog")).isEmpty());
    QVERIFY((*prompts_)
                ->texts(QStringLiteral("message"))
                .last()
                .contains(QStringLiteral("The Privacy records are locked")));

    w_->txtPassword->setText(QStringLiteral("7351928046"));
    QTest::keyClick(w_->txtPassword, Qt::Key_Return);
    QVERIFY(!w_->tsPrivacy->isHidden());
    const QString pdf = dir_.filePath(QStringLiteral("privacy.pdf"));
    (*prompts_)->answer(pdf);
    (*prompts_)->inDialog([](QDialog& dialog) {
        qobject_cast<printing::ReportPreview*>(&dialog)->exportAction->trigger();
        return 0;
    });
    w_->Print->trigger();
    QVERIFY(pdfPages(pdf).join(QString()).contains(QStringLiteral("under the stairs")));
}

void TestPrintMenu::windowPictureToAFile() {
    // As without a printer: the picture goes to a PDF file the user names.
    w_->printer->printer().setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("window.pdf"));
    (*prompts_)->answer(pdf);
    w_->PrintPage->trigger();
    QVERIFY((*prompts_)->texts(QStringLiteral("error")).isEmpty());
    // The page size pdfinfo reports and the image size pdfimages lists are compared with fixed
    // values. A change to the page or to the picture's scaling fails here.
    QVERIFY(popplerTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595")));
    QVERIFY(popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                .contains(QRegularExpression(QStringLiteral("image\\s+780\\s+569"))));
}

void TestPrintMenu::diaryPageToAFile() {
    w_->PageControl1->setCurrentIndex(TfrmMain::Diary);
    // While the diary is locked no page is open: the printer dialog shows, nothing is written.
    const QString locked = dir_.filePath(QStringLiteral("locked.pdf"));
    (*prompts_)->answer(locked);
    w_->PrintPage->trigger();
    QVERIFY(!QFile::exists(locked));

    w_->txtPassword->setText(QStringLiteral("7351928046"));
    QTest::keyClick(w_->txtPassword, Qt::Key_Return);
    QVERIFY(!w_->tsDiary->isHidden());
    DBRichEdit* editor = w_->diaryPage->DBRichEdit1;
    editor->setFocus();
    // Moving to the end appends the typed text after whatever the page already holds.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("Rain all day"));
    const QString pdf = dir_.filePath(QStringLiteral("diary.pdf"));
    (*prompts_)->answer(pdf);
    w_->PrintPage->trigger();
    // Both printer prompts count: the one while locked, which must write nothing, and the one
    // after unlocking.
    QCOMPARE((*prompts_)->texts(QStringLiteral("printer")).size(), 2);
    QVERIFY(pdfPages(pdf).join(QString()).contains(QStringLiteral("Rain all day")));
}

QTEST_MAIN(TestPrintMenu)
#include "tst_printmenu.moc"
