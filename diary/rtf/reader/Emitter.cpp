/*
 * Turns a parsed table into a QTextTable at the emitter's cursor. It first builds one column grid
 * from the right edges of every row's cell definitions. It then places each cell on that grid,
 * folding horizontal and vertical merges into spans. Next it creates the Qt table, merges the
 * spanned cells, and sets each cell's alignment, background and borders before filling it through
 * a nested Emitter. A budget counted in cells bounds the table and is shared with its contents.
 * Afterwards the cursor sits past the table.
 */
#include "diary/rtf/reader/Reader.h"

#include "diary/DocumentStyles.h"

#include <QTextTable>

namespace hl::rtf::detail {

namespace {

// Double, dotted and dashed keep their style; every other style is drawn solid.
QTextFrameFormat::BorderStyle qtBorderStyle(BorderLine::Style s) {
    switch (s) {
    case BorderLine::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case BorderLine::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case BorderLine::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    default:
        return QTextFrameFormat::BorderStyle_Solid;
    }
}

} // namespace

// The budget is cut by rows times columns of this table and by whatever the cells' blocks spend.
void Emitter::table(const Table& t, int& budget) {
    // The column grid is the union of every row's cell edges.
    std::vector<int> edges;
    for (const Row& row : t.rows)
        for (const CellDef& c : row.def.cells)
            edges.push_back(c.right);
    // Gives the distinct edges in order: rows with edges {2000, 4000} and {3000, 4000} give 2000,
    // 3000 and 4000, which is three columns.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    struct Placed {
        int row, column, rowSpan, columnSpan;
        const Cell* cell;
        const CellDef* def;
    };
    std::vector<Placed> placed;
    std::vector<std::vector<int>> originAt; // [row][column] -> index into placed, or -1
    // Starts at the edge count and is raised to the widest row's cell count, so rows with more
    // cells than distinct edges still fit.
    int columns = static_cast<int>(edges.size());
    int rows = 0;
    for (const Row& row : t.rows) {
        if (row.def.cells.empty() && row.cells.empty())
            continue;
        columns =
            std::max(columns, static_cast<int>(std::max(row.def.cells.size(), row.cells.size())));
    }
    if (columns == 0)
        return;
    for (const Row& row : t.rows) {
        const int n = static_cast<int>(std::max(row.def.cells.size(), row.cells.size()));
        if (n == 0)
            continue;
        // A row that would push the cell count past the budget ends the table there. The 64-bit
        // product cannot overflow.
        if (static_cast<long long>(rows + 1) * columns > budget)
            break;
        originAt.emplace_back(static_cast<size_t>(columns), -1);
        // left tracks the previous cell's right edge and starts at the row's left offset.
        int left = row.def.left;
        int column = 0;
        int previous = -1;
        static const CellDef kNoDef;
        for (int i = 0; i < n && column < columns; ++i) {
            const CellDef* def = i < static_cast<int>(row.def.cells.size())
                                     ? &row.def.cells[static_cast<size_t>(i)]
                                     : &kNoDef;
            const Cell* cell = i < static_cast<int>(row.cells.size())
                                   ? &row.cells[static_cast<size_t>(i)]
                                   : nullptr;
            int start = column;
            int end = column + 1;
            // A defined cell spans the grid columns between its left and right edges. first is the
            // first edge past left; last is the first edge at or past the cell's right edge. With
            // grid 2000, 3000, 4000, left 2000 and right 4000 give start 1 and end 3, which is two
            // columns. start never moves back before column, and end is at least start + 1.
            if (def != &kNoDef && def->right > left) {
                const auto first = std::upper_bound(edges.begin(), edges.end(), left);
                const auto last = std::lower_bound(edges.begin(), edges.end(), def->right);
                start = std::max(column, static_cast<int>(first - edges.begin()));
                end = std::max(start + 1, static_cast<int>(last - edges.begin()) + 1);
                left = def->right;
            }
            end = std::min(end, columns);
            if (start >= columns)
                break;
            // The rest of a cell merged across from the row above, as this writer writes it.
            if (def->hMerged && previous < 0 &&
                originAt[static_cast<size_t>(rows)][static_cast<size_t>(start)] >= 0) {
                column = end;
                continue;
            }
            // A merged cell right after a placed cell widens that cell to this cell's end instead
            // of making a new one.
            if (def->hMerged && previous >= 0) {
                placed[static_cast<size_t>(previous)].columnSpan =
                    end - placed[static_cast<size_t>(previous)].column;
                column = end;
                continue;
            }
            // A vertically merged cell lengthens the cell above by one row. This happens only if
            // that cell starts in the same column and ends just above this row; its columns in
            // this row then point at it. Otherwise the cell is placed on its own.
            if (def->vMerged && rows > 0) {
                const int above =
                    originAt[static_cast<size_t>(rows - 1)][static_cast<size_t>(start)];
                if (above >= 0) {
                    Placed& origin = placed[static_cast<size_t>(above)];
                    if (origin.column == start && origin.row + origin.rowSpan == rows) {
                        origin.rowSpan += 1;
                        for (int c = start; c < origin.column + origin.columnSpan; ++c)
                            originAt[static_cast<size_t>(rows)][static_cast<size_t>(c)] = above;
                        column = end;
                        // previous is cleared, so a merged cell that follows is skipped by the
                        // first merge check, since its columns are already covered. It therefore
                        // does not widen the cell above.
                        previous = -1;
                        continue;
                    }
                }
            }
            placed.push_back({rows, start, 1, end - start, cell, def});
            previous = static_cast<int>(placed.size()) - 1;
            for (int c = start; c < end; ++c)
                originAt[static_cast<size_t>(rows)][static_cast<size_t>(c)] = previous;
            column = end;
        }
        ++rows;
    }
    if (rows == 0)
        return;
    QTextTableFormat format;
    // The table draws no borders or spacing of its own; borders come from each cell below.
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    if (!t.rows.empty())
        format.setCellPadding(twipsToPx(t.rows.front().def.gap));
    // Fixed widths are set only when every grid column has an edge. Each width is the distance
    // from the previous edge, starting at the first row's left offset, and is never negative.
    if (!edges.empty() && static_cast<int>(edges.size()) == columns) {
        QList<QTextLength> widths;
        int left = t.rows.front().def.left;
        for (const int edge : edges) {
            widths.append(
                QTextLength(QTextLength::FixedLength, twipsToPx(std::max(0, edge - left))));
            left = edge;
        }
        // Columns that share the text width keep sharing it, whatever width the writer had.
        const std::vector<CellDef>& first = t.rows.front().def.cells;
        // The widths become percentages when the first row has one cell per column and each has
        // unit-2 preferred widths of 1..5000. Each is divided by 50, so 2500 becomes 50% and 5000
        // becomes 100%.
        if (static_cast<int>(first.size()) == columns &&
            std::all_of(first.begin(), first.end(), [](const CellDef& c) {
                return c.widthUnit == 2 && c.preferredWidth > 0 && c.preferredWidth <= 5000;
            })) {
            for (int c = 0; c < columns; ++c)
                widths[c] = QTextLength(QTextLength::PercentageLength,
                                        first[static_cast<size_t>(c)].preferredWidth / 50.0);
        }
        format.setColumnWidthConstraints(widths);
        if (t.rows.front().def.left != 0)
            format.setLeftMargin(twipsToPx(t.rows.front().def.left));
    }

    QTextTable* qt = cursor_.insertTable(rows, columns, format);
    budget -= rows * columns;
    for (const Placed& p : placed) {
        // Merges come before cellAt, so the format below goes to the whole merged cell.
        if (p.rowSpan > 1 || p.columnSpan > 1)
            qt->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
        QTextTableCell cell = qt->cellAt(p.row, p.column);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        // vAlign values outside 0..2 leave the cell's alignment unchanged.
        if (p.def->vAlign == 0)
            cf.setVerticalAlignment(QTextCharFormat::AlignTop);
        else if (p.def->vAlign == 1)
            cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (p.def->vAlign == 2)
            cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
        if (p.def->background.isValid())
            cf.setBackground(p.def->background);
        const auto& b = p.def->borders;
        // borders[0..3] are top, left, bottom and right. A zero width leaves that side without a
        // border, and a missing colour is drawn black.
        if (b[0].widthTwips) {
            cf.setTopBorder(twipsToPx(b[0].widthTwips));
            cf.setTopBorderStyle(qtBorderStyle(b[0].style));
            cf.setTopBorderBrush(b[0].color.isValid() ? b[0].color : QColor(Qt::black));
        }
        if (b[1].widthTwips) {
            cf.setLeftBorder(twipsToPx(b[1].widthTwips));
            cf.setLeftBorderStyle(qtBorderStyle(b[1].style));
            cf.setLeftBorderBrush(b[1].color.isValid() ? b[1].color : QColor(Qt::black));
        }
        if (b[2].widthTwips) {
            cf.setBottomBorder(twipsToPx(b[2].widthTwips));
            cf.setBottomBorderStyle(qtBorderStyle(b[2].style));
            cf.setBottomBorderBrush(b[2].color.isValid() ? b[2].color : QColor(Qt::black));
        }
        if (b[3].widthTwips) {
            cf.setRightBorder(twipsToPx(b[3].widthTwips));
            cf.setRightBorderStyle(qtBorderStyle(b[3].style));
            cf.setRightBorderBrush(b[3].color.isValid() ? b[3].color : QColor(Qt::black));
        }
        cell.setFormat(cf);
        // Definitions with no matching cell content get only their format.
        if (!p.cell)
            continue;
        // The nested emitter writes into the cell from its first position and spends the same
        // budget.
        Emitter inner(cell.firstCursorPosition(), true, true, markFormat_);
        for (const Block& b2 : p.cell->blocks)
            inner.block(b2, budget);
        // The cell's format is its first paragraph's mark format too: an empty first paragraph
        // wrote over it.
        QTextTableCellFormat marked = cell.format().toTableCellFormat();
        // The cell's current format is merged with cf, so settings its content wrote stay. The
        // alignment, background and borders set above take precedence again.
        marked.merge(cf);
        cell.setFormat(marked);
    }
    // Moves from the table's last position to the next block, so later text comes after the table
    // rather than inside its last cell.
    cursor_ = qt->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    fresh_ = true;
}

} // namespace hl::rtf::detail
