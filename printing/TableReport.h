#pragma once

#include "printing/ReportObjects.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace hl::printing {

// Report units: 1/96 inch, the unit the report is designed in.
constexpr qreal kUnitsPerMm = 96.0 / 25.4;

// The table report: the title "Table" on the first page, the grid of one column per field and
// one framed row per record under a header row of field names, and the page number at the foot
// of every page. A grid wider than the page continues on further pages across, then down.
class TableReport {
public:
    TableReport();

    // Called with the title, the grid and the page number while the report is prepared; an
    // error it throws stops preparing and leaves no pages.
    std::function<void(ReportObject&)> beforePrint;

    // Discards what was prepared before, calls beforePrint for each object and lays out the
    // pages.
    void prepare();
    // Lays out the pages again from the grid as it is.
    void layOut();

    CrossTab& grid() { return grid_; }
    const CrossTab& grid() const { return grid_; }
    const QString& title() const { return title_.text(); }

    // A4 portrait with 10 mm margins unless changed.
    const QPageLayout& pageLayout() const { return layout_; }
    // Lays out the pages again for the new paper.
    void setPageLayout(const QPageLayout& layout);

    int pageCount() const;
    // Paints a page in report units, the paper's top-left corner at the origin.
    void paintPage(QPainter& painter, int page) const;
    // Prints pages from..to (counted from 0) on the device, which gets the report's page
    // layout. False when the device could not be started.
    bool print(QPagedPaintDevice& device, int from, int to) const;
    // Writes the whole report to a PDF file, replacing it only once complete. Throws FileError
    // when the file cannot be written.
    void exportPdf(const QString& path) const;

    // A piece of text on a page: the title, a heading, a cell or the page number.
    struct Match {
        int page = 0;
        int item = -1; // the piece's place on its page
        QRectF rect;   // in report units, as for paintPage
    };
    // The next piece after `after` whose text contains `text` (letter case ignored), from the
    // start of the report when `after` is not given.
    std::optional<Match> find(const QString& text, const std::optional<Match>& after = {}) const;

private:
    enum class Kind { Title, Heading, Cell, PageNumber };
    struct Item {
        Kind kind;
        QRectF rect;
        QString text;
        qreal offset = 0; // how much of the row the pages before showed already
        bool whole = true;
        qreal width = -1; // of a one-line text, when known
    };
    // A row, or the part of it that fits on one page when it is higher than a page.
    struct Slice {
        int row;
        qreal from;
        qreal height;
        bool whole;
    };
    struct Band {
        int first;
        int last; // one past
    };

    QRectF body() const;
    qreal footerTop() const;
    qreal titleHeight() const;
    // Where a page's part of the grid lies.
    struct PageGrid {
        Band columns{0, 0};
        Band rows{0, 0};
        qreal top = 0;
    };

    QStringList lines(const QString& text, const QFontMetricsF& metrics, const QFont& font,
                      qreal width) const;
    std::optional<PageGrid> pageGrid(int page) const;
    void forEachItem(int page, const std::function<void(const Item&)>& visit) const;
    void paintItem(QPainter& painter, const Item& item) const;
    void paintFrames(QPainter& painter, const PageGrid& grid) const;

    ReportText title_;
    CrossTab grid_;
    ReportText pageNumber_;
    QPageLayout layout_;

    QFont cellFont_;
    QFont headingFont_;
    QFontMetricsF cellMetrics_;
    QFontMetricsF headingMetrics_;
    qreal lineHeight_ = 0;
    qreal headingLineHeight_ = 0;

    std::vector<qreal> columnWidths_;
    std::vector<qreal> columnLeft_;
    qreal headerHeight_ = 0;
    std::vector<qreal> rowHeights_;
    // The width of each cell's text measured for the layout, row by row, so that drawing the
    // cell need not measure it again; -1 where the text takes more than one line.
    std::vector<float> cellWidths_;
    std::vector<Band> columnBands_;
    std::vector<Slice> slices_;
    std::vector<Band> rowBands_;
};

} // namespace hl::printing
