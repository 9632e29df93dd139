/*
 * Carries out the editor's table commands on a QTextDocument through a cursor. Public functions
 * find the cursor's table with tableAt and its selected rectangle with cellRange. They then wrap
 * the edit in step so it is a single undo block, and leave the cursor in a cell where editing
 * continues. Row and column changes restore what Qt leaves unset: copyCellFormat gives new cells
 * their neighbour's format, and fitWidths keeps the column width constraints in step with the
 * column count. Borders live only on cell formats, as width, style and brush properties that
 * kSides names per side.
 */
#include "diary/commands/TableEditing.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <set>
#include <utility>

namespace hl {

namespace {

constexpr double kBorderWidth = 1;

// Runs an edit as one undo step.
template <typename Edit> bool step(QTextCursor& cursor, Edit edit) {
    cursor.beginEditBlock();
    // The block is closed whatever the edit returns, so a refused edit still ends its block.
    const bool done = edit();
    cursor.endEditBlock();
    return done;
}

// Each column gets 100 / columns percent: 3 columns give 33.33% each. For 0 columns the list is
// empty.
QList<QTextLength> evenWidths(int columns) {
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c)
        widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    return widths;
}

// A column count change keeps the widths' kind: fixed tables grow by their last width,
// shared ones stay shared.
void fitWidths(QTextTable* table, int at, int added) {
    // Called after the table has gained or lost its columns, so table->columns() already holds the
    // new count.
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    // A table with no width constraints stays unconstrained.
    if (widths.isEmpty())
        return;
    // Only the first width decides the kind. Shared widths are recomputed over the new count:
    // going from 3 to 4 columns gives 25% each.
    if (widths.front().type() == QTextLength::PercentageLength) {
        widths = evenWidths(table->columns());
    } else if (added > 0) {
        // The width left of the insertion point is copied, clamped into the list; inserting at 0
        // copies the first width.
        const QTextLength like = widths[std::clamp(at - 1, 0, int(widths.size()) - 1)];
        for (int i = 0; i < added; ++i)
            widths.insert(std::clamp(at, 0, int(widths.size())), like);
    } else {
        // Removes -added widths from `at`, capped at the list's end: with 4 widths, at 2 and added
        // -3, two are removed.
        widths.remove(std::clamp(at, 0, int(widths.size())),
                      std::min<qsizetype>(-added, widths.size() - at));
    }
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

// Every distinct cell of the range, each once.
QList<QTextTableCell> cellsIn(QTextTable* table, const CellRange& range) {
    // cellAt returns a merged cell for every position it covers, so it is deduplicated by its
    // top-left corner: a 2x2 merged cell is listed once.
    QList<QTextTableCell> cells;
    std::set<std::pair<int, int>> seen;
    for (int r = range.row; r < range.row + range.rows; ++r)
        for (int c = range.column; c < range.column + range.columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid() && seen.insert({cell.row(), cell.column()}).second)
                cells.append(cell);
        }
    return cells;
}

struct SideProperties {
    int side;
    int width;
    int style;
    int brush;
};
// The Qt format property ids for each CellSide flag, so setSides and cellHasSides can loop over
// the requested sides.
constexpr SideProperties kSides[] = {
    {TopSide, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush},
    {LeftSide, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush},
    {BottomSide, QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush},
    {RightSide, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush},
};

// A side counts only when its width property is above 0; an unset property reads as 0. With no
// sides requested the answer is true.
bool cellHasSides(const QTextTableCell& cell, int sides) {
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    for (const SideProperties& s : kSides)
        if ((sides & s.side) && format.doubleProperty(s.width) <= 0)
            return false;
    return true;
}

// Turning a side on writes a 1 px solid black border. Turning it off clears all three properties,
// so no border property is left behind.
void setSides(QTextTableCell& cell, int sides, bool on) {
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    for (const SideProperties& s : kSides) {
        if (!(sides & s.side))
            continue;
        if (on) {
            format.setProperty(s.width, kBorderWidth);
            format.setProperty(s.style, QTextFrameFormat::BorderStyle_Solid);
            format.setProperty(s.brush, QBrush(Qt::black));
        } else {
            format.clearProperty(s.width);
            format.clearProperty(s.style);
            format.clearProperty(s.brush);
        }
    }
    cell.setFormat(format);
}

// A new cell looks like its neighbour: Qt gives cells added at the table's end no format.
void copyCellFormat(QTextTable* table, int row, int column, const QTextTableCell& from) {
    QTextTableCell cell = table->cellAt(row, column);
    // cellAt returns the covering cell when the position lies inside a span that starts elsewhere.
    // That cell's format is left alone.
    if (cell.row() != row || cell.column() != column)
        return;
    QTextTableCellFormat format = from.format().toTableCellFormat();
    // Spans are stored in the cell format, so they are cleared to keep the copy from resizing the
    // target cell.
    format.clearProperty(QTextFormat::TableCellRowSpan);
    format.clearProperty(QTextFormat::TableCellColumnSpan);
    cell.setFormat(format);
}

// Each cell of the range, through an edit of its format.
template <typename Edit> bool editCells(QTextCursor& cursor, Edit edit) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    // The range is taken before the edit block opens; with no table nothing is opened and the
    // result is false.
    const CellRange range = cellRange(cursor, table);
    return step(cursor, [&] {
        for (QTextTableCell cell : cellsIn(table, range))
            edit(cell);
        return true;
    });
}

void selectCells(QTextCursor& cursor, QTextTable* table, int row, int column, int lastRow,
                 int lastColumn) {
    const QTextTableCell first = table->cellAt(row, column);
    const QTextTableCell last = table->cellAt(lastRow, lastColumn);
    // A single cell is selected as its text from first to last position. Across cells, the anchor
    // in one cell and the position in another make Qt select the rectangle of cells.
    if (first == last) {
        cursor.setPosition(first.firstPosition());
        cursor.setPosition(first.lastPosition(), QTextCursor::KeepAnchor);
        return;
    }
    cursor.setPosition(first.firstPosition());
    cursor.setPosition(last.lastPosition(), QTextCursor::KeepAnchor);
}

// Widens the cells of the rows outside [row, row + rows) that end just before the `added` new
// columns at `end` over them. Cells reaching past `end` grew with the insertion already.
void coverNewColumns(QTextTable* table, int row, int rows, int end, int added) {
    // Example: splitting a one-column cell at column 1 into 3 columns inserts 2 columns at end =
    // 2. In another row, a cell at column 1 with span 1 ends at 2, so it is merged to span 2 + 2 -
    // 1 = 3 columns. The rows of the split cell are skipped because they are split afterwards.
    // `done` keeps a cell spanning several rows from being merged once per row.
    std::set<std::pair<int, int>> done;
    for (int r = 0; r < table->rows(); ++r) {
        if (r >= row && r < row + rows)
            continue;
        const QTextTableCell cell = table->cellAt(r, end - 1);
        if (cell.column() + cell.columnSpan() != end ||
            !done.insert({cell.row(), cell.column()}).second)
            continue;
        table->mergeCells(cell.row(), cell.column(), cell.rowSpan(), end + added - cell.column());
    }
}

// The same for the columns outside [column, column + columns) and `added` new rows at `end`.
void coverNewRows(QTextTable* table, int column, int columns, int end, int added) {
    // Mirrors coverNewColumns with rows and columns swapped; the split cell's own columns are
    // skipped.
    std::set<std::pair<int, int>> done;
    for (int c = 0; c < table->columns(); ++c) {
        if (c >= column && c < column + columns)
            continue;
        const QTextTableCell cell = table->cellAt(end - 1, c);
        if (cell.row() + cell.rowSpan() != end || !done.insert({cell.row(), cell.column()}).second)
            continue;
        table->mergeCells(cell.row(), cell.column(), end + added - cell.row(), cell.columnSpan());
    }
}

// Removes the whole table; the caret goes where it stood.
bool removeWholeTable(QTextCursor& cursor, QTextTable* table) {
    // The position just before the table's first cell, taken before the table is removed.
    const int position = table->firstPosition() - 1;
    // Removing every row removes the table itself.
    table->removeRows(0, table->rows());
    // The document is shorter now, so the position is clamped to its last valid character.
    cursor.setPosition(std::min(position, cursor.document()->characterCount() - 1));
    return true;
}

} // namespace

QTextTable* insertTable(QTextCursor& cursor, const NewTable& settings) {
    // Bad sizes return null before any edit block is opened.
    if (settings.rows < 1 || settings.columns < 1)
        return nullptr;
    QTextTable* table = nullptr;
    step(cursor, [&] {
        QTextTableFormat format;
        // No table border and no spacing, so the only lines drawn are the per-cell borders
        // setSides adds below.
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(settings.cellPadding);
        // A positive width fixes every column at that many pixels; otherwise each gets an even
        // percentage.
        if (settings.columnWidth > 0)
            format.setColumnWidthConstraints(QList<QTextLength>(
                settings.columns, QTextLength(QTextLength::FixedLength, settings.columnWidth)));
        else
            format.setColumnWidthConstraints(evenWidths(settings.columns));
        table = cursor.insertTable(settings.rows, settings.columns, format);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                setSides(cell, AllSides, true);
            }
        // The cursor is replaced so the caret ends in the first cell rather than where insertTable
        // left it.
        cursor = table->cellAt(0, 0).firstCursorPosition();
        return true;
    });
    return table;
}

QTextTable* tableAt(const QTextCursor& cursor) {
    return cursor.currentTable();
}

CellRange cellRange(const QTextCursor& cursor, QTextTable* table) {
    CellRange range;
    // A selection across cells already has a rectangle, which Qt reports directly.
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(&range.row, &range.rows, &range.column, &range.columns);
        return range;
    }
    // A selection inside one table: from the cell of one end to the cell of the other.
    QTextTableCell a = table->cellAt(cursor.selectionStart());
    QTextTableCell b = table->cellAt(cursor.selectionEnd());
    if (!a.isValid())
        a = table->cellAt(cursor);
    if (!b.isValid())
        b = a;
    range.row = std::min(a.row(), b.row());
    range.column = std::min(a.column(), b.column());
    // Spans are included. With a at (1,0) spanning 2 rows and b at (0,1), the result is row 0 with
    // max(3, 1) - 0 = 3 rows. Without a selection it is the caret's cell with its spans.
    range.rows = std::max(a.row() + a.rowSpan(), b.row() + b.rowSpan()) - range.row;
    range.columns =
        std::max(a.column() + a.columnSpan(), b.column() + b.columnSpan()) - range.column;
    return range;
}

bool insertRows(QTextCursor& cursor, bool below) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    return step(cursor, [&] {
        // With rows 1 to 2 selected (row 1, rows 2), below inserts at 3 and above at 1.
        const int at = below ? range.row + range.rows : range.row;
        table->insertRows(at, range.rows);
        // The pattern row: the last selected row (at - 1) when inserting below, or the first
        // selected row after it has shifted down to at + rows when inserting above.
        const int like = below ? at - 1 : at + range.rows;
        for (int r = at; r < at + range.rows; ++r)
            for (int c = 0; c < table->columns(); ++c)
                copyCellFormat(table, r, c, table->cellAt(like, c));
        cursor = table->cellAt(at, range.column).firstCursorPosition();
        return true;
    });
}

bool insertColumns(QTextCursor& cursor, bool right) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    return step(cursor, [&] {
        // Same arithmetic as insertRows, applied to columns.
        const int at = right ? range.column + range.columns : range.column;
        table->insertColumns(at, range.columns);
        const int like = right ? at - 1 : at + range.columns;
        for (int r = 0; r < table->rows(); ++r)
            for (int c = at; c < at + range.columns; ++c)
                copyCellFormat(table, r, c, table->cellAt(r, like));
        // Must follow insertColumns, because fitWidths reads the new column count.
        fitWidths(table, at, range.columns);
        cursor = table->cellAt(range.row, at).firstCursorPosition();
        return true;
    });
}

bool deleteRows(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    return step(cursor, [&] {
        // Deleting every row removes the whole table instead.
        if (range.rows >= table->rows())
            return removeWholeTable(cursor, table);
        table->removeRows(range.row, range.rows);
        // The caret goes to the row that took the deleted rows' place, or to the last row when the
        // deletion reached the bottom.
        cursor = table->cellAt(std::min(range.row, table->rows() - 1), range.column)
                     .firstCursorPosition();
        return true;
    });
}

bool deleteColumns(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    return step(cursor, [&] {
        if (range.columns >= table->columns())
            return removeWholeTable(cursor, table);
        table->removeColumns(range.column, range.columns);
        // The widths are fitted after the columns are gone, starting at the first removed column.
        fitWidths(table, range.column, -range.columns);
        cursor = table->cellAt(range.row, std::min(range.column, table->columns() - 1))
                     .firstCursorPosition();
        return true;
    });
}

bool deleteTable(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    return step(cursor, [&] { return removeWholeTable(cursor, table); });
}

bool mergeCells(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    // A single position, or a rectangle that one merged cell already covers (first == last), is
    // refused without an undo step.
    if (range.rows * range.columns <= 1)
        return false;
    const QTextTableCell first = table->cellAt(range.row, range.column);
    const QTextTableCell last =
        table->cellAt(range.row + range.rows - 1, range.column + range.columns - 1);
    if (first == last)
        return false;
    return step(cursor, [&] {
        table->mergeCells(range.row, range.column, range.rows, range.columns);
        cursor = table->cellAt(range.row, range.column).firstCursorPosition();
        return true;
    });
}

// Example: splitting a 1x1 cell into 2 rows by 3 columns first adds 2 columns and 1 row around it,
// then merges the 2x3 block and cuts it into single cells. Asking for fewer than the cell spans
// adds nothing: a cell spanning 4 columns split into 2 keeps its 4 columns and is regrouped 2 + 2.
bool splitCell(QTextCursor& cursor, int rows, int columns) {
    QTextTable* table = tableAt(cursor);
    if (!table || rows < 1 || columns < 1)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    const int row = cell.row();
    const int column = cell.column();
    int rowSpan = cell.rowSpan();
    int columnSpan = cell.columnSpan();
    // A single cell asked to become one cell is a no-op.
    if (rows == 1 && columns == 1 && rowSpan == 1 && columnSpan == 1)
        return false;
    return step(cursor, [&] {
        if (columns > columnSpan) {
            const int added = columns - columnSpan;
            table->insertColumns(column + columnSpan, added);
            fitWidths(table, column + columnSpan, added);
            coverNewColumns(table, row, rowSpan, column + columnSpan, added);
            columnSpan = columns;
        }
        if (rows > rowSpan) {
            const int added = rows - rowSpan;
            table->insertRows(row + rowSpan, added);
            coverNewRows(table, column, columnSpan, row + rowSpan, added);
            rowSpan = rows;
        }
        // One cell over the whole block, cut into single cells, then grouped evenly.
        table->mergeCells(row, column, rowSpan, columnSpan);
        // Cuts the merged block into 1x1 cells; origin keeps the original cell's format.
        table->splitCell(row, column, 1, 1);
        const QTextTableCell origin = table->cellAt(row, column);
        // The freed cells take the origin's format, so borders and background carry over to every
        // part.
        for (int r = row; r < row + rowSpan; ++r)
            for (int c = column; c < column + columnSpan; ++c)
                if (r != row || c != column)
                    copyCellFormat(table, r, c, origin);
        for (int i = 0; i < rows; ++i) {
            // Integer division spreads an uneven span, with the larger groups last: 5 columns into
            // 2 gives 5 * 1 / 2 = 2, so the groups are 2 and 3 columns wide.
            const int top = row + rowSpan * i / rows;
            const int bottom = row + rowSpan * (i + 1) / rows;
            for (int j = 0; j < columns; ++j) {
                const int left = column + columnSpan * j / columns;
                const int right = column + columnSpan * (j + 1) / columns;
                // Groups of a single cell need no merge.
                if (bottom - top > 1 || right - left > 1)
                    table->mergeCells(top, left, bottom - top, right - left);
            }
        }
        cursor = table->cellAt(row, column).firstCursorPosition();
        return true;
    });
}

bool selectRows(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    // Full table width, whatever the selection's columns.
    selectCells(cursor, table, range.row, 0, range.row + range.rows - 1, table->columns() - 1);
    return true;
}

bool selectColumns(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const CellRange range = cellRange(cursor, table);
    selectCells(cursor, table, 0, range.column, table->rows() - 1,
                range.column + range.columns - 1);
    return true;
}

bool selectCell(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    // Uses the caret position alone, not the selection's rectangle.
    const QTextTableCell cell = table->cellAt(cursor.position());
    selectCells(cursor, table, cell.row(), cell.column(), cell.row(), cell.column());
    return true;
}

bool selectTable(QTextCursor& cursor) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    selectCells(cursor, table, 0, 0, table->rows() - 1, table->columns() - 1);
    return true;
}

bool setCellVerticalAlignment(QTextCursor& cursor, QTextCharFormat::VerticalAlignment alignment) {
    return editCells(cursor, [&](QTextTableCell& cell) {
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        // AlignNormal clears the property rather than storing it, so the cell format stays at its
        // default.
        if (alignment == QTextCharFormat::AlignNormal)
            format.clearProperty(QTextFormat::TextVerticalAlignment);
        else
            format.setVerticalAlignment(alignment);
        cell.setFormat(format);
    });
}

bool hasCellVerticalAlignment(const QTextCursor& cursor,
                              QTextCharFormat::VerticalAlignment alignment) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor.position());
    // An unset vertical alignment reads as AlignNormal, so plain cells match AlignNormal.
    return cell.isValid() && cell.format().verticalAlignment() == alignment;
}

bool toggleCellBorders(QTextCursor& cursor, int sides) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const QList<QTextTableCell> cells = cellsIn(table, cellRange(cursor, table));
    // Sides are turned on unless every selected cell already has every requested side; a mixed
    // selection turns them on.
    const bool on = !std::all_of(cells.begin(), cells.end(),
                                 [&](const QTextTableCell& c) { return cellHasSides(c, sides); });
    return setCellBorders(cursor, sides, on);
}

bool setCellBorders(QTextCursor& cursor, int sides, bool on) {
    return editCells(cursor, [&](QTextTableCell& cell) { setSides(cell, sides, on); });
}

bool hasCellBorders(const QTextCursor& cursor, int sides) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor.position());
    return cell.isValid() && cellHasSides(cell, sides);
}

bool setCellBackground(QTextCursor& cursor, const QColor& color) {
    return editCells(cursor, [&](QTextTableCell& cell) {
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        // An invalid colour removes the background property rather than setting one.
        if (color.isValid())
            format.setBackground(color);
        else
            format.clearBackground();
        cell.setFormat(format);
    });
}

TableSettings tableSettings(const QTextTable& table) {
    const QTextTableFormat format = table.format();
    TableSettings settings;
    settings.cellPadding = format.cellPadding();
    settings.leftIndent = format.leftMargin();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    // A width is reported only when all columns share one fixed width: 120, 120, 120 gives 120,
    // while 120, 80 or percentages leave 0, which the dialog shows as Automatic.
    if (!widths.isEmpty() && widths.front().type() == QTextLength::FixedLength &&
        std::all_of(widths.begin(), widths.end(),
                    [&](const QTextLength& w) { return w == widths.front(); }))
        settings.columnWidth = widths.front().rawValue();
    return settings;
}

bool setTableSettings(QTextCursor& cursor, const TableSettings& settings, bool widths) {
    QTextTable* table = tableAt(cursor);
    if (!table)
        return false;
    return step(cursor, [&] {
        QTextTableFormat format = table->format();
        // Negative padding or indent is raised to 0.
        format.setCellPadding(std::max(0.0, settings.cellPadding));
        format.setLeftMargin(std::max(0.0, settings.leftIndent));
        // With `widths` set, a width of 0 replaces fixed widths with even percentages over the
        // current column count.
        if (widths && settings.columnWidth > 0)
            format.setColumnWidthConstraints(QList<QTextLength>(
                table->columns(), QTextLength(QTextLength::FixedLength, settings.columnWidth)));
        else if (widths)
            format.setColumnWidthConstraints(evenWidths(table->columns()));
        table->setFormat(format);
        return true;
    });
}

} // namespace hl
