#include "printing/DocumentPrint.h"

#include "diary/Pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace hl::printing {

bool printDocument(const QTextDocument& document, QPagedPaintDevice& device, qreal marginMm) {
    device.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                          QPageLayout::Millimeter);
    const std::unique_ptr<QTextDocument> copy(document.clone());
    QAbstractTextDocumentLayout* layout = copy->documentLayout();
    // Fonts and pictures are measured at the device's resolution.
    layout->setPaintDevice(&device);
    // The copy has a layout of its own: each picture is decoded once, at its printed size.
    drawPicturesOnce(*copy);
    // The device's margins are the page's: the document adds none of its own.
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(0);
    copy->rootFrame()->setFrameFormat(root);
    const QSizeF page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    copy->setPageSize(page);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = copy->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        const QRectF visible(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        layout->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

} // namespace hl::printing
