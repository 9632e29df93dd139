#pragma once

#include <QtGlobal>

class QPagedPaintDevice;
class QTextDocument;

namespace hl::printing {

// Lays a copy of the document out on the device's paper inside margins of `marginMm` on every
// side, pictures and list bullets included, and prints every page. The document itself is not
// touched. False when the device could not be started.
bool printDocument(const QTextDocument& document, QPagedPaintDevice& device, qreal marginMm);

} // namespace hl::printing
