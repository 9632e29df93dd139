#include "dbcontrols/UserAction.h"
#include "printing/Printing.h"
#include "printing/ReportPreview.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/printing/PdfText.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace hl;
using namespace hl::printing;
using hl::test::pdfPages;
using hl::test::popplerTool;
using hl::test::ScopedPrompts;
using hl::test::TestHome;

namespace {

// These are only the tab indexes the tests use. Only People and Privacy have a table behind them.
enum Tab { People = 0, Diary = 3, Privacy = 4, GoogleSearch = 5, ProgramInfo = 6 };

// What the print menu's items do: an error escaping the handler goes to the error box.
void printTable(Printing& printing) {
    runUserAction([&] { printing.PrintClick(); });
}

void printCurrentPage(Printing& printing) {
    runUserAction([&] { printing.PrintPageClick(); });
}

// Each call stores one new row whose given field holds the value.
void addRecord(DataSet& table, const QString& field, const QString& value) {
    table.append();
    table.fieldByName(field).setAsString(value);
    table.post();
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void previewOfTheCurrentTable();
    void tabsWithoutATable_data();
    void tabsWithoutATable();
    void printTableTwiceStartsAfresh();
    void tableLeftOnItsLastRecord();
    void lockedPrivacyIsRefused();
    void previewFindsAndMoves();
    void previewPageSetupAndSavedReport();
    void previewPrintsOnItsOwnPaper();
    void windowPictureWithoutAPrinter();
    void diaryPagePrintedToAFile();
    void diaryPrintCancelledOrNoPage();

private:
    // The callback gets every shown dialog, and the cast yields null for any dialog that is not
    // the report preview.
    ReportPreview* preview(QDialog& dialog) { return qobject_cast<ReportPreview*>(&dialog); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    std::unique_ptr<TestHome> home_;
    std::unique_ptr<ScopedPrompts> prompts_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DataSet> people_;
    std::unique_ptr<DataSet> privacy_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<Printing> printing_;
    std::unique_ptr<QTextDocument> diary_;
    // The context lambdas read tab_ and unlocked_ at each call, so a test switches tabs or unlocks
    // Privacy just by assigning them.
    int tab_ = People;
    bool unlocked_ = false;
    QTemporaryDir dir_;
};

void TestPrinting::init() {
    home_ = std::make_unique<TestHome>();
    prompts_ = std::make_unique<ScopedPrompts>();
    db_ = home_->open();
    people_ = std::make_unique<DataSet>(db_.get(), QStringLiteral("People"), schema::people());
    people_->open();
    privacy_ = std::make_unique<DataSet>(db_.get(), QStringLiteral("Privacy"), schema::privacy());
    privacy_->open();
    window_ = std::make_unique<QWidget>();
    window_->resize(784, 572);
    tab_ = People;
    unlocked_ = false;
    // With no diary document, the diaryPage lambda returns null.
    diary_.reset();
    Printing::Window context;
    context.window = window_.get();
    context.pageIndex = [this] { return tab_; };
    context.table = [this](int page) -> DataSet* {
        // Only the People and Privacy tabs map to a table, and every other tab gives null.
        return page == People ? people_.get() : page == Privacy ? privacy_.get() : nullptr;
    };
    context.privacyUnlocked = [this] { return unlocked_; };
    context.diaryPage = [this] { return diary_.get(); };
    printing_ = std::make_unique<Printing>(context);
}

void TestPrinting::cleanup() {
    // Printing goes first because it holds the window, and the datasets go before the database
    // they read.
    printing_.reset();
    window_.reset();
    privacy_.reset();
    people_.reset();
    db_.reset();
    prompts_.reset();
    home_.reset();
}

void TestPrinting::previewOfTheCurrentTable() {
    addRecord(*people_, QStringLiteral("First Name"), QStringLiteral("Grace"));
    addRecord(*people_, QStringLiteral("First Name"), QStringLiteral("Alan"));
    int pages = 0;
    (*prompts_)->answer(path(QStringLiteral("people.pdf")));
    (*prompts_)->inDialog([&](QDialog& dialog) {
        ReportPreview* p = preview(dialog);
        if (!p)
            return 0;
        pages = p->outline->count();
        // QVERIFY and QCOMPARE return without a value on failure. That is valid only in a void
        // function, so the checks sit in an inner void lambda while the outer callback still
        // returns its int.
        [&] {
            QVERIFY(p->isModal());
            QVERIFY(p->windowState() & Qt::WindowMaximized);
            QCOMPARE(p->zoomBox->currentText(), QStringLiteral("100%"));
            QCOMPARE(p->view->zoom(), 1.0);
            QCOMPARE(p->pageCountLabel->text(), QStringLiteral("of %1").arg(pages));
            QCOMPARE(p->outline->item(0)->text(), QStringLiteral("Page 1"));
            // Every control a user reaches says what it is.
            for (QWidget* w : p->findChildren<QWidget*>()) {
                // Toolbars and the line edit inside each spin box are left out. A tool button may
                // also pass on its visible text alone.
                if (w->isVisibleTo(p) && w->focusPolicy() != Qt::NoFocus &&
                    !qobject_cast<QToolBar*>(w) &&
                    w->objectName() != QLatin1String("qt_spinbox_lineedit"))
                    QVERIFY2(!w->accessibleName().isEmpty() ||
                                 (qobject_cast<QToolButton*>(w) &&
                                  !qobject_cast<QToolButton*>(w)->text().isEmpty()),
                             w->metaObject()->className());
            }
            p->show();
            QVERIFY(!p->view->grab().isNull());
            // Export writes to the path queued with answer().
            p->exportAction->trigger();
        }();
        return 0;
    });
    printTable(*printing_);
    QCOMPARE((*prompts_)->texts(QStringLiteral("dialog")), QStringList{"Preview"});
    QVERIFY(pages >= 2);
    QCOMPARE((*prompts_)->texts(QStringLiteral("saveFile")),
             QStringList{"Export to PDF|PDF file (*.pdf)|*.pdf|Table.pdf"});
    const QStringList text = pdfPages(path(QStringLiteral("people.pdf")));
    // The exported file has as many pages as the preview's outline lists.
    QCOMPARE(text.size(), pages);
    QVERIFY(text[0].contains(QStringLiteral("Table")));
    QVERIFY(text.join(QString()).contains(QStringLiteral("Grace")));
    QVERIFY(text.join(QString()).contains(QStringLiteral("Alan")));
    QVERIFY((*prompts_)->texts(QStringLiteral("error")).isEmpty());
}

void TestPrinting::tabsWithoutATable_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Diary") << int(Diary);
    QTest::newRow("Google Search") << int(GoogleSearch);
    QTest::newRow("Program Info") << int(ProgramInfo);
}

void TestPrinting::tabsWithoutATable() {
    QFETCH(int, tab);
    tab_ = tab;
    printTable(*printing_);
    // A tab without a table fails with the closed-dataset error in the error box, and no preview
    // opens.
    QCOMPARE((*prompts_)->texts(QStringLiteral("error")),
             QStringList{"Cannot perform this operation on a closed dataset"});
    QVERIFY((*prompts_)->texts(QStringLiteral("dialog")).isEmpty());
}

void TestPrinting::printTableTwiceStartsAfresh() {
    // Sixty rows run past one page, so page breaks are compared as well.
    for (int n = 0; n < 60; ++n)
        addRecord(*people_, QStringLiteral("Last Name"), QStringLiteral("Person %1").arg(n));
    QList<int> pages;
    QStringList files{path(QStringLiteral("first.pdf")), path(QStringLiteral("second.pdf"))};
    for (const QString& file : files) {
        (*prompts_)->answer(file);
        (*prompts_)->inDialog([&](QDialog& dialog) {
            pages.append(preview(dialog)->outline->count());
            preview(dialog)->exportAction->trigger();
            return 0;
        });
        printTable(*printing_);
    }
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[1], pages[0]);
    // The second report matches the first page for page, so nothing is left over from the first
    // run.
    QCOMPARE(pdfPages(files[1]), pdfPages(files[0]));
}

void TestPrinting::tableLeftOnItsLastRecord() {
    for (int n = 0; n < 3; ++n)
        addRecord(*people_, QStringLiteral("Last Name"), QStringLiteral("Person %1").arg(n));
    // The first row is left in edit with an unsaved change, and printing must post it rather than
    // lose it.
    people_->first();
    people_->edit();
    people_->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("Pending"));
    printTable(*printing_);
    QCOMPARE(people_->state(), DataSet::State::Browse);
    // After printing, the table rests on its last row, index 2 of 3, in Browse state.
    QCOMPARE(people_->recordIndex(), 2);
    // A separate dataset reads back from the database, which proves the pending edit was stored.
    DataSet stored(db_.get(), QStringLiteral("People"), schema::people());
    stored.open();
    QCOMPARE(stored.fieldByName(QStringLiteral("Nickname")).asString(), QStringLiteral("Pending"));
}

void TestPrinting::lockedPrivacyIsRefused() {
    addRecord(*privacy_, QStringLiteral("Account Number"), QStringLiteral("12-34-56 7890"));
    privacy_->first();
    int moves = 0;
    // The move counter shows that the refusal comes before the report walks any rows.
    connect(privacy_.get(), &DataSet::recordMoved, this, [&] { ++moves; });
    tab_ = Privacy;
    printTable(*printing_);
    QCOMPARE((*prompts_)->texts(QStringLiteral("message")),
             QStringList{"The Privacy records are locked. Give the personal-data password on the "
                         "Privacy tab before printing them."});
    QVERIFY((*prompts_)->texts(QStringLiteral("dialog")).isEmpty());
    QCOMPARE(moves, 0);

    // Once unlocked, the same action opens the preview, and the account number appears in the
    // export.
    unlocked_ = true;
    (*prompts_)->answer(path(QStringLiteral("privacy.pdf")));
    (*prompts_)->inDialog([&](QDialog& dialog) {
        preview(dialog)->exportAction->trigger();
        return 0;
    });
    printTable(*printing_);
    QVERIFY(pdfPages(path(QStringLiteral("privacy.pdf")))
                .join(QString())
                .contains(QStringLiteral("12-34-56 7890")));
}

void TestPrinting::previewFindsAndMoves() {
    for (int n = 0; n < 120; ++n)
        addRecord(*people_, QStringLiteral("Last Name"), QStringLiteral("Person %1").arg(n));
    (*prompts_)->inDialog([&](QDialog& dialog) {
        ReportPreview* p = preview(dialog);
        p->show();
        // Pages count from 0 in the view and the outline, while the page box shows them from 1.
        const int last = p->outline->count() - 1;
        [&] {
            QCOMPARE(p->view->currentPage(), 0);
            p->lastAction->trigger();
            QCOMPARE(p->view->currentPage(), last);
            QCOMPARE(p->pageBox->value(), last + 1);
            QCOMPARE(p->outline->currentRow(), last);
            p->priorAction->trigger();
            QCOMPARE(p->view->currentPage(), last - 1);
            p->firstAction->trigger();
            p->nextAction->trigger();
            QCOMPARE(p->view->currentPage(), 1);
            p->outline->setCurrentRow(0);
            QCOMPARE(p->view->currentPage(), 0);

            // The lower-case query must find "Person 119" on a later page, so the search ignores
            // case.
            p->findBox->setText(QStringLiteral("person 119"));
            p->findAction->trigger();
            QVERIFY(p->view->currentPage() > 0);
            QCOMPARE(p->pageBox->value(), p->view->currentPage() + 1);
            // A query with no match shows a message instead of moving.
            p->findBox->setText(QStringLiteral("nobody"));
            p->findAction->trigger();
            QCOMPARE((*prompts_)->texts(QStringLiteral("message")),
                     QStringList{"\"nobody\" was not found."});

            // One step in takes 100% to 150%, and two steps out from there land on 75%.
            p->zoomInAction->trigger();
            QCOMPARE(p->view->zoom(), 1.5);
            QCOMPARE(p->zoomBox->currentText(), QStringLiteral("150%"));
            p->zoomOutAction->trigger();
            p->zoomOutAction->trigger();
            QCOMPARE(p->view->zoom(), 0.75);
            QVERIFY(!p->view->grab().isNull());
        }();
        return 0;
    });
    printTable(*printing_);
    QCOMPARE((*prompts_)->texts(QStringLiteral("dialog")).size(), 1);
}

void TestPrinting::previewPageSetupAndSavedReport() {
    for (int n = 0; n < 60; ++n)
        addRecord(*people_, QStringLiteral("Last Name"), QStringLiteral("Person %1").arg(n));
    // The answers are used in order: first the A5 layout for Page Setup, then the file name for
    // Save.
    const QString saved = path(QStringLiteral("people.hlreport"));
    (*prompts_)->answer(QVariant::fromValue(
        QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10))));
    (*prompts_)->answer(saved);
    (*prompts_)->inDialog([&](QDialog& dialog) {
        ReportPreview* p = preview(dialog);
        const int portrait = p->outline->count();
        p->pageSetupAction->trigger();
        [&] {
            // A5 portrait paper holds fewer rows than the default, so the report needs more pages.
            QVERIFY(p->outline->count() > portrait);
            QCOMPARE(p->pageCountLabel->text(), QStringLiteral("of %1").arg(p->outline->count()));
        }();
        p->saveAction->trigger();
        return 0;
    });
    printTable(*printing_);
    QVERIFY(QFile::exists(saved));
    // Page Setup inside the preview leaves the shared printer's A4 paper as it was.
    QVERIFY(printing_->printer().pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));

    // Another day the saved report is opened in a fresh preview of an empty table.
    people_->first();
    // This empties the table, so the fresh preview starts from the heading row alone.
    while (!people_->isEmpty())
        people_->remove();
    (*prompts_)->answer(saved);
    (*prompts_)->answer(path(QStringLiteral("reopened.pdf")));
    (*prompts_)->inDialog([&](QDialog& dialog) {
        // The two queued answers go to Open, which reads the saved report, and then to Export.
        ReportPreview* p = preview(dialog);
        // The empty table's report is its heading row alone; the saved one has many more pages.
        const int headingOnly = p->outline->count();
        p->openAction->trigger();
        [&] { QVERIFY(p->outline->count() > headingOnly); }();
        p->exportAction->trigger();
        return 0;
    });
    printTable(*printing_);
    const QStringList pages = pdfPages(path(QStringLiteral("reopened.pdf")));
    QVERIFY(pages.size() > 1);
    QVERIFY(pages.join(QString()).contains(QStringLiteral("Person 59")));
    QVERIFY((*prompts_)->texts(QStringLiteral("error")).isEmpty());
}

void TestPrinting::previewPrintsOnItsOwnPaper() {
    for (int n = 0; n < 60; ++n)
        addRecord(*people_, QStringLiteral("Last Name"), QStringLiteral("Person %1").arg(n));
    // The shared printer is set to landscape, yet the preview prints on its own portrait A4, 595 x
    // 842.
    printing_->printer().setPageOrientation(QPageLayout::Landscape);
    const QString printed = path(QStringLiteral("printed.pdf"));
    int pages = 0;
    (*prompts_)->answer(printed);
    (*prompts_)->inDialog([&](QDialog& dialog) {
        pages = preview(dialog)->outline->count();
        preview(dialog)->printAction->trigger();
        return 0;
    });
    printTable(*printing_);
    // The printer prompt records the number of pages it was asked to print.
    QCOMPARE((*prompts_)->texts(QStringLiteral("printer")), QStringList{QString::number(pages)});
    QCOMPARE(pdfPages(printed).size(), pages);
    QVERIFY(
        popplerTool(QStringLiteral("pdfinfo"), {printed}).contains(QStringLiteral("595 x 842")));
    // The shared settings keep the orientation the window picture gave them.
    QCOMPARE(printing_->printer().pageLayout().orientation(), QPageLayout::Landscape);
}

void TestPrinting::windowPictureWithoutAPrinter() {
    // As on a machine without a printer: printing goes to a PDF file the user names.
    printing_->printer().setOutputFormat(QPrinter::PdfFormat);
    (*prompts_)->answer(false);
    // Answering false cancels the printer prompt, which records no pages.
    printCurrentPage(*printing_);
    QCOMPARE((*prompts_)->texts(QStringLiteral("printer")), QStringList{"0"});

    const QString file = path(QStringLiteral("window.pdf"));
    (*prompts_)->answer(file);
    // The second attempt gets a file name and writes the window picture as a single landscape A4
    // page.
    printCurrentPage(*printing_);
    QVERIFY((*prompts_)->texts(QStringLiteral("error")).isEmpty());
    const QString info = popplerTool(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QStringLiteral("842 x 595")), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QVERIFY(popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                .contains(QRegularExpression(QStringLiteral("image\\s+780\\s+569"))));
    // The window picture leaves the shared printer in landscape.
    QCOMPARE(printing_->printer().pageLayout().orientation(), QPageLayout::Landscape);
}

void TestPrinting::diaryPagePrintedToAFile() {
    tab_ = Diary;
    diary_ = std::make_unique<QTextDocument>();
    diary_->setHtml(QStringLiteral("<h2>Sunday</h2><p>We walked to the lighthouse.</p>"
                                   "<ul><li>shells</li><li>sand</li></ul>"));
    const QString file = path(QStringLiteral("diary.pdf"));
    (*prompts_)->answer(file);
    printCurrentPage(*printing_);
    // Printing the diary names the job "Diary" and asks for one copy without collation.
    QCOMPARE(printing_->printer().docName(), QStringLiteral("Diary"));
    QCOMPARE(printing_->printer().copyCount(), 1);
    QVERIFY(!printing_->printer().collateCopies());
    const QStringList pages = pdfPages(file);
    QCOMPARE(pages.size(), 1);
    // Comparing simplified text ignores the spacing that the -layout output adds.
    QCOMPARE(pages[0].simplified(), diary_->toPlainText().simplified());
}

void TestPrinting::diaryPrintCancelledOrNoPage() {
    tab_ = Diary;
    const QString file = path(QStringLiteral("nothing.pdf"));
    (*prompts_)->answer(file);
    // With no diary page, nothing is written even though a file name was queued.
    printCurrentPage(*printing_);
    QVERIFY(!QFile::exists(file));
    diary_ = std::make_unique<QTextDocument>(QStringLiteral("A page"));
    (*prompts_)->answer(false);
    // With a page present, answering false cancels, and again no file appears.
    printCurrentPage(*printing_);
    QVERIFY(!QFile::exists(file));
    // Both attempts still reach the printer prompt, and only those two prompts are shown in all.
    QCOMPARE((*prompts_)->texts(QStringLiteral("printer")).size(), 2);
    QCOMPARE((*prompts_)->shown.size(), 2u);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
