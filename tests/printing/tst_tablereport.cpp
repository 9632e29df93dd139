/*
 * Exercises TableReport and its CrossTab grid. Each test opens the People table in a new test home
 * and installs a beforePrint callback that fills the grid from that table when prepare reaches it.
 * It then checks the grid cells, the page count and the text read back from an exported PDF.
 * prepare calls beforePrint for each report object in turn and lays the grid out across and down
 * pages. exportPdf, saveReport and openReport then write or read the prepared result. Failures
 * arrive as DataError or FileError exceptions, and the tests check the message and the state left
 * behind.
 */
#include "printing/ReportFile.h"
#include "printing/TableReport.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/printing/PdfText.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using namespace hl;
using namespace hl::printing;
using hl::test::pdfPages;
using hl::test::TestHome;

namespace {

// Gives the field names in schema order. When the grid is filled from the whole table, its columns
// must equal this list.
QStringList names(const QList<FieldDef>& fields) {
    QStringList list;
    for (const FieldDef& f : fields)
        list.append(f.name);
    return list;
}

// A person whose first field and last field carry the same number.
void addPerson(DataSet& people, int n) {
    people.append();
    // Both values are the number padded to three digits, so numbersOn can find them with a fixed
    // three-digit pattern: person 7 gives mail007 and s007.
    people.fieldByName(QStringLiteral("Email Address"))
        .setAsString(QStringLiteral("mail%1@example.org").arg(n, 3, 10, QLatin1Char('0')));
    people.fieldByName(QStringLiteral("Suffix"))
        .setAsString(QStringLiteral("s%1").arg(n, 3, 10, QLatin1Char('0')));
    people.post();
}

// Returns every three-digit number that follows prefix, in text order; for "mail", the text
// "mail007 mail012" gives [7, 12]. The prefix becomes part of a regular expression, so it must
// hold no pattern characters.
QList<int> numbersOn(const QString& page, const QString& prefix) {
    QList<int> found;
    const QRegularExpression number(prefix + QStringLiteral("(\\d{3})"));
    for (auto it = number.globalMatch(page); it.hasNext();)
        found.append(it.next().captured(1).toInt());
    return found;
}

} // namespace

class TestTableReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridKeepsArrivalAndRowOrder();
    void emptyTable();
    void photographCell_data();
    void photographCell();
    void onePersonInDeclaredOrder();
    void widerThanThePageGoesAcrossThenDown();
    void rowHigherThanAPageContinues();
    void closedTableStopsTheReport();
    void walkStoresThePendingChangeAndEndsOnTheLast();
    void preparedTwiceStartsAfresh();
    void findsTextPageByPage();
    void savedReportReadsBack();
    void notASavedReport_data();
    void notASavedReport();
    void pdfThatCannotBeWritten();
    void writtenFilesAreOwnerOnly_data();
    void writtenFilesAreOwnerOnly();

private:
    // The report's grid is filled from the people table, as the window fills it.
    void fillFromPeople(TableReport& report);
    QString pdf(const TableReport& report);

    std::unique_ptr<TestHome> home_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DataSet> people_;
    QTemporaryDir dir_;
};

// Every test gets a new home, database and open People table. The table holds the database by
// pointer, which is why cleanup releases the table first.
void TestTableReport::init() {
    home_ = std::make_unique<TestHome>();
    db_ = home_->open();
    people_ = std::make_unique<DataSet>(db_.get(), QStringLiteral("People"), schema::people());
    people_->open();
}

void TestTableReport::cleanup() {
    people_.reset();
    db_.reset();
    home_.reset();
}

// Always writes the same report.pdf in the run's folder, overwriting the file an earlier test
// wrote.
QString TestTableReport::pdf(const TableReport& report) {
    const QString path = dir_.filePath(QStringLiteral("report.pdf"));
    report.exportPdf(path);
    return path;
}

// Columns keep the order in which their names first arrive, not sorted order, and an unset cell
// reads as an empty string. B arrives first, so row 0 reads b0, a0, "". Row 2, which only got B,
// reads b2, "", "".
void TestTableReport::gridKeepsArrivalAndRowOrder() {
    CrossTab grid(QStringLiteral("Cross1"));
    grid.addValue(2, QStringLiteral("B"), QStringLiteral("b2"));
    grid.addValue(0, QStringLiteral("A"), QStringLiteral("a0"));
    grid.addValue(0, QStringLiteral("B"), QStringLiteral("b0"));
    grid.addValue(1, QStringLiteral("C"), QStringLiteral("c1"));
    QCOMPARE(grid.columns(), (QStringList{"B", "A", "C"}));
    QCOMPARE(grid.rowCount(), 3);
    const QStringList row0{grid.cell(0, 0), grid.cell(0, 1), grid.cell(0, 2)};
    const QStringList row2{grid.cell(2, 0), grid.cell(2, 1), grid.cell(2, 2)};
    QCOMPARE(row0, (QStringList{"b0", "a0", ""}));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("c1"));
    QCOMPARE(row2, (QStringList{"b2", "", ""}));
}

void TestTableReport::fillFromPeople(TableReport& report) {
    // Only the CrossTab object is filled, and it is filled from people_ at the moment prepare
    // runs. Records added after this call therefore still appear.
    report.beforePrint = [this](ReportObject& object) {
        if (auto* grid = dynamic_cast<CrossTab*>(&object))
            fillFromTable(*grid, *people_);
    };
}

// With no records the grid still gets every schema column and zero rows. The PDF must still show
// the title on its first page and every heading.
void TestTableReport::emptyTable() {
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    QCOMPARE(report.grid().columns(), names(schema::people()));
    QCOMPARE(report.grid().rowCount(), 0);
    const QStringList pages = pdfPages(pdf(report));
    QVERIFY(pages[0].contains(QStringLiteral("Table")));
    const QString text = pages.join(QLatin1Char('\n'));
    for (const QString& heading : names(schema::people()))
        QVERIFY2(text.contains(heading), qPrintable(heading));
}

void TestTableReport::photographCell_data() {
    QTest::addColumn<QByteArray>("photograph");
    QTest::addColumn<QString>("printed");
    // Four bytes beginning with the letters BM, so the test can see whether raw bytes leak into
    // the text. The empty row leaves the field unset.
    QTest::newRow("stored") << QByteArray("BM\x00\x01", 4) << "(BLOB)";
    QTest::newRow("none") << QByteArray() << "";
}

// A picture prints as a mark, never as its bytes; no picture prints nothing.
void TestTableReport::photographCell() {
    QFETCH(QByteArray, photograph);
    QFETCH(QString, printed);
    people_->append();
    people_->fieldByName(QStringLiteral("Last Name")).setAsString(QStringLiteral("Lovelace"));
    // An empty array means the field is never loaded at all, rather than loaded with nothing.
    if (!photograph.isEmpty())
        people_->fieldByName(QStringLiteral("Photograph")).loadFromBytes(photograph);
    people_->post();
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    // The column is found by name, so the check does not depend on where Photograph sits in the
    // schema.
    const int column = int(report.grid().columns().indexOf(QStringLiteral("Photograph")));
    QCOMPARE(report.grid().cell(0, column), printed);
    const QString text = pdfPages(pdf(report)).join(QLatin1Char('\n'));
    QVERIFY(text.contains(QStringLiteral("Lovelace")));
    QVERIFY(!text.contains(QStringLiteral("BM")));
    // The word blob, in any case, appears only when the mark was printed.
    QCOMPARE(text.contains(QStringLiteral("blob"), Qt::CaseInsensitive), !printed.isEmpty());
}

void TestTableReport::onePersonInDeclaredOrder() {
    people_->append();
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Ada"));
    people_->fieldByName(QStringLiteral("Birthdate")).setAsString(QStringLiteral("1815-12-10"));
    people_->fieldByName(QStringLiteral("Notes"))
        .setAsString(QStringLiteral("first line\nsecond line"));
    people_->fieldByName(QStringLiteral("Photograph")).loadFromBytes(QByteArray("BM\x00\x01", 4));
    people_->post();

    TableReport report;
    QStringList seen;
    // Records every object name prepare calls back with. The order must be Memo2, Cross1, Memo1,
    // and only Cross1 is a CrossTab that gets filled.
    report.beforePrint = [&](ReportObject& object) {
        seen.append(object.name());
        if (auto* grid = dynamic_cast<CrossTab*>(&object))
            fillFromTable(*grid, *people_);
    };
    report.prepare();
    QCOMPARE(seen, (QStringList{"Memo2", "Cross1", "Memo1"}));
    QCOMPARE(report.grid().columns(), names(schema::people()));
    QCOMPARE(report.grid().rowCount(), 1);
    const auto cell = [&](const QString& column) {
        return report.grid().cell(0, static_cast<int>(report.grid().columns().indexOf(column)));
    };
    QCOMPARE(cell(QStringLiteral("First Name")), QStringLiteral("Ada"));
    QCOMPARE(cell(QStringLiteral("Birthdate")), QStringLiteral("1815-12-10"));
    // The line break in the notes is kept in the cell, and both lines must reach the PDF.
    QCOMPARE(cell(QStringLiteral("Notes")), QStringLiteral("first line\nsecond line"));
    QCOMPARE(cell(QStringLiteral("Photograph")), QStringLiteral("(BLOB)"));

    const QString text = pdfPages(pdf(report)).join(QLatin1Char('\n'));
    for (const QString& heading : names(schema::people()))
        QVERIFY2(text.contains(heading), qPrintable(heading));
    QVERIFY(text.contains(QStringLiteral("first line")));
    QVERIFY(text.contains(QStringLiteral("second line")));
    QVERIFY(text.contains(QStringLiteral("(BLOB)")));
    QVERIFY(!text.contains(QStringLiteral("BM")));
}

// With 90 people the grid is both wider and longer than a page. Pages run across first: if the
// columns need three pages side by side, pages 0 to 2 hold one band of rows and page 3 starts the
// next band. The Email Address heading must then fall on pages 0, across, 2 × across and so on,
// and the page count must be a whole number of bands.
void TestTableReport::widerThanThePageGoesAcrossThenDown() {
    const int people = 90;
    for (int n = 1; n <= people; ++n)
        addPerson(*people_, n);
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    const QStringList pages = pdfPages(pdf(report));
    QCOMPARE(pages.size(), report.pageCount());

    // The pages of the first columns come every `across` pages.
    QList<int> firstColumns;
    for (int p = 0; p < pages.size(); ++p) {
        if (pages[p].contains(QStringLiteral("Email Address")))
            firstColumns.append(p);
    }
    QVERIFY(firstColumns.size() >= 2);
    // The second page showing the first heading starts the second band, so its index is the number
    // of pages across.
    const int across = firstColumns[1];
    QVERIFY2(across >= 2, "the grid is wider than one page");
    QCOMPARE(pages.size() % across, 0);
    for (int i = 0; i < firstColumns.size(); ++i)
        QCOMPARE(firstColumns[i], i * across);

    // Each band of rows shows its first columns, then its last ones, then the next rows.
    QList<int> emails;
    QList<int> suffixes;
    // addPerson gives each person one number in both the first and last field. So in each band the
    // emails on the first page and the suffixes on the last page must match row for row. Over all
    // bands, the emails must run 1 to 90 with none missing or repeated.
    for (int band = 0; band * across < pages.size(); ++band) {
        const QList<int> first = numbersOn(pages[band * across], QStringLiteral("mail"));
        const QList<int> last = numbersOn(pages[band * across + across - 1], QStringLiteral("s"));
        QVERIFY(!first.isEmpty());
        QCOMPARE(last, first);
        emails += first;
        suffixes += last;
    }
    QList<int> all;
    for (int n = 1; n <= people; ++n)
        all.append(n);
    QCOMPARE(emails, all);
    QVERIFY(pages.size() / across >= 2);

    // The title once, a page number at the foot of every page.
    QCOMPARE(pages.join(QString()).count(QStringLiteral("Table")), 1);
    for (int p = 0; p < pages.size(); ++p)
        QCOMPARE(pages[p].trimmed().split(QLatin1Char('\n')).last().trimmed(),
                 QString::number(p + 1));
}

// One person's notes hold 150 numbered lines, more than a page can take, and a second person
// follows. Gathered over all pages in order, the numbers must be 1 to 150 exactly once each. So
// the row continues onto later pages without losing or repeating a line, and the second person's
// email appears once.
void TestTableReport::rowHigherThanAPageContinues() {
    QStringList note;
    for (int n = 1; n <= 150; ++n)
        note.append(QStringLiteral("line %1").arg(n, 3, 10, QLatin1Char('0')));
    people_->append();
    people_->fieldByName(QStringLiteral("Notes")).setAsString(note.join(QLatin1Char('\n')));
    people_->post();
    addPerson(*people_, 2);

    TableReport report;
    fillFromPeople(report);
    report.prepare();
    const QStringList pages = pdfPages(pdf(report));
    QList<int> lines;
    for (const QString& page : pages)
        lines += numbersOn(page, QStringLiteral("line "));
    QList<int> all;
    for (int n = 1; n <= 150; ++n)
        all.append(n);
    QCOMPARE(lines, all);
    QCOMPARE(numbersOn(pages.join(QString()), QStringLiteral("mail")), QList<int>{2});
}

void TestTableReport::closedTableStopsTheReport() {
    // A DataSet with no database and no table name is never opened. Filling from it must throw out
    // of prepare and leave the grid empty.
    DataSet none(nullptr, QString());
    TableReport report;
    report.beforePrint = [&](ReportObject& object) {
        if (auto* grid = dynamic_cast<CrossTab*>(&object))
            fillFromTable(*grid, none);
    };
    try {
        report.prepare();
        QFAIL("a closed table was listed");
    } catch (const DataError& e) {
        QCOMPARE(e.text(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    QVERIFY(report.grid().isEmpty());
    QCOMPARE(report.grid().rowCount(), 0);
}

// The first record still holds an unposted edit when the grid is filled. fillFromTable must post
// it, so the grid shows the changed nickname. The cursor must then rest on the last record, index
// 2, at eof, in Browse state.
void TestTableReport::walkStoresThePendingChangeAndEndsOnTheLast() {
    for (int n = 1; n <= 3; ++n)
        addPerson(*people_, n);
    people_->first();
    people_->edit();
    people_->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("Changed"));
    int moves = 0;
    // Connected after the records are added, so only moves made while the grid is filled are
    // counted.
    connect(people_.get(), &DataSet::recordMoved, this, [&] { ++moves; });

    CrossTab grid(QStringLiteral("Cross1"));
    fillFromTable(grid, *people_);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.cell(0, static_cast<int>(grid.columns().indexOf(QStringLiteral("Nickname")))),
             QStringLiteral("Changed"));
    QCOMPARE(people_->state(), DataSet::State::Browse);
    QCOMPARE(people_->recordIndex(), 2);
    QVERIFY(people_->eof());
    QVERIFY2(moves <= 2, "bound controls follow the first move and the end, not every step");

    // A second DataSet over the same table reads the value from storage, not from the first set's
    // buffer. Its current record right after opening must be the edited first one.
    DataSet stored(db_.get(), QStringLiteral("People"), schema::people());
    stored.open();
    QCOMPARE(stored.fieldByName(QStringLiteral("Nickname")).asString(), QStringLiteral("Changed"));
}

// A second prepare rebuilds the grid rather than adding to it: after one more person there are
// exactly 2 rows. The page count, and the PDF's page count, must not change.
void TestTableReport::preparedTwiceStartsAfresh() {
    addPerson(*people_, 1);
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    const int pages = report.pageCount();
    addPerson(*people_, 2);
    report.prepare();
    QCOMPARE(report.grid().rowCount(), 2);
    QCOMPARE(report.pageCount(), pages);
    QCOMPARE(pdfPages(pdf(report)).size(), pages);
}

// find ignores case, so MAIL090 finds mail090, and it gives an empty result on no match. Given an
// earlier hit, it searches on from there. Person 90 appears once, so a second search finds
// nothing. The heading repeats on later bands, so searching on from its page-0 hit finds it on a
// later page.
void TestTableReport::findsTextPageByPage() {
    for (int n = 1; n <= 90; ++n)
        addPerson(*people_, n);
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    QVERIFY(!report.find(QStringLiteral("nobody")));
    const auto first = report.find(QStringLiteral("MAIL090"));
    QVERIFY(first);
    QVERIFY(first->page > 0);
    QVERIFY(first->rect.isValid());
    QVERIFY(!report.find(QStringLiteral("MAIL090"), first));
    const auto heading = report.find(QStringLiteral("Email Address"));
    QCOMPARE(heading->page, 0);
    const auto again = report.find(QStringLiteral("Email Address"), heading);
    QVERIFY(again);
    QVERIFY(again->page > 0);
}

void TestTableReport::savedReportReadsBack() {
    for (int n = 1; n <= 50; ++n)
        addPerson(*people_, n);
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    // Set after prepare, so the saved file must carry the layout as changed.
    report.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                     QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
    const QString path = dir_.filePath(QStringLiteral("people.hlreport"));
    saveReport(report, path);

    TableReport read;
    // Reading into a new report must give back the columns, all 50 rows, the paper, orientation
    // and margins, and the same page count. The first and last rows are compared cell by cell.
    openReport(read, path);
    QCOMPARE(read.grid().columns(), report.grid().columns());
    QCOMPARE(read.grid().rowCount(), 50);
    for (int r : {0, 49})
        for (int c = 0; c < read.grid().columns().size(); ++c)
            QCOMPARE(read.grid().cell(r, c), report.grid().cell(r, c));
    QVERIFY(read.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(read.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(read.pageLayout().margins(), QMarginsF(15, 12, 15, 12));
    QCOMPARE(read.pageCount(), report.pageCount());
}

// Each row is a file openReport must refuse: not JSON at all, JSON without the expected format
// marker, a row with more cells than columns, a number where text is expected, and side margins of
// 150 each. Those margins total 300, more than the 210 width.
void TestTableReport::notASavedReport_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("%PDF-1.4 something else");
    QTest::newRow("another JSON file") << QByteArray(R"({"columns": ["A"], "rows": []})");
    QTest::newRow("a row longer than the columns")
        << QByteArray(R"({"format": "Hearthledger table report", "version": 1,
            "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]},
            "columns": ["A"], "rows": [["1", "2"]]})");
    QTest::newRow("a number for a text")
        << QByteArray(R"({"format": "Hearthledger table report", "version": 1,
            "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]},
            "columns": ["A"], "rows": [[1]]})");
    QTest::newRow("margins wider than the paper")
        << QByteArray(R"({"format": "Hearthledger table report", "version": 1,
            "page": {"width": 210, "height": 297, "margins": [150, 10, 150, 10]},
            "columns": ["A"], "rows": []})");
}

void TestTableReport::notASavedReport() {
    QFETCH(QByteArray, content);
    const QString path = dir_.filePath(QStringLiteral("bad.hlreport"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // The report gets one cell and is laid out to one page first. The checks after the failure
    // then show that a refused file leaves the grid and page count untouched.
    TableReport report;
    report.grid().addValue(0, QStringLiteral("Kept"), QStringLiteral("value"));
    report.layOut();
    try {
        openReport(report, path);
        QFAIL("read as a report");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(QStringLiteral("is not a saved Hearthledger report")),
                 qPrintable(e.text()));
    }
    QCOMPARE(report.grid().columns(), QStringList{"Kept"});
    QCOMPARE(report.pageCount(), 1);
}

// Writing into a missing folder must throw FileError naming the path, and must leave no file
// behind.
void TestTableReport::pdfThatCannotBeWritten() {
    TableReport report;
    const QString path = dir_.filePath(QStringLiteral("no-such-folder/report.pdf"));
    try {
        report.exportPdf(path);
        QFAIL("written into a missing folder");
    } catch (const FileError& e) {
        QVERIFY(e.text().contains(path));
    }
    QVERIFY(!QFile::exists(path));
}

using WriteReport = std::function<void(const TableReport&, const QString&)>;
// Registered as a metatype so a write function can be a data column. The same permission check
// then runs for both the saved report and the PDF.
Q_DECLARE_METATYPE(WriteReport)

void TestTableReport::writtenFilesAreOwnerOnly_data() {
    QTest::addColumn<WriteReport>("write");
    QTest::newRow("saved report") << WriteReport(
        [](const TableReport& r, const QString& path) { saveReport(r, path); });
    QTest::newRow("PDF") << WriteReport(
        [](const TableReport& r, const QString& path) { r.exportPdf(path); });
}

// The files hold the records in clear, so no other account may read them, whatever the umask
// and whatever the mode of the file they replace.
void TestTableReport::writtenFilesAreOwnerOnly() {
    QFETCH(WriteReport, write);
    addPerson(*people_, 1);
    TableReport report;
    fillFromPeople(report);
    report.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.out"));
    {
        // A three-byte file with mode 0644 is put at the target, and the umask is set to 022. A
        // result of 0600 can then come from neither the old file nor the mask.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    const mode_t previous = ::umask(022);
    // The umask is restored straight after writing, so the rest of the run keeps the process's own
    // mask.
    write(report, path);
    ::umask(previous);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    // More than three bytes shows the old content was replaced. The folder must hold only the
    // target, with no temporary or hidden file left behind.
    QVERIFY(st.st_size > 3);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("people.out")});
}

QTEST_MAIN(TestTableReport)
#include "tst_tablereport.moc"
