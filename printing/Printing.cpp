/*
 * Carries out the main window's print commands on one high-resolution QPrinter that lives as long
 * as this object, so the printer, paper and margins chosen once carry over to later prints. The
 * Window callbacks supply the current tab, that tab's table, the open diary page and the prompts
 * to use. Picture and diary prints go straight to the printer, and editor pages can also go
 * through Qt's print preview. Print Table prepares a TableReport whose before-print hook comes
 * back here to fill its grid, then shows it in the report preview.
 */
#include "printing/Printing.h"

#include "platform/Prompts.h"
#include "printing/DocumentPrint.h"
#include "printing/ReportPreview.h"
#include "printing/TableReport.h"
#include "printing/WindowPicture.h"
#include "store/DataError.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QWidget>

namespace hl::printing {

namespace {

constexpr qreal kDiaryMarginMm = 20;
const QString kPrinterFailed = QStringLiteral("Printing failed: the printer could not be started.");

} // namespace

Printing::Printing(Window window, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Until the window replaces it, the hook calls the handler here directly.
    reportBeforePrint = [this](ReportObject& object) { frxReport1BeforePrint(object); };
}

Printing::~Printing() = default;

// A native printer with at least one installed printer is used without asking. PDF output, or a
// machine with no printers, goes through the printer dialog, and cancelling it answers false.
bool Printing::printerReady() {
    if (printer_->outputFormat() == QPrinter::NativeFormat &&
        !QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
    return window_.prompts().printerDialog(*printer_);
}

void Printing::PrintPageClick() {
    // The tab at index 3 prints its open diary page; every other tab prints a picture of the
    // window.
    if (window_.pageIndex() == kDiaryPage)
        printDiaryPage();
    else
        printWindowPicture();
}

void Printing::printWindowPicture() {
    QImage picture = window_.window->grab().toImage();
    // On a scaled screen the grab has more pixels than the window has.
    if (picture.size() != window_.window->size())
        picture =
            picture.scaled(window_.window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!printerReady())
        return;
    printer_->setDocName(QStringLiteral("Hearthledger"));
    if (!hl::printing::printWindowPicture(picture, *printer_))
        throw DataError(kPrinterFailed);
}

void Printing::printDiaryPage() {
    // Unlike printerReady, the diary always asks first.
    if (!window_.prompts().printerDialog(*printer_))
        return;
    // The callback may be unset or may answer null; then nothing prints, even after the dialog was
    // accepted.
    const QTextDocument* page = window_.diaryPage ? window_.diaryPage() : nullptr;
    if (!page)
        return;
    printer_->setDocName(QStringLiteral("Diary"));
    // Whatever copy settings the dialog chose are set back to a single, uncollated copy.
    printer_->setCopyCount(1);
    printer_->setCollateCopies(false);
    if (!printDocument(*page, *printer_, kDiaryMarginMm))
        throw DataError(kPrinterFailed);
}

void Printing::printPage(const QTextDocument& page, bool askFirst) {
    if (askFirst ? !window_.prompts().printerDialog(*printer_) : !printerReady())
        return;
    printer_->setDocName(QStringLiteral("Diary"));
    if (!printDocument(page, *printer_, kDiaryMarginMm))
        throw DataError(kPrinterFailed);
}

void Printing::previewPage(const QTextDocument& page) {
    // The preview works on the run's printer, so settings changed in it stay for later prints. The
    // lambda holds `page` by reference; the connection ends when the local dialog is destroyed at
    // the end of this call.
    QPrintPreviewDialog preview(printer_.get(), window_.window);
    preview.setObjectName(QStringLiteral("PagePreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&page](QPrinter* printer) { printDocument(page, *printer, kDiaryMarginMm); });
    window_.prompts().runDialog(preview);
}

void Printing::pageSetup() {
    window_.prompts().pageSetupDialog(*printer_);
}

void Printing::PrintClick() {
    // A locked Privacy tab gets a message instead of a report, so its records never reach the
    // grid.
    if (window_.pageIndex() == kPrivacyPage && !window_.privacyUnlocked()) {
        window_.prompts().message(
            QStringLiteral("The Privacy records are locked. Give the personal-data password on "
                           "the Privacy tab before printing them."));
        return;
    }
    TableReport report;
    report.beforePrint = reportBeforePrint;
    // prepare() runs the beforePrint hook with each report object, which is how the grid gets
    // filled before the preview shows it.
    report.prepare();
    ReportPreview preview(report, *printer_, window_.prompts, window_.window);
    window_.prompts().runDialog(preview);
}

void Printing::frxReport1BeforePrint(ReportObject& component) {
    DataSet* table = window_.table(window_.pageIndex());
    auto* grid = dynamic_cast<CrossTab*>(&component);
    if (!grid)
        return;
    // A tab without a table gets noTable_, which is never open, so fillFromTable raises the data
    // layer's error for it.
    fillFromTable(*grid, table ? *table : noTable_);
}

} // namespace hl::printing
