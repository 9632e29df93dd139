/*
 * Tests for the table editing commands on a 3 x 3 table of the letters a to i placed after a line
 * of text. Each data row selects a range of cells with over(), runs a command stored as a
 * std::function, and compares the table against an expected string built by shape(). It then
 * writes the page with pageBodyText, reads it into a new document with readPageBody and compares
 * again, so every change must also survive storage. Other tests cover table insertion, commands
 * used outside a table, cell selection, undo and stored table settings.
 */
#include "diary/PageBody.h"
#include "diary/StyleTable.h"
#include "diary/commands/TableEditing.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include <functional>

using namespace hl;
using Command = std::function<bool(QTextCursor&)>;
// Registering the std::function type lets a command be a QTest data column.
Q_DECLARE_METATYPE(Command)

namespace {

// Every table of the document, cell by cell: its place and span, vertical alignment, border
// sides, background and text.
QString shape(const QTextDocument& document) {
    QString out;
    // Only direct child frames of the root frame are examined; a document without a table gives
    // "none".
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        // The output is "rows x columns", then for each cell its row,column; a [rows x columns]
        // span when larger than one cell; v and the vertical alignment as an int when not normal;
        // b and the side mask when not every side has a border; the background colour name; and
        // the quoted text.
        out += QStringLiteral("%1x%2").arg(table->rows()).arg(table->columns());
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the spanning cell for every position it covers, and its row and
                // column then differ from (r, c), so a merged cell is written once, at its
                // top-left corner.
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                out += QStringLiteral(" %1,%2").arg(r).arg(c);
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    out += QStringLiteral("[%1x%2]").arg(cell.rowSpan()).arg(cell.columnSpan());
                if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
                    out += QStringLiteral("v%1").arg(int(f.verticalAlignment()));
                // A side counts as bordered when its width is above zero; a fully bordered cell
                // adds nothing, so plain cells stay short in the expected strings.
                int sides = 0;
                if (f.topBorder() > 0)
                    sides |= TopSide;
                if (f.leftBorder() > 0)
                    sides |= LeftSide;
                if (f.bottomBorder() > 0)
                    sides |= BottomSide;
                if (f.rightBorder() > 0)
                    sides |= RightSide;
                if (sides != AllSides)
                    out += QStringLiteral("b%1").arg(sides);
                if (f.background().style() != Qt::NoBrush)
                    out += f.background().color().name();
                // An empty cell gives no selection and so no quotes; selectedText shows paragraph
                // breaks inside a cell as U+2029.
                QTextCursor text(cell.firstCursorPosition());
                text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                if (text.hasSelection())
                    out += QLatin1Char('\'') + text.selectedText() + QLatin1Char('\'');
            }
        out += QLatin1Char(';');
    }
    return out.isEmpty() ? QStringLiteral("none") : out;
}

// A 3 x 3 table holding the letters a to i, after a line of text.
void fill(QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before"));
    QTextTable* table = insertTable(cursor, NewTable{3, 3});
    // Letter i goes to row i / 3 and column i % 3; for example, i = 5 puts 'f' at (1, 2).
    for (int i = 0; i < 9; ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(QString(QChar('a' + i)));
}

QTextTable* firstTable(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// The cursor over cells (row, column) to (lastRow, lastColumn) of the first table.
QTextCursor over(QTextDocument& document, int row, int column, int lastRow, int lastColumn) {
    QTextTable* table = firstTable(document);
    // For a single cell the cursor is a bare caret in it; otherwise the anchor stays in the first
    // cell and the position moves to the last cell, which QTextCursor reports as a rectangle of
    // selected cells.
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    if (lastRow != row || lastColumn != column)
        cursor.setPosition(table->cellAt(lastRow, lastColumn).firstPosition(),
                           QTextCursor::KeepAnchor);
    return cursor;
}

Command vertical(QTextCharFormat::VerticalAlignment alignment) {
    return [alignment](QTextCursor& c) { return setCellVerticalAlignment(c, alignment); };
}

} // namespace

class TestTableCommands : public QObject {
    Q_OBJECT
private slots:
    void commandAndRoundTrip_data();
    void commandAndRoundTrip();
    void insertTableMakesBorderedCells();
    void commandsOutsideATableDoNothing();
    void selections();
    void oneUndoStepEach();
    void settingsSurviveTheRoundTrip();
    void columnWidthsSurviveTheRoundTrip_data();
    void columnWidthsSurviveTheRoundTrip();
};

void TestTableCommands::commandAndRoundTrip_data() {
    QTest::addColumn<QList<int>>("cells"); // row, column, last row, last column
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("expected");

    const QString abc = QStringLiteral(" 0,0'a' 0,1'b' 0,2'c'");
    const QString def = QStringLiteral(" 1,0'd' 1,1'e' 1,2'f'");
    // This row shows the starting shape that every other row changes.
    QTest::newRow("untouched") << QList{0, 0, 0, 0} << Command([](QTextCursor&) { return true; })
                               << QStringLiteral("3x3 0,0'a' 0,1'b' 0,2'c' 1,0'd' 1,1'e' 1,2'f' "
                                                 "2,0'g' 2,1'h' 2,2'i';");
    // With false the new row goes above the caret's row, so 'd' to 'f' move down to row 2 and row
    // 1 is empty.
    QTest::newRow("row above")
        << QList{1, 1, 1, 1} << Command([](QTextCursor& c) { return insertRows(c, false); })
        << QStringLiteral("4x3 0,0'a' 0,1'b' 0,2'c' 1,0 1,1 1,2 2,0'd' 2,1'e' 2,2'f' 3,0'g' "
                          "3,1'h' 3,2'i';");
    // Two selected rows give two new rows, placed after the last selected row.
    QTest::newRow("two rows below two selected")
        << QList{0, 0, 1, 0} << Command([](QTextCursor& c) { return insertRows(c, true); })
        << QStringLiteral("5x3") + abc + def +
               QStringLiteral(" 2,0 2,1 2,2 3,0 3,1 3,2 4,0'g' 4,1'h' 4,2'i';");
    QTest::newRow("column left")
        << QList{0, 0, 0, 0} << Command([](QTextCursor& c) { return insertColumns(c, false); })
        << QStringLiteral("3x4 0,0 0,1'a' 0,2'b' 0,3'c' 1,0 1,1'd' 1,2'e' 1,3'f' 2,0 2,1'g' "
                          "2,2'h' 2,3'i';");
    // Columns 1 and 2 of row 2 are selected, so two empty columns follow column 2 in every row.
    QTest::newRow("two columns right")
        << QList{2, 1, 2, 2} << Command([](QTextCursor& c) { return insertColumns(c, true); })
        << QStringLiteral("3x5 0,0'a' 0,1'b' 0,2'c' 0,3 0,4 1,0'd' 1,1'e' 1,2'f' 1,3 1,4 2,0'g' "
                          "2,1'h' 2,2'i' 2,3 2,4;");
    // Rows 0 and 1 are deleted whole, even though only column 2 is selected.
    QTest::newRow("delete rows") << QList{0, 2, 1, 2} << Command(deleteRows)
                                 << QStringLiteral("1x3 0,0'g' 0,1'h' 0,2'i';");
    // Deleting every row removes the table, so shape reports "none".
    QTest::newRow("delete every row")
        << QList{0, 0, 2, 0} << Command(deleteRows) << QStringLiteral("none");
    QTest::newRow("delete column")
        << QList{1, 1, 1, 1} << Command(deleteColumns)
        << QStringLiteral("3x2 0,0'a' 0,1'c' 1,0'd' 1,1'f' 2,0'g' 2,1'i';");
    QTest::newRow("delete table") << QList{1, 1, 1, 1} << Command(deleteTable)
                                  << QStringLiteral("none");
    // The 2 x 2 merge keeps all four texts: the cells of a row are joined by a space, and the rows
    // are separated by a paragraph break.
    QTest::newRow("merge") << QList{0, 0, 1, 1} << Command(mergeCells)
                           << QStringLiteral(
                                  "3x3 0,0[2x2]'a b\u2029d e' 0,2'c' 1,2'f' 2,0'g' 2,1'h' "
                                  "2,2'i';");
    // Splitting cell (1, 1) into two columns adds a column; the cells above and below it in that
    // column now span two columns, and the new cell (1, 2) is empty.
    QTest::newRow("split into two columns")
        << QList{1, 1, 1, 1} << Command([](QTextCursor& c) { return splitCell(c, 1, 2); })
        << QStringLiteral("3x4 0,0'a' 0,1[1x2]'b' 0,3'c' 1,0'd' 1,1'e' 1,2 1,3'f' 2,0'g' "
                          "2,1[1x2]'h' 2,3'i';");
    // Splitting (0, 0) into two rows adds a row; the rest of row 0 now spans two rows, and the new
    // cell (1, 0) is empty.
    QTest::newRow("split into two rows")
        << QList{0, 0, 0, 0} << Command([](QTextCursor& c) { return splitCell(c, 2, 1); })
        << QStringLiteral("4x3 0,0'a' 0,1[2x1]'b' 0,2[2x1]'c' 1,0 2,0'd' 2,1'e' 2,2'f' 3,0'g' "
                          "3,1'h' 3,2'i';");
    // A split into exactly the merged size removes the span; the joined text stays in the top-left
    // cell and the other three cells are empty.
    QTest::newRow("merged cell split back")
        << QList{0, 0, 1, 1}
        << Command([](QTextCursor& c) { return mergeCells(c) && splitCell(c, 2, 2); })
        << QStringLiteral("3x3 0,0'a b\u2029d e' 0,1 0,2'c' 1,0 1,1 1,2'f' 2,0'g' "
                          "2,1'h' 2,2'i';");
    // The number after v is the QTextCharFormat vertical alignment value as an int.
    QTest::newRow("middle") << QList{2, 0, 2, 1} << Command(vertical(QTextCharFormat::AlignMiddle))
                            << QStringLiteral("3x3") + abc + def +
                                   QStringLiteral(" 2,0v3'g' 2,1v3'h' 2,2'i';");
    QTest::newRow("top") << QList{2, 2, 2, 2} << Command(vertical(QTextCharFormat::AlignTop))
                         << QStringLiteral("3x3") + abc + def +
                                QStringLiteral(" 2,0'g' 2,1'h' 2,2v4'i';");
    // Going back to AlignNormal leaves no mark, so the cell shows as never changed.
    QTest::newRow("bottom, then default") << QList{2, 2, 2, 2} << Command([](QTextCursor& c) {
        return setCellVerticalAlignment(c, QTextCharFormat::AlignBottom) &&
               setCellVerticalAlignment(c, QTextCharFormat::AlignNormal);
    }) << QStringLiteral("3x3") + abc + def + QStringLiteral(" 2,0'g' 2,1'h' 2,2'i';");
    QTest::newRow("bottom") << QList{2, 2, 2, 2} << Command(vertical(QTextCharFormat::AlignBottom))
                            << QStringLiteral("3x3") + abc + def +
                                   QStringLiteral(" 2,0'g' 2,1'h' 2,2v5'i';");
    // Turning the left side off on two selected cells changes those two only.
    QTest::newRow("left border off") << QList{2, 0, 2, 1} << Command([](QTextCursor& c) {
        return toggleCellBorders(c, LeftSide);
    }) << QStringLiteral("3x3") + abc + def + QStringLiteral(" 2,0b13'g' 2,1b13'h' 2,2'i';");
    QTest::newRow("no borders, then top and bottom")
        << QList{2, 2, 2, 2} << Command([](QTextCursor& c) {
               // Every side is cleared, then top and bottom are toggled back on, which leaves
               // exactly those two sides.
               return setCellBorders(c, AllSides, false) && toggleCellBorders(c, TopSide) &&
                      toggleCellBorders(c, BottomSide);
           })
        << QStringLiteral("3x3") + abc + def + QStringLiteral(" 2,0'g' 2,1'h' 2,2b5'i';");
    QTest::newRow("right off, then all") << QList{2, 2, 2, 2} << Command([](QTextCursor& c) {
        // Setting every side again restores a plain cell, even though a side was off before.
        return toggleCellBorders(c, RightSide) && setCellBorders(c, AllSides, true);
    }) << QStringLiteral("3x3") + abc + def + QStringLiteral(" 2,0'g' 2,1'h' 2,2'i';");
    QTest::newRow("fill") << QList{0, 1, 0, 2} << Command([](QTextCursor& c) {
        // Only the two selected cells get the fill; QColor::name gives the lower-case #rrggbb
        // written by shape.
        return setCellBackground(c, QColor(0xff, 0xee, 0));
    })
                          << QStringLiteral("3x3 0,0'a' 0,1#ffee00'b' 0,2#ffee00'c'") + def +
                                 QStringLiteral(" 2,0'g' 2,1'h' 2,2'i';");
}

void TestTableCommands::commandAndRoundTrip() {
    QFETCH(QList<int>, cells);
    QFETCH(Command, command);
    QFETCH(QString, expected);

    StyleTable styles;
    QTextDocument document;
    fill(document);
    // cells holds row, column, last row and last column, in that order.
    QTextCursor cursor = over(document, cells[0], cells[1], cells[2], cells[3]);
    QVERIFY(command(cursor));
    QCOMPARE(shape(document), expected);

    QTextDocument stored;
    // The page is written with the style table and read into a second document; the shape must
    // come back unchanged, and so must the text before the table.
    readPageBody(pageBodyText(document, styles), stored, styles);
    QCOMPARE(shape(stored), expected);
    QVERIFY(stored.toPlainText().startsWith(QStringLiteral("before")));
}

void TestTableCommands::insertTableMakesBorderedCells() {
    QTextDocument document;
    QTextCursor cursor(&document);
    // The third field is the column width, read back as four fixed widths of 80.
    QTextTable* table = insertTable(cursor, NewTable{2, 4, 80});
    QVERIFY(table);
    QCOMPARE(shape(document), QStringLiteral("2x4 0,0 0,1 0,2 0,3 1,0 1,1 1,2 1,3;"));
    QCOMPARE(table->format().columnWidthConstraints(),
             QList<QTextLength>(4, QTextLength(QTextLength::FixedLength, 80)));
    // The cursor is left in the new table, in its first row.
    QCOMPARE(cursor.currentTable(), table);
    QCOMPARE(table->cellAt(cursor).row(), 0);
    // A table with zero rows is refused, and a null pointer is returned.
    QVERIFY(!insertTable(cursor, NewTable{0, 2}));
}

void TestTableCommands::commandsOutsideATableDoNothing() {
    QTextDocument document;
    fill(document);
    // The caret sits in "before", outside the table, so every command must return false.
    QTextCursor cursor(&document); // in "before"
    const QString before = shape(document);
    for (const Command& command :
         {Command([](QTextCursor& c) { return insertRows(c, true); }),
          Command([](QTextCursor& c) { return insertColumns(c, true); }), Command(deleteRows),
          Command(deleteColumns), Command(deleteTable), Command(mergeCells),
          Command([](QTextCursor& c) { return splitCell(c, 2, 2); }), Command(selectRows),
          Command(selectTable), Command(vertical(QTextCharFormat::AlignTop)),
          Command([](QTextCursor& c) { return setCellBorders(c, AllSides, false); })})
        QVERIFY(!command(cursor));
    QCOMPARE(shape(document), before);
    // One cell is no merge; a single cell split into one is nothing.
    QTextCursor one = over(document, 1, 1, 1, 1);
    // Merging a single cell and splitting a cell into one also return false and leave the shape as
    // it was.
    QVERIFY(!mergeCells(one));
    QVERIFY(!splitCell(one, 1, 1));
    QCOMPARE(shape(document), before);
}

void TestTableCommands::selections() {
    QTextDocument document;
    fill(document);
    const auto selected = [](const QTextCursor& c) {
        // The -1 and 0 defaults remain when the cursor has no cell selection.
        int row = -1, rows = 0, column = -1, columns = 0;
        c.selectedTableCells(&row, &rows, &column, &columns);
        return QList{row, rows, column, columns};
    };
    QTextCursor cursor = over(document, 1, 1, 1, 1);
    // From a single cell, selectRows covers the whole row: row 1, one row, starting at column 0,
    // three columns.
    QVERIFY(selectRows(cursor));
    QCOMPARE(selected(cursor), (QList{1, 1, 0, 3}));
    cursor = over(document, 0, 2, 1, 2);
    // Rows 0 and 1 of column 2 grow to the full column; selectTable then covers all nine cells.
    QVERIFY(selectColumns(cursor));
    QCOMPARE(selected(cursor), (QList{0, 3, 2, 1}));
    QVERIFY(selectTable(cursor));
    QCOMPARE(selected(cursor), (QList{0, 3, 0, 3}));
    cursor = over(document, 2, 1, 2, 1);
    // selectCell selects the text of its cell, here only "h".
    QVERIFY(selectCell(cursor));
    QCOMPARE(cursor.selectedText(), QStringLiteral("h"));
}

void TestTableCommands::oneUndoStepEach() {
    QTextDocument document;
    fill(document);
    const QString before = shape(document);
    QTextCursor cursor = over(document, 0, 0, 1, 1);
    // Splitting the 2 x 2 selection into 3 x 3 changes many cells, but one undo restores the whole
    // table, so the command counts as one undo step.
    QVERIFY(splitCell(cursor, 3, 3));
    QVERIFY(shape(document) != before);
    document.undo();
    QCOMPARE(shape(document), before);
}

void TestTableCommands::settingsSurviveTheRoundTrip() {
    StyleTable styles;
    QTextDocument document;
    fill(document);
    QTextCursor cursor = over(document, 0, 0, 0, 0);
    // The fields, in order, are the cell padding, the left indent and the column width, as the
    // read-back checks show.
    QVERIFY(setTableSettings(cursor, TableSettings{5, 20, 120}));
    QTextDocument stored;
    readPageBody(pageBodyText(document, styles), stored, styles);
    const TableSettings read = tableSettings(*firstTable(stored));
    QCOMPARE(read.cellPadding, 5.0);
    QCOMPARE(read.leftIndent, 20.0);
    QCOMPARE(read.columnWidth, 120.0);
}

void TestTableCommands::columnWidthsSurviveTheRoundTrip_data() {
    QTest::addColumn<double>("columnWidth"); // as asked for the new table; 0: automatic
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    // A width of 0 gives percentage widths; three columns share the text width at 100 / 3, about
    // 33.33 each.
    QTest::newRow("automatic: shares of the text width")
        << 0.0 << int(QTextLength::PercentageLength) << 100.0 / 3;
    QTest::newRow("fixed") << 80.0 << int(QTextLength::FixedLength) << 80.0;
}

// A table that spans the page must still span it when the page is read again, however wide
// the window that shows it.
void TestTableCommands::columnWidthsSurviveTheRoundTrip() {
    QFETCH(double, columnWidth);
    QFETCH(int, kind);
    QFETCH(double, value);
    StyleTable styles;
    QTextDocument document;
    QTextCursor cursor(&document);
    // The table has 3 columns, which matches the count of widths checked below.
    insertTable(cursor, NewTable{2, 3, columnWidth});
    QTextDocument stored;
    readPageBody(pageBodyText(document, styles), stored, styles);
    const QList<QTextLength> widths = firstTable(stored)->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    for (const QTextLength& width : widths) {
        QCOMPARE(int(width.type()), kind);
        // The values may differ by up to 0.1 after the round trip; on failure the message shows
        // the value that was read.
        QVERIFY2(std::abs(width.rawValue() - value) < 0.1,
                 qPrintable(QString::number(width.rawValue())));
    }
}

QTEST_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
