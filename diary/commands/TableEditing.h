#pragma once

#include <QTextCharFormat>

class QTextCursor;
class QTextTable;

namespace hl {

// What the editor's table commands do to a document, without a window. Each acts on the table
// the cursor is in (the innermost one), is one undo step, and leaves the cursor where the user
// goes on: false and nothing changed when there is no table or the step makes no sense.

// The settings of a new table. A column width of 0 shares the text width evenly.
struct NewTable {
    int rows = 2;
    int columns = 2;
    double columnWidth = 0; // pixels
    double cellPadding = 2; // pixels
};

// A new table with single black borders round every cell, the caret in its first cell.
QTextTable* insertTable(QTextCursor& cursor, const NewTable& settings);

// The innermost table at the cursor, or null.
QTextTable* tableAt(const QTextCursor& cursor);

// The rectangle of cells the cursor selects, or its caret's cell.
struct CellRange {
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
};
CellRange cellRange(const QTextCursor& cursor, QTextTable* table);

// As many rows (columns) as the selection spans, above or below (left or right of) it.
bool insertRows(QTextCursor& cursor, bool below);
bool insertColumns(QTextCursor& cursor, bool right);
// Removing every row or column removes the table.
bool deleteRows(QTextCursor& cursor);
bool deleteColumns(QTextCursor& cursor);
bool deleteTable(QTextCursor& cursor);
bool mergeCells(QTextCursor& cursor);
// The caret's cell becomes rows x columns cells, adding rows and columns to the table where
// the cell spans fewer; the other cells of those rows and columns widen to cover them.
bool splitCell(QTextCursor& cursor, int rows, int columns);

// Selections: the whole rows or columns of the selection, the caret's cell, the whole table.
bool selectRows(QTextCursor& cursor);
bool selectColumns(QTextCursor& cursor);
bool selectCell(QTextCursor& cursor);
bool selectTable(QTextCursor& cursor);

// AlignNormal is the default vertical alignment.
bool setCellVerticalAlignment(QTextCursor& cursor, QTextCharFormat::VerticalAlignment alignment);
bool hasCellVerticalAlignment(const QTextCursor& cursor,
                              QTextCharFormat::VerticalAlignment alignment);

// Cell border sides, as flags.
enum CellSide { TopSide = 1, LeftSide = 2, BottomSide = 4, RightSide = 8, AllSides = 15 };
// Turns the sides on for every selected cell, or off when each already has all of them.
bool toggleCellBorders(QTextCursor& cursor, int sides);
// Every side of every selected cell on (or off).
bool setCellBorders(QTextCursor& cursor, int sides, bool on);
// Whether the caret's cell has a border on each of these sides.
bool hasCellBorders(const QTextCursor& cursor, int sides);

// The background of the selected cells; an invalid colour clears it.
bool setCellBackground(QTextCursor& cursor, const QColor& color);

// The table's settings the properties dialog shows.
struct TableSettings {
    double cellPadding = 0; // pixels
    double leftIndent = 0;  // pixels
    double columnWidth = 0; // pixels; 0: the text width shared evenly
};
TableSettings tableSettings(const QTextTable& table);
// Column widths are left as they are unless `widths` is set.
bool setTableSettings(QTextCursor& cursor, const TableSettings& settings, bool widths = true);

} // namespace hl
