/*
 * Prints a window's image on one landscape page: pictureSize fixes the image size, dotsPerPixel
 * gives the printer dots for each image pixel, and printWindowPicture scales the image and draws
 * it.
 */
#include "printing/WindowPicture.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace hl::printing {

QSize pictureSize(QSize window) {
    const int w = window.width();
    const int h = window.height();
    if (w <= 0 || h <= 0)
        return {};
    // Example: 1024 × 768 becomes 780 × 585; a square window takes the other branch and becomes
    // 585 × 585.
    if (w > h)
        return {780, h * 780 / w};
    return {w * 585 / h, 585};
}

QSize dotsPerPixel(int printerDpiX, int printerDpiY, int windowDpi) {
    // Example: 600 dpi over 96 gives 6, and 72 dpi gives 0, which is raised to 1.
    return {std::max(1, printerDpiX / windowDpi), std::max(1, printerDpiY / windowDpi)};
}

bool printWindowPicture(const QImage& window, QPagedPaintDevice& device) {
    const QSize target = pictureSize(window.size());
    // An empty window prints nothing and leaves the device untouched.
    if (target.isEmpty())
        return true;
    const QImage picture = window.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSize factor = dotsPerPixel(device.logicalDpiX(), device.logicalDpiY());
    painter.drawImage(
        QRect(0, 0, picture.width() * factor.width(), picture.height() * factor.height()), picture);
    return painter.end();
}

} // namespace hl::printing
