#pragma once

#include <QByteArray>

namespace hl::records {

// A Windows metafile (WMF) as an SVG document; throws DataError with the decoder's message
// when the file cannot be read.
QByteArray wmfToSvg(const QByteArray& wmf);
// An enhanced metafile (EMF) as an SVG document; throws DataError likewise.
QByteArray emfToSvg(const QByteArray& emf);

} // namespace hl::records
