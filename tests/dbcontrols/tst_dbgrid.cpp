/*
 * Tests DBGrid, a table view bound to a data source. Each test builds a TableFixture (a "People"
 * data set, its source, stored rows and recorded prompts), attaches a grid and sometimes a DBEdit
 * on the same source. It then drives the grid through its model, its view or simulated keys and
 * clicks, and checks both what the grid shows and what the data set and the stored table hold. The
 * helpers read a cell's display text, type into a cell editor like a user, and click a row.
 */
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBGrid.h"
#include "tests/dbcontrols/Fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace hl;
using hl::test::TableFixture;

namespace {

// The tests read each entry as field, header, width and bold flag, with an empty header showing
// the field name; columnsAndPlaceholders expects "ID" over People ID, width 30 there and a bold
// First Name.
const QList<GridColumn> kPeopleColumns{
    {QStringLiteral("People ID"), QStringLiteral("ID"), 30, false},
    {QStringLiteral("Title"), {}, 25, false},
    {QStringLiteral("First Name"), {}, 60, true},
    {QStringLiteral("Notes"), {}, 0, false},
    {QStringLiteral("Photograph"), {}, 0, false},
};

// Reads the display role through the model, so placeholders such as "(MEMO)" are compared exactly
// as the grid shows them.
QString cell(const DBGrid& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}

// Opens the cell's editor, replaces its text and commits it with Enter, as a user does.
void editCell(DBGrid& grid, int row, int column, const QString& text) {
    const QModelIndex index = grid.model()->index(row, column);
    grid.setCurrentIndex(index);
    grid.edit(index);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Selecting all first makes the typed text replace the old value instead of being appended to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits Enter through a queued call, and is deleted later.
    QCoreApplication::processEvents();
    // Deleting the editor now keeps a later editCell call from finding this stale QLineEdit under
    // the viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickRow(DBGrid& grid, int row) {
    // Clicks the First Name cell's centre; the tests that click resize the grid first so the row
    // has an on-screen rect.
    const QRect rect = grid.visualRect(grid.model()->index(row, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestDBGrid : public QObject {
    Q_OBJECT
private slots:
    // Only the first record gets a memo and blob, so row 0 shows the uppercase placeholders and
    // the empty row 1 the lowercase ones.
    void columnsAndPlaceholders() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        f.dataSet.fieldByName(QStringLiteral("Notes")).setAsString(QStringLiteral("long story"));
        f.dataSet.fieldByName(QStringLiteral("Photograph")).loadFromBytes(QByteArray(100, 'x'));
        f.dataSet.post();
        DBGrid grid(&f.source);
        grid.setColumns(kPeopleColumns);
        // Widths are kept when the data set reads its records again.
        f.dataSet.refresh();

        QStringList titles;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            titles.append(grid.model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{"ID", "Title", "First Name", "Notes", "Photograph"}));
        QCOMPARE(grid.columnWidth(0), 30);
        QCOMPARE(grid.columnWidth(2), 60);
        QVERIFY(grid.model()->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
        // Columns not marked bold return no font, leaving the view's default.
        QVERIFY(!grid.model()->index(0, 1).data(Qt::FontRole).isValid());

        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("Ann"));
        QCOMPARE(cell(grid, 0, 3), QStringLiteral("(MEMO)"));
        QCOMPARE(cell(grid, 0, 4), QStringLiteral("(BLOB)"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("(memo)"));
        QCOMPARE(cell(grid, 1, 4), QStringLiteral("(blob)"));
        QCOMPARE(grid.accessibleName(), QStringLiteral("People"));

        // Closing the data set empties the model rather than keeping stale rows.
        f.dataSet.close();
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    // Without setColumns the grid has no columns until the data set opens, then one per field.
    void allColumnsWhenNoneGiven() {
        TableFixture f(QStringLiteral("Household Inventory"));
        DBGrid grid(&f.source);
        QCOMPARE(grid.model()->columnCount(), 0);
        f.dataSet.open();
        QCOMPARE(grid.model()->columnCount(), static_cast<int>(f.dataSet.fields().size()));
        // Header text is compared exactly as the field is named.
        QCOMPARE(grid.model()->headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("Mode lNumber"));
    }

    // Moving the data set selects the grid row, and clicking a row moves the data set and the
    // bound DBEdit.
    void currentRowFollowsBothWays() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"),
               {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
        DBGrid grid(&f.source);
        grid.setColumns(kPeopleColumns);
        grid.resize(400, 200);
        DBEdit edit(&f.source, QStringLiteral("First Name"));
        QCOMPARE(grid.currentIndex().row(), 0);

        f.dataSet.last();
        QCOMPARE(grid.currentIndex().row(), 2);
        clickRow(grid, 1);
        QCOMPARE(f.dataSet.recordIndex(), 1);
        QCOMPARE(edit.text(), QStringLiteral("Bob"));

        // The inserted row goes in at the current position, so row 1 stays current while the count
        // grows to 4; cancel removes it again.
        f.dataSet.insert();
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(grid.currentIndex().row(), 1);
        f.dataSet.cancel();
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(cell(grid, grid.currentIndex().row(), 2), edit.text());
    }

    void cellEditWrittenOnPost() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        DBGrid grid(&f.source);
        grid.setColumns(kPeopleColumns);
        grid.resize(400, 200);
        DBEdit edit(&f.source, QStringLiteral("First Name"));

        // A committed cell edit only puts the record into Edit; storage keeps "Bob" until post.
        editCell(grid, 1, 2, QStringLiteral("Bea"));
        QCOMPARE(f.dataSet.recordIndex(), 1);
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        QCOMPARE(edit.text(), QStringLiteral("Bea"));
        QCOMPARE(f.stored(QStringLiteral("First Name"), 1), QStringLiteral("Bob"));

        // What is typed in a bound edit shows in the grid once the user leaves the edit.
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("Beatrix"));
        // Emitted by hand because the edit never had focus to lose.
        emit edit.editingFinished();
        QCOMPARE(cell(grid, 1, 2), QStringLiteral("Beatrix"));

        f.dataSet.post();
        QCOMPARE(f.stored(QStringLiteral("First Name"), 1), QStringLiteral("Beatrix"));
        // After post the ID column still shows the posted record's key.
        QCOMPARE(cell(grid, 1, 0), f.dataSet.fieldByName(QStringLiteral("People ID")).asString());
    }

    // Auto-increment, memo and binary columns refuse editing; only the plain text column accepts
    // it.
    void readOnlyCells_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editable");
        QTest::newRow("auto-increment") << 0 << false;
        QTest::newRow("text") << 1 << true;
        QTest::newRow("memo") << 3 << false;
        QTest::newRow("binary") << 4 << false;
    }

    void readOnlyCells() {
        QFETCH(int, column);
        QFETCH(bool, editable);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann")});
        DBGrid grid(&f.source);
        grid.setColumns(kPeopleColumns);
        const QModelIndex index = grid.model()->index(0, column);
        QCOMPARE(grid.model()->flags(index).testFlag(Qt::ItemIsEditable), editable);
        QCOMPARE(grid.model()->setData(index, QStringLiteral("x")), editable);
        // A refused setData must also leave the data set out of Edit.
        QCOMPARE(f.dataSet.isEditing(), editable);
    }

    // Leaving a record the data layer refuses to post keeps the grid on that record.
    void refusedPostKeepsTheRow() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        DBGrid grid(&f.source);
        grid.setColumns(kPeopleColumns);
        grid.resize(400, 200);

        editCell(grid, 0, 1, QStringLiteral("Doctor"));
        // Clicking another row tries to post "Doctor"; the refusal is shown once, naming Title,
        // and the grid returns to row 0.
        clickRow(grid, 1);

        const QStringList errors = f.prompts->texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("Title")), qPrintable(errors.first()));
        QCOMPARE(f.dataSet.recordIndex(), 0);
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("Doctor"));
        // Nothing reached storage, and the record keeps its unposted value.
        QCOMPARE(f.stored(QStringLiteral("Title"), 0), QString());

        // With an accepted value, leaving the row posts it and the move goes through.
        editCell(grid, 0, 1, QStringLiteral("Dr."));
        clickRow(grid, 1);
        QCOMPARE(f.dataSet.recordIndex(), 1);
        QCOMPARE(f.stored(QStringLiteral("Title"), 0), QStringLiteral("Dr."));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
