#pragma once

#include "diary/Metafiles.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QTextCursor;
class QTextDocument;
class QTextImageFormat;

namespace hl {

// The bytes of a picture as it came, and the image shown for it.
struct Picture {
    PictureKind kind = PictureKind::None;
    QByteArray data; // the original file bytes; a bitmap carries its file header
    QImage image;    // decoded on demand for bitmaps; the rendering of a metafile
};

// Registers a picture with the document and answers the image name to put in a
// QTextImageFormat. Bitmaps are stored as their bytes and decoded when drawn; metafiles are
// kept as they came beside a rendering of them at the given size in pixels.
QString addPicture(QTextDocument& document, PictureKind kind, const QByteArray& data,
                   QSize renderSize);
// Registers an image that has no file bytes (a paste, a rendering).
QString addPicture(QTextDocument& document, const QImage& image);

// A picture checked before it goes on a page: its bytes are of the kind expected and can be
// drawn. fault says why not, in words for the user. Expecting None takes any kind.
struct CheckedPicture {
    PictureKind kind = PictureKind::None;
    QByteArray data;
    QSize size; // in pixels
    QString fault;
    bool ok() const { return fault.isEmpty(); }
};

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

CheckedPicture checkPicture(const QByteArray& data, PictureKind expected);
CheckedPicture readPictureFile(const QString& path, PictureKind expected);

// Puts a checked picture at the cursor at its own size, with no name of its own, on the text
// baseline; replaces the selection.
void insertPicture(QTextCursor& cursor, const CheckedPicture& picture);
// The same for an image without file bytes (a paste).
void insertPicture(QTextCursor& cursor, const QImage& image);

// RTF carries a bitmap as a device-independent bitmap: the file without its 14-byte header,
// the pixels right after the header, colour masks and colour table. Both answer empty bytes
// for what is not a bitmap of a header size known here.
QByteArray dibOfBitmapFile(const QByteArray& file);
QByteArray bitmapFileOfDib(const QByteArray& dib);

// The picture an image format refers to; kind None when the document holds nothing for it.
Picture pictureOf(const QTextDocument& document, const QString& name);

} // namespace hl
