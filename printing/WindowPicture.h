#pragma once

#include <QImage>
#include <QSize>

class QPagedPaintDevice;

namespace hl::printing {

// The window is designed at this many pixels per inch.
constexpr int kWindowDpi = 96;

// The size the window's picture is scaled to before printing: 780 wide when it is wider than
// high, else 585 high, the other side in proportion (whole numbers, the division truncating).
// An empty size stays empty.
QSize pictureSize(QSize window);

// Printer dots per window pixel, across and down: the printer's resolution divided by the
// window's, truncated, and never below 1 so that a coarse device still shows the picture.
QSize dotsPerPixel(int printerDpiX, int printerDpiY, int windowDpi = kWindowDpi);

// Prints the picture of the window on one landscape page, scaled by pictureSize and
// dotsPerPixel, in the top-left corner of the printable area. The device keeps the landscape
// orientation. False when the device could not be started; the document is ended in any case.
bool printWindowPicture(const QImage& window, QPagedPaintDevice& device);

} // namespace hl::printing
