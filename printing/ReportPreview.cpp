/*
 * Shows a prepared TableReport in a modal, maximized dialog: a ReportView scroll area with the
 * pages drawn one under another, and a page list beside it. ReportView measures in the report's
 * page units times the zoom, treats the page one third of the way down the viewport as current,
 * and signals when that page changes. ReportPreview keeps the page list, the page spin box and the
 * view in step, blocking their signals while it sets them so they do not call back into it. Its
 * toolbar prints, saves, opens, exports, zooms, finds text and turns pages. Whenever the report's
 * content or paper changes, reportChanged rebuilds the page list and returns to page 1.
 */
#include "printing/ReportPreview.h"

#include "dbcontrols/UserAction.h"
#include "platform/Prompts.h"
#include "printing/ReportFile.h"
#include "store/DataError.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace hl::printing {

namespace {

constexpr qreal kPageGap = 12;
// Zoom box entries 0–6 are these levels, with index 3 at 100%. Entry 7 is Page Width and entry 8
// is Whole Page.
constexpr std::array<qreal, 7> kZoomLevels{0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0};
constexpr int kHundredPercent = 3;
constexpr int kPageWidth = 7;
constexpr int kWholePage = 8;

const QString kPdfFilter = QStringLiteral("PDF file (*.pdf)|*.pdf");

} // namespace

ReportView::ReportView(const TableReport& report, QWidget* parent)
    : QAbstractScrollArea(parent)
    , report_(report) {
    setAccessibleName(QStringLiteral("Report pages"));
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

QSizeF ReportView::pageSize() const {
    // The paper's full size in millimetres, turned into view units by kUnitsPerMm and then scaled
    // by the zoom.
    return report_.pageLayout().fullRect(QPageLayout::Millimeter).size() * kUnitsPerMm * zoom_;
}

qreal ReportView::pageTop(int page) const {
    // Example: with pages 1000 units high, page 2 starts at 12 + 2 × 1012 = 2036.
    return kPageGap + page * (pageSize().height() + kPageGap);
}

void ReportView::setZoom(qreal zoom) {
    // The current page is taken before the zoom changes and is shown again afterwards, so zooming
    // keeps the reader on the same page.
    const int page = currentPage();
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

qreal ReportView::wholePageZoom() const {
    // Dividing by zoom_ gives the unzoomed paper. Example: with paper 500×800 and a viewport
    // 800×600, the answer is min(776/500, 576/800) = 0.72.
    const QSizeF paper = pageSize() / zoom_;
    return std::min((viewport()->width() - 2 * kPageGap) / paper.width(),
                    (viewport()->height() - 2 * kPageGap) / paper.height());
}

qreal ReportView::pageWidthZoom() const {
    const QSizeF paper = pageSize() / zoom_;
    return (viewport()->width() - 2 * kPageGap) / paper.width();
}

int ReportView::currentPage() const {
    const qreal step = pageSize().height() + kPageGap;
    // Example: with a 1012-unit step, scroll value 900 and a viewport 600 high, (900 + 200) / 1012
    // floors to page 1.
    const int page = static_cast<int>(
        std::floor((verticalScrollBar()->value() + viewport()->height() / 3.0) / step));
    return std::clamp(page, 0, report_.pageCount() - 1);
}

void ReportView::showPage(int page) {
    // Out-of-range pages are clamped. Half a gap is left visible above the page top.
    page = std::clamp(page, 0, report_.pageCount() - 1);
    verticalScrollBar()->setValue(static_cast<int>(pageTop(page) - kPageGap / 2));
}

void ReportView::showMatch(const std::optional<TableReport::Match>& match) {
    match_ = match;
    if (match) {
        // The match rectangle is in unzoomed page units, as paintEvent draws it, so it is scaled
        // here before scrolling.
        const QRectF rect(match->rect.topLeft() * zoom_, match->rect.size() * zoom_);
        const qreal top = pageTop(match->page) + rect.top();
        QScrollBar* down = verticalScrollBar();
        // The view scrolls only when the match is not fully visible, and then puts it a third of
        // the way down.
        if (top < down->value() || top + rect.height() > down->value() + viewport()->height())
            down->setValue(static_cast<int>(top - viewport()->height() / 3.0));
        const qreal left =
            std::max(kPageGap, (viewport()->width() - pageSize().width()) / 2) + rect.left();
        QScrollBar* across = horizontalScrollBar();
        if (left < across->value() || left + rect.width() > across->value() + viewport()->width())
            across->setValue(static_cast<int>(left - kPageGap));
    }
    viewport()->update();
}

void ReportView::reportChanged() {
    match_.reset();
    // With -1 here, the next scroll reports its page even when that page number has not changed.
    lastPage_ = -1;
    updateScrollBars();
    viewport()->update();
    emit currentPageChanged(currentPage());
}

void ReportView::updateScrollBars() {
    const QSizeF page = pageSize();
    // The scrollable height is one gap above plus each page with the gap below it; the range never
    // drops below 0.
    const qreal height = kPageGap + report_.pageCount() * (page.height() + kPageGap);
    const qreal width = page.width() + 2 * kPageGap;
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(height) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(width) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().dark());
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF page = pageSize();
    const qreal top = verticalScrollBar()->value();
    const qreal left = std::max(kPageGap, (viewport()->width() - page.width()) / 2) -
                       horizontalScrollBar()->value();
    // Drawing starts at the first page that reaches the viewport and stops at the first page below
    // it, so a long report paints only what shows.
    const int first = std::max(0, static_cast<int>((top - kPageGap) / (page.height() + kPageGap)));
    for (int i = first; i < report_.pageCount() && pageTop(i) - top < viewport()->height(); ++i) {
        const QRectF paper(QPointF(left, pageTop(i) - top), page);
        painter.fillRect(paper.translated(3, 3), palette().shadow());
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.setClipRect(paper);
        // After the translate and scale, the report paints in unzoomed page units, clipped to its
        // sheet, and the match highlight uses the same units.
        painter.translate(paper.topLeft());
        painter.scale(zoom_, zoom_);
        report_.paintPage(painter, i);
        if (match_ && match_->page == i)
            painter.fillRect(match_->rect, QColor(255, 120, 0, 100));
        painter.restore();
    }
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    // Scrolling inside one page emits nothing; the signal comes only when the page under the
    // one-third mark changes.
    if (page != lastPage_) {
        lastPage_ = page;
        emit currentPageChanged(page);
    }
}

ReportPreview::ReportPreview(TableReport& report, QPrinter& printer, Prompts& (*prompts)(),
                             QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , printer_(printer)
    , prompts_(prompts) {
    setObjectName(QStringLiteral("frxPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);
    resize(900, 700);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setAccessibleName(QStringLiteral("Preview tools"));
    layout->addWidget(bar);
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    outline = new QListWidget(splitter);
    outline->setAccessibleName(QStringLiteral("Pages"));
    view = new ReportView(report_, splitter);
    splitter->addWidget(outline);
    splitter->addWidget(view);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({120, 780});
    buildToolBar(bar);

    connect(view, &ReportView::currentPageChanged, this, &ReportPreview::pageShown);
    // A row equal to the current page is ignored, so selecting the row the view itself reported
    // does not scroll again.
    connect(outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != view->currentPage())
            goToPage(row);
    });
    // Fills the page list and spin box and shows page 1.
    reportChanged();
    view->setFocus();
}

void ReportPreview::buildToolBar(QToolBar* bar) {
    // Each action built here runs its slot through runUserAction when triggered.
    const auto add = [&](const QString& text, QKeySequence key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [slot] { runUserAction([&] { slot(); }); });
        return action;
    };
    printAction = add(QStringLiteral("Print"), QKeySequence::Print, [this] { printReport(); });
    openAction = add(QStringLiteral("Open"), QKeySequence::Open, [this] { openSavedReport(); });
    saveAction = add(QStringLiteral("Save"), QKeySequence::Save, [this] { saveReport(); });
    exportAction = add(QStringLiteral("Export to PDF"), QKeySequence(), [this] { exportPdf(); });
    bar->addSeparator();

    zoomBox = new QComboBox(bar);
    zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    for (qreal level : kZoomLevels)
        zoomBox->addItem(QStringLiteral("%1%").arg(qRound(level * 100)));
    zoomBox->addItem(QStringLiteral("Page Width"));
    zoomBox->addItem(QStringLiteral("Whole Page"));
    zoomBox->setCurrentIndex(kHundredPercent);
    bar->addWidget(zoomBox);
    connect(zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    zoomOutAction =
        add(QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { stepZoom(-1); });
    zoomInAction = add(QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { stepZoom(1); });
    bar->addSeparator();

    findBox = new QLineEdit(bar);
    findBox->setAccessibleName(QStringLiteral("Find"));
    findBox->setPlaceholderText(QStringLiteral("Find"));
    findBox->setMaximumWidth(180);
    bar->addWidget(findBox);
    findAction = add(QStringLiteral("Find Next"), QKeySequence::FindNext, [this] { findNext(); });
    connect(findBox, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, findBox, [this] {
        findBox->setFocus();
        findBox->selectAll();
    });
    outlineAction = bar->addAction(QStringLiteral("Outline"));
    outlineAction->setCheckable(true);
    outlineAction->setChecked(true);
    connect(outlineAction, &QAction::toggled, outline, &QWidget::setVisible);
    pageSetupAction = add(QStringLiteral("Page Setup"), QKeySequence(), [this] { pageSetup(); });
    bar->addSeparator();

    firstAction = add(QStringLiteral("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                      [this] { goToPage(0); });
    priorAction = add(QStringLiteral("Previous Page"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                      [this] { goToPage(view->currentPage() - 1); });
    pageBox = new QSpinBox(bar);
    pageBox->setAccessibleName(QStringLiteral("Page"));
    // The page box acts once editing ends, not on every digit typed.
    pageBox->setKeyboardTracking(false);
    bar->addWidget(pageBox);
    // The box counts from 1 while pages count from 0.
    connect(pageBox, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page - 1); });
    pageCountLabel = new QLabel(bar);
    pageCountLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(pageCountLabel);
    nextAction = add(QStringLiteral("Next Page"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                     [this] { goToPage(view->currentPage() + 1); });
    lastAction = add(QStringLiteral("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End),
                     [this] { goToPage(report_.pageCount() - 1); });
    bar->addSeparator();
    closeAction = bar->addAction(QStringLiteral("Close"));
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
}

void ReportPreview::zoomChosen(int index) {
    if (index == kPageWidth)
        view->setZoom(view->pageWidthZoom());
    else if (index == kWholePage)
        view->setZoom(view->wholePageZoom());
    else if (index >= 0 && index < static_cast<int>(kZoomLevels.size()))
        view->setZoom(kZoomLevels[static_cast<std::size_t>(index)]);
}

void ReportPreview::stepZoom(int direction) {
    const qreal now = view->zoom();
    // Example: at 100%, Zoom In picks 150% and Zoom Out picks 75%. Past either end the first or
    // last level stays, so at 400% Zoom In remains at 400%. The 1e-6 margin stops a level equal to
    // the current zoom from counting as a step.
    int index = direction > 0 ? static_cast<int>(kZoomLevels.size()) - 1 : 0;
    for (int i = 0; i < static_cast<int>(kZoomLevels.size()); ++i) {
        const qreal level = kZoomLevels[static_cast<std::size_t>(i)];
        if (direction > 0 && level > now + 1e-6) {
            index = i;
            break;
        }
        if (direction < 0 && level < now - 1e-6)
            index = i;
    }
    zoomBox->setCurrentIndex(index);
    zoomChosen(index);
}

void ReportPreview::goToPage(int page) {
    view->showPage(page);
    // The clamped page the view ends on, not the requested one, is written back into the page list
    // and box.
    pageShown(view->currentPage());
}

void ReportPreview::pageShown(int page) {
    // Without the blockers, setting the row and value would fire their handlers and call goToPage
    // again.
    const QSignalBlocker blockOutline(outline);
    const QSignalBlocker blockBox(pageBox);
    outline->setCurrentRow(page);
    pageBox->setValue(page + 1);
}

void ReportPreview::reportChanged() {
    match_.reset();
    const int pages = report_.pageCount();
    {
        const QSignalBlocker blockOutline(outline);
        const QSignalBlocker blockBox(pageBox);
        outline->clear();
        for (int i = 1; i <= pages; ++i)
            outline->addItem(QStringLiteral("Page %1").arg(i));
        // Only the view's own signal, sent from its reportChanged, reaches pageShown while the
        // list is rebuilt.
        pageBox->setRange(1, pages);
    }
    pageCountLabel->setText(QStringLiteral("of %1").arg(pages));
    view->reportChanged();
    goToPage(0);
}

void ReportPreview::printReport() {
    // The report prints on its own paper; the shared settings keep theirs for other prints.
    const QPageLayout shared = printer_.pageLayout();
    printer_.setPageLayout(report_.pageLayout());
    printer_.setPrintRange(QPrinter::AllPages);
    struct Restore {
        QPrinter& printer;
        QPageLayout layout;
        ~Restore() { printer.setPageLayout(layout); }
    } restore{printer_, shared};
    if (!prompts_().printerDialog(printer_, report_.pageCount()))
        return;
    int from = 0;
    int to = report_.pageCount() - 1;
    // Dialog pages count from 1 and the report's from 0. Example: with 10 pages and a range of
    // 3–20, pages 2 to 9 print.
    if (printer_.printRange() == QPrinter::PageRange && printer_.fromPage() > 0) {
        from = printer_.fromPage() - 1;
        to = std::min(to, printer_.toPage() - 1);
    } else if (printer_.printRange() == QPrinter::CurrentPage) {
        from = to = view->currentPage();
    }
    printer_.setDocName(report_.title());
    if (!report_.print(printer_, from, to))
        throw DataError(QStringLiteral("The report could not be printed: the printer did not "
                                       "start."));
}

void ReportPreview::openSavedReport() {
    const QString path = prompts_().openFileName(QStringLiteral("Open Report"), kReportFilter);
    if (path.isEmpty())
        return;
    // openReport throws before changing anything, so the view only rebuilds after a good read.
    openReport(report_, path);
    reportChanged();
}

void ReportPreview::saveReport() {
    const QString path = prompts_().saveFileName(QStringLiteral("Save Report"), kReportFilter,
                                                 QStringLiteral("Table.hlreport"));
    if (!path.isEmpty())
        printing::saveReport(report_, path);
}

void ReportPreview::exportPdf() {
    const QString path = prompts_().saveFileName(QStringLiteral("Export to PDF"), kPdfFilter,
                                                 QStringLiteral("Table.pdf"));
    if (!path.isEmpty())
        report_.exportPdf(path);
}

void ReportPreview::findNext() {
    const QString text = findBox->text();
    if (text.isEmpty())
        return;
    // A different search text starts again from the beginning instead of after the old match.
    if (text != matchText_) {
        match_.reset();
        matchText_ = text;
    }
    auto found = report_.find(text, match_);
    // Past the last match the search starts again from the first page.
    if (!found && match_)
        found = report_.find(text);
    match_ = found;
    view->showMatch(found);
    if (!found) {
        prompts_().message(QStringLiteral("\"%1\" was not found.").arg(text));
        return;
    }
    pageShown(found->page);
}

void ReportPreview::pageSetup() {
    // The dialog edits the report's paper on the shared printer. The shared layout is put back
    // whether or not the dialog was accepted, and only an accepted choice reaches the report and
    // relays its pages.
    const QPageLayout shared = printer_.pageLayout();
    printer_.setPageLayout(report_.pageLayout());
    const bool chosen = prompts_().pageSetupDialog(printer_);
    const QPageLayout chosenLayout = printer_.pageLayout();
    printer_.setPageLayout(shared);
    if (!chosen)
        return;
    report_.setPageLayout(chosenLayout);
    reportChanged();
}

} // namespace hl::printing
