/*
 * Turns the grid into pages in two steps: layOut measures every column and row, then splits the
 * columns into bands across and the rows into slices and bands down, and everything else reads
 * those cached vectors. forEachItem lists a page's pieces in one fixed order (title, headings,
 * cells row by row, page number), and paintPage draws them in that order while find numbers them
 * by it. print and exportPdf scale the same report-unit painting to the device's resolution. A
 * change to the grid or the paper needs layOut before painting, because the vectors are indexed by
 * the grid's rows and columns.
 */
#include "printing/TableReport.h"

#include "store/DataError.h"
#include "store/PrivateFile.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace hl::printing {

namespace {

constexpr qreal kGap = 3;         // inner gap of a cell, both ways
constexpr qreal kMaxColumn = 200; // a wider text wraps
// These sizes are given in millimetres and converted to report units, so they keep their size on
// paper whatever the printer's resolution.
constexpr qreal kTitleBand = 7 * kUnitsPerMm;
constexpr qreal kTitleLeft = 74 * kUnitsPerMm;
constexpr qreal kTitleWidth = 25 * kUnitsPerMm;
constexpr qreal kTextHeight = 5 * kUnitsPerMm;
constexpr qreal kFooterBand = 6 * kUnitsPerMm;
constexpr qreal kPageNumberLeft = 2 * kUnitsPerMm;
constexpr qreal kPageNumberWidth = 21 * kUnitsPerMm;
const QColor kHeadingColor(0xFF, 0xCC, 0x00);

// The cell and heading fonts differ only in weight; the pixel size is in report units, which print
// scales to 96 units per inch.
QFont reportFont(bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(bold);
    // Measured once and drawn at any resolution: hinted widths would differ between the two.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Carriage returns are dropped so that CR LF line ends split like LF; an empty text still yields
// one empty paragraph.
QStringList paragraphs(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}

// The widest paragraph is used, since the column must hold each line of a multi-line text; a
// single-line text skips the split.
qreal naturalWidth(const QString& text, const QFontMetricsF& metrics) {
    if (text.isEmpty())
        return 0;
    if (!text.contains(QLatin1Char('\n')))
        return metrics.horizontalAdvance(text);
    qreal width = 0;
    for (const QString& p : paragraphs(text))
        width = std::max(width, metrics.horizontalAdvance(p));
    return width;
}

} // namespace

// The grid starts empty, so the first layOut leaves no column bands and pageCount reports one page
// holding only the title and the page number.
TableReport::TableReport()
    : title_(QStringLiteral("Memo2"), QStringLiteral("Table"))
    , grid_(QStringLiteral("Cross1"))
    , pageNumber_(QStringLiteral("Memo1"), QStringLiteral("[Page]"))
    , layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
              QPageLayout::Millimeter)
    , cellFont_(reportFont(false))
    , headingFont_(reportFont(true))
    , cellMetrics_(cellFont_)
    , headingMetrics_(headingFont_) {
    // These must be set before layOut, which builds every row and header height from them.
    lineHeight_ = cellMetrics_.lineSpacing();
    headingLineHeight_ = headingMetrics_.lineSpacing();
    layOut();
}

void TableReport::prepare() {
    // Clearing and laying out first keeps the cached vectors matched to the empty grid while
    // beforePrint runs.
    grid_.clear();
    layOut();
    if (beforePrint) {
        try {
            for (ReportObject* object :
                 {static_cast<ReportObject*>(&title_), static_cast<ReportObject*>(&grid_),
                  static_cast<ReportObject*>(&pageNumber_)})
                beforePrint(*object);
        } catch (...) {
            // The grid that a callback partly filled is emptied and laid out again before the
            // error goes on, so no grid pages remain.
            grid_.clear();
            layOut();
            throw;
        }
    }
    // Laid out again because the callbacks are what fill the grid.
    layOut();
}

void TableReport::setPageLayout(const QPageLayout& layout) {
    layout_ = layout;
    // Kept in millimetres, the unit body() reads the paper and the margins in.
    layout_.setUnits(QPageLayout::Millimeter);
    layOut();
}

// Example: A4 with 10 mm margins gives a body of 190 × 277 mm, about 718 × 1047 units, starting
// about 37.8 units from the paper's left and top edges.
QRectF TableReport::body() const {
    const QRectF paper = layout_.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = layout_.margins(QPageLayout::Millimeter);
    return QRectF(m.left() * kUnitsPerMm, m.top() * kUnitsPerMm,
                  (paper.width() - m.left() - m.right()) * kUnitsPerMm,
                  (paper.height() - m.top() - m.bottom()) * kUnitsPerMm);
}

qreal TableReport::footerTop() const {
    // The page number's band at the foot of the body; rows are placed only above it.
    return body().bottom() - kFooterBand;
}

// A text without a newline that fits is returned whole. Otherwise each paragraph that fits stays
// one line, and a longer one is wrapped at word boundaries, or inside a word wider than the width.
// An empty paragraph stays as an empty line, so blank lines keep their height.
QStringList TableReport::lines(const QString& text, const QFontMetricsF& metrics, const QFont& font,
                               qreal width) const {
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width)
        return {text};
    QStringList result;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& p : paragraphs(text)) {
        if (metrics.horizontalAdvance(p) <= width) {
            result.append(p);
            continue;
        }
        QTextLayout layout(p, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Each line gets its width before its text range is read, because the range is only
            // known once the line is laid out.
            line.setLineWidth(width);
            result.append(p.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return result;
}

void TableReport::layOut() {
    const QStringList& columns = grid_.columns();
    const int columnCount = static_cast<int>(columns.size());
    const int rowCount = grid_.rowCount();
    // A 200-unit column leaves 194 units of text once the gap is taken off both sides.
    const qreal innerMax = kMaxColumn - 2 * kGap;

    // Column widths: the widest text of the column, up to the limit where text wraps.
    const QFontMetricsF& cellMetrics = cellMetrics_;
    const QFontMetricsF& headingMetrics = headingMetrics_;
    std::vector<qreal> natural(static_cast<std::size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c)
        natural[c] = naturalWidth(columns[c], headingMetrics);
    // One entry per cell, row by row. Empty cells keep 0, which paintItem never reads because it
    // stops at empty text.
    cellWidths_.assign(static_cast<std::size_t>(rowCount) * natural.size(), 0);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            const QString& text = grid_.cell(r, c);
            if (text.isEmpty())
                continue;
            const qreal width = naturalWidth(text, cellMetrics);
            natural[c] = std::max(natural[c], width);
            // A multi-line cell gets -1, so that paintItem measures each of its lines.
            cellWidths_[static_cast<std::size_t>(r * columnCount + c)] =
                text.contains(QLatin1Char('\n')) ? -1.0f : static_cast<float>(width);
        }
    }
    columnWidths_.assign(natural.size(), 0);
    columnLeft_.assign(natural.size(), 0);
    std::vector<bool> wraps(natural.size());
    for (std::size_t c = 0; c < natural.size(); ++c) {
        // Example: a column whose widest text is 57.3 units gets ceil(57.3) + 6 = 64; one of 300
        // units wraps and gets 194 + 6 = 200.
        wraps[c] = natural[c] > innerMax;
        columnWidths_[c] = std::ceil(std::min(natural[c], innerMax)) + 2 * kGap;
    }

    // Heights: as many lines as the fullest cell of the row.
    const auto lineCount = [&](const QString& text, int column, bool heading) {
        // Breaking at the inner width is the same as paintItem does, so the line counts match what
        // is drawn.
        if (!wraps[static_cast<std::size_t>(column)] && !text.contains(QLatin1Char('\n')))
            return 1;
        const QStringList broken = heading ? lines(text, headingMetrics_, headingFont_, innerMax)
                                           : lines(text, cellMetrics_, cellFont_, innerMax);
        return std::max(1, static_cast<int>(broken.size()));
    };
    int headingLines = 1;
    for (int c = 0; c < columnCount; ++c)
        headingLines = std::max(headingLines, lineCount(columns[c], c, true));
    // An empty grid has no header row at all.
    headerHeight_ = columnCount > 0 ? headingLines * headingLineHeight_ + 2 * kGap : 0;
    rowHeights_.assign(static_cast<std::size_t>(rowCount), 0);
    for (int r = 0; r < rowCount; ++r) {
        int most = 1;
        for (int c = 0; c < columnCount; ++c) {
            const QString& text = grid_.cell(r, c);
            if (!text.isEmpty())
                most = std::max(most, lineCount(text, c, false));
        }
        // Rows use the cell line height, so a row of one-line cells is lineHeight_ + 6 high.
        rowHeights_[static_cast<std::size_t>(r)] = most * lineHeight_ + 2 * kGap;
    }

    // Across: as many columns on a page as its width holds, at least one.
    const QRectF area = body();
    columnBands_.clear();
    // A band takes columns while their widths fit the body width, and its first column is always
    // taken, so a column wider than the page still gets pages of its own. Example: four 200-unit
    // columns on a 718-unit body give bands of columns 0 to 2, then 3.
    for (int c = 0; c < columnCount;) {
        Band band{c, c};
        qreal x = 0;
        while (band.last < columnCount &&
               (band.last == band.first || x + columnWidths_[band.last] <= area.width())) {
            // Left edges are positions on the page, starting again at the body's left in each
            // band.
            columnLeft_[band.last] = area.left() + x;
            x += columnWidths_[band.last];
            ++band.last;
        }
        columnBands_.push_back(band);
        c = band.last;
    }

    // Down: the rows that fit between the header row and the page footer. A row higher than a
    // page is cut between two of its lines and continues on the next page.
    slices_.clear();
    rowBands_.clear();
    // Without columns the lists stay empty, which pageCount and pageGrid take as one page with no
    // grid.
    if (columnCount == 0)
        return;
    // This is the height left for rows on a page of the given row band, and the first band also
    // loses the title band. It is never less than one line with its gaps, so the loop below always
    // moves forward.
    const auto room = [&](std::size_t band) {
        const qreal top = area.top() + (band == 0 ? kTitleBand : 0) + headerHeight_;
        return std::max(footerTop() - top, lineHeight_ + 2 * kGap);
    };
    Band band{0, 0};
    qreal used = 0;
    const auto closeBand = [&] {
        rowBands_.push_back(band);
        band = Band{band.last, band.last};
        used = 0;
    };
    for (int r = 0; r < rowCount; ++r) {
        const qreal height = rowHeights_[static_cast<std::size_t>(r)];
        // A row that does not fit in what is left starts a new page, unless the page is still
        // empty. A row higher than a page therefore always begins its cut on a fresh page.
        if (used + height > room(rowBands_.size()) && band.last > band.first)
            closeBand();
        if (height <= room(rowBands_.size())) {
            slices_.push_back({r, 0, height, true});
            ++band.last;
            used += height;
            continue;
        }
        for (qreal from = 0; from < height;) {
            const qreal space = room(rowBands_.size());
            // The first part holds the top gap and as many whole lines as fit; later parts hold
            // only whole lines, so a cut never falls inside a line. Example with 100 units of room
            // on every page and 15-unit lines: a 306-unit row of 20 lines is cut into parts of 93,
            // 90, 90 and 33.
            const qreal fit = from == 0
                                  ? std::floor((space - kGap) / lineHeight_) * lineHeight_ + kGap
                                  : std::floor(space / lineHeight_) * lineHeight_;
            // Never less than one line, so every pass moves forward.
            const qreal part = std::min(height - from, std::max(fit, lineHeight_));
            slices_.push_back({r, from, part, false});
            ++band.last;
            used += part;
            from += part;
            // Every part but the last ends its page; the last part shares its page with the rows
            // that follow.
            if (from < height)
                closeBand();
        }
    }
    // The last band is always added, even when empty, so a grid with columns but no rows still has
    // one page per column band.
    rowBands_.push_back(band);
}

int TableReport::pageCount() const {
    if (columnBands_.empty())
        return 1;
    // Example: 3 column bands and 2 row bands make 6 pages.
    return static_cast<int>(rowBands_.size() * columnBands_.size());
}

std::optional<TableReport::PageGrid> TableReport::pageGrid(int page) const {
    if (columnBands_.empty())
        return std::nullopt;
    const std::size_t across = columnBands_.size();
    // Pages run across first: with 3 bands across, page 4 is column band 1 of row band 1. Only
    // page 0 starts below the title band.
    return PageGrid{columnBands_[static_cast<std::size_t>(page) % across],
                    rowBands_[static_cast<std::size_t>(page) / across],
                    body().top() + (page == 0 ? kTitleBand : 0)};
}

// Cells carry their slice's offset and whole flag and the width measured in layOut, so paintItem
// can draw one part of a cut row without measuring the text again.
void TableReport::forEachItem(int page, const std::function<void(const Item&)>& visit) const {
    const QRectF area = body();
    if (page == 0)
        visit({Kind::Title, QRectF(area.left() + kTitleLeft, area.top(), kTitleWidth, kTextHeight),
               title_.text()});
    if (const auto grid = pageGrid(page)) {
        qreal y = grid->top;
        for (int c = grid->columns.first; c < grid->columns.last; ++c)
            visit({Kind::Heading, QRectF(columnLeft_[c], y, columnWidths_[c], headerHeight_),
                   grid_.columns()[c]});
        y += headerHeight_;
        // Each slice is a whole row or one part of a cut row, stacked down from the foot of the
        // header.
        for (int s = grid->rows.first; s < grid->rows.last; ++s) {
            const Slice& slice = slices_[static_cast<std::size_t>(s)];
            const std::size_t row = static_cast<std::size_t>(slice.row) * grid_.columns().size();
            for (int c = grid->columns.first; c < grid->columns.last; ++c)
                visit({Kind::Cell, QRectF(columnLeft_[c], y, columnWidths_[c], slice.height),
                       grid_.cell(slice.row, c), slice.from, slice.whole,
                       cellWidths_[row + static_cast<std::size_t>(c)]});
            y += slice.height;
        }
    }
    // Page numbers count from 1.
    visit({Kind::PageNumber,
           QRectF(area.left() + kPageNumberLeft, footerTop(), kPageNumberWidth, kTextHeight),
           QString::number(page + 1)});
}

void TableReport::paintItem(QPainter& painter, const Item& item) const {
    // A heading's background is filled even when its text is empty, so the whole header row is
    // coloured.
    if (item.kind == Kind::Heading)
        painter.fillRect(item.rect, kHeadingColor);
    if (item.text.isEmpty())
        return;
    const bool heading = item.kind == Kind::Heading || item.kind == Kind::Title;
    const QFont& font = heading ? headingFont_ : cellFont_;
    const QFontMetricsF& metrics = heading ? headingMetrics_ : cellMetrics_;
    const qreal lineHeight = heading ? headingLineHeight_ : lineHeight_;
    // The font is set only when it differs, sparing a change for each of the many cells.
    if (painter.font() != font)
        painter.setFont(font);
    if (item.kind == Kind::PageNumber) {
        // The page number is drawn from the left of its box, not centred.
        painter.drawText(QPointF(item.rect.left(), item.rect.top() + metrics.ascent()), item.text);
        return;
    }
    const qreal inner = kMaxColumn - 2 * kGap;
    // Only a cell with a stored single-line width that fits skips breaking. Headings carry -1 and
    // are broken like multi-line cells.
    const bool oneLine = item.width >= 0 && item.width <= inner;
    const QStringList text = item.kind == Kind::Title || oneLine
                                 ? QStringList{item.text}
                                 : lines(item.text, metrics, font, inner);
    const qreal block = text.size() * lineHeight;
    // A whole row's text is centred vertically. A part of a cut row starts as if the row began
    // offset units higher, so the lines shown on earlier pages fall above the box and are clipped.
    // Example: with 15-unit lines and an offset of 93, the text starts 90 units above the box, and
    // its seventh line is the first one drawn.
    qreal y = item.whole ? item.rect.top() + (item.rect.height() - block) / 2
                         : item.rect.top() + kGap - item.offset;
    if (!item.whole) {
        painter.save();
        painter.setClipRect(item.rect);
    }
    // Text is placed by hand: laying out each cell as a formatted paragraph costs many times
    // more, and a report has a great many cells.
    for (const QString& line : text) {
        // Only lines that reach into the box are drawn; the others only move y down.
        if (y + lineHeight > item.rect.top() && y < item.rect.bottom()) {
            const qreal width = oneLine ? item.width : metrics.horizontalAdvance(line);
            // Each line is centred across its box.
            const qreal x = item.rect.center().x() - width / 2;
            painter.drawText(QPointF(x, y + metrics.ascent()), line);
        }
        y += lineHeight;
    }
    if (!item.whole)
        painter.restore();
}

void TableReport::paintFrames(QPainter& painter, const PageGrid& grid) const {
    if (grid.columns.first == grid.columns.last)
        return;
    // The frames of all the cells as the lines between them: one line per row and column.
    const qreal left = columnLeft_[grid.columns.first];
    const int lastColumn = grid.columns.last - 1;
    const qreal right = columnLeft_[lastColumn] + columnWidths_[lastColumn];
    // These are the horizontal rules: the grid top, the foot of the header and the foot of each
    // slice, so the rules follow cut rows too.
    QList<qreal> ys{grid.top, grid.top + headerHeight_};
    for (int s = grid.rows.first; s < grid.rows.last; ++s)
        ys.append(ys.last() + slices_[static_cast<std::size_t>(s)].height);
    QList<QLineF> lines;
    for (qreal y : ys)
        lines.append(QLineF(left, y, right, y));
    for (int c = grid.columns.first; c < grid.columns.last; ++c)
        lines.append(QLineF(columnLeft_[c], ys.first(), columnLeft_[c], ys.last()));
    lines.append(QLineF(right, ys.first(), right, ys.last()));
    // The 1-unit pen is widened along with the rest of the page by the print scale.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLines(lines);
}

void TableReport::paintPage(QPainter& painter, int page) const {
    // Saved and restored so the caller's pen and font stay as they were; the frames are drawn
    // after the items, over the heading fills.
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(cellFont_);
    forEachItem(page, [&](const Item& item) { paintItem(painter, item); });
    if (const auto grid = pageGrid(page))
        paintFrames(painter, *grid);
    painter.restore();
}

bool TableReport::print(QPagedPaintDevice& device, int from, int to) const {
    // Set before begin, so that the first page already has the report's paper.
    device.setPageLayout(layout_);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter starts at the printable area, whose margins the device may have widened.
    const QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter) * kUnitsPerMm;
    // Report units are 1/96 inch, so the painter is scaled by the device's resolution over 96; at
    // 600 dpi that is 6.25.
    const qreal scaleX = device.logicalDpiX() / 96.0;
    const qreal scaleY = device.logicalDpiY() / 96.0;
    // The range is clamped to the existing pages. A range left empty prints no page, but the
    // device is still started and ended.
    from = std::max(from, 0);
    to = std::min(to, pageCount() - 1);
    for (int page = from; page <= to; ++page) {
        // A page break comes before every page but the first; if it fails, the painter is ended
        // and false returned.
        if (page > from && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(scaleX, scaleY);
        painter.translate(-margins.left(), -margins.top());
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

void TableReport::exportPdf(const QString& path) const {
    // The PDF holds the records in clear: owner-only, like every decrypted copy.
    PrivateFile file(path);
    if (!file.open())
        throw FileError(path, file.errorString());
    bool printed = false;
    {
        // The writer lives only in this block, so it is gone before the file is committed.
        QPdfWriter writer(&file.device());
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Hearthledger"));
        printed = print(writer, 0, pageCount() - 1);
    }
    // The file is committed only after every page has printed.
    if (!printed)
        throw FileError(path, QStringLiteral("The PDF could not be written."));
    if (!file.commit())
        throw FileError(path, file.errorString());
}

std::optional<TableReport::Match> TableReport::find(const QString& text,
                                                    const std::optional<Match>& after) const {
    if (text.isEmpty())
        return std::nullopt;
    // The search starts on the previous match's page, or on the first page, and does not wrap past
    // the last page.
    for (int page = after ? after->page : 0; page < pageCount(); ++page) {
        std::optional<Match> found;
        int index = 0;
        forEachItem(page, [&](const Item& item) {
            // Every item gets its index, skipped ones included, so the numbers follow
            // forEachItem's order. Items up to the previous match on its page are passed over, and
            // the first hit on a page stops further tests. The page number's text is searched as
            // well, so a digit can match it.
            const int at = index++;
            if (found || (after && page == after->page && at <= after->item))
                return;
            if (item.text.contains(text, Qt::CaseInsensitive))
                found = Match{page, at, item.rect};
        });
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace hl::printing
