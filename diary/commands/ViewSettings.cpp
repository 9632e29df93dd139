/*
 * Keeps how an editor shows its document on the document itself: grid lines as a dynamic property,
 * and nonprinting marks and wrapping in the default text option. It also works out every table
 * cell's rectangle from the current layout, so grid lines can be painted round them. The
 * rectangles are only valid for the layout in place when tableCellRects is called.
 */
#include "diary/commands/ViewSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <limits>
#include <vector>

namespace hl {

namespace {

// Name of a dynamic property on the document; while it is unset, it reads as false.
const char* const kGridLines = "hlGridLines";
// The three flags go on and off together, and the marks count as shown only when all three are
// set.
constexpr QTextOption::Flags kMarks = QTextOption::ShowTabsAndSpaces |
                                      QTextOption::ShowLineAndParagraphSeparators |
                                      QTextOption::ShowDocumentTerminator;

void addCellRects(QTextDocument& document, QTextFrame* frame, QList<QRectF>& rects) {
    for (QTextFrame* child : frame->childFrames()) {
        // Child frames are visited first, so cells of tables nested in cells are collected too.
        addCellRects(document, child, rects);
        auto* table = qobject_cast<QTextTable*>(child);
        if (!table)
            continue;
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        const QRectF outline = layout->frameBoundingRect(table);
        // A cell's first line sits inside its padding, so the padding is subtracted to reach the
        // cell's edge.
        const double padding = table->format().cellPadding();
        constexpr double kUnset = std::numeric_limits<double>::max();
        // Row tops and column lefts from where each cell's first line lies.
        std::vector<double> tops(static_cast<size_t>(table->rows()) + 1, kUnset);
        std::vector<double> lefts(static_cast<size_t>(table->columns()) + 1, kUnset);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A cell covered by a span reports its top-left origin instead and is skipped.
                if (cell.row() != r || cell.column() != c)
                    continue;
                const QRectF first =
                    layout->blockBoundingRect(document.findBlock(cell.firstPosition()));
                tops[size_t(r)] = std::min(tops[size_t(r)], first.top() - padding);
                lefts[size_t(c)] = std::min(lefts[size_t(c)], first.left() - padding);
            }
        tops.back() = outline.bottom();
        lefts.back() = outline.right();
        // Going backwards, a row or column with no cell of its own takes the next edge, so it gets
        // zero size. Example: if all of row 1 is spanned from row 0, tops[1] becomes tops[2].
        for (size_t i = tops.size() - 1; i-- > 0;)
            if (tops[i] == kUnset)
                tops[i] = tops[i + 1];
        for (size_t i = lefts.size() - 1; i-- > 0;)
            if (lefts[i] == kUnset)
                lefts[i] = lefts[i + 1];
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                // The far corner is the edge beyond the cell's span, so a spanning cell gets one
                // rectangle covering all the rows and columns it spans.
                rects.append(QRectF(QPointF(lefts[size_t(c)], tops[size_t(r)]),
                                    QPointF(lefts[size_t(c + cell.columnSpan())],
                                            tops[size_t(r + cell.rowSpan())])));
            }
    }
}

} // namespace

bool gridLinesShown(const QTextDocument& document) {
    return document.property(kGridLines).toBool();
}

void setGridLinesShown(QTextDocument& document, bool shown) {
    document.setProperty(kGridLines, shown);
}

bool nonprintingShown(const QTextDocument& document) {
    return (document.defaultTextOption().flags() & kMarks) == kMarks;
}

void setNonprintingShown(QTextDocument& document, bool shown) {
    QTextOption option = document.defaultTextOption();
    // Only the mark flags change; any other flags of the option are kept.
    option.setFlags(shown ? option.flags() | kMarks : option.flags() & ~kMarks);
    document.setDefaultTextOption(option);
}

bool wordWrapOn(const QTextDocument& document) {
    return document.defaultTextOption().wrapMode() != QTextOption::NoWrap;
}

QList<QRectF> tableCellRects(QTextDocument& document) {
    QList<QRectF> rects;
    // The walk starts from the root frame, so every table in the document is reached.
    addCellRects(document, document.rootFrame(), rects);
    return rects;
}

} // namespace hl
