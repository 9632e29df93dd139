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
    // Too costly to draw: a placeholder shows in its place, the bytes are kept as they came.
    bool placeholder = false;
};

// What one document's pictures may cost to draw, in decoded pixels (four bytes each): any one
// picture, all of them together, and the metafiles, which are drawn, and kept in memory, as
// the document is read. A picture over a budget is never decoded: a placeholder of its size
// shows instead and its bytes are kept, so the document stays whole when it is stored.
inline constexpr qint64 kPicturePixelBudget = 64'000'000;
inline constexpr qint64 kDocumentPixelBudget = 256'000'000;
inline constexpr qint64 kDocumentMetafilePixelBudget = 32'000'000;

// Registers a picture with the document and answers the image name to put in a
// QTextImageFormat. Bitmaps are stored as their bytes and decoded when drawn; metafiles are
// kept as they came beside a rendering of them at the given size in pixels. Either counts
// against the document's budgets.
QString addPicture(QTextDocument& document, PictureKind kind, const QByteArray& data,
                   QSize renderSize);
// Registers an image that has no file bytes (a paste, a rendering).
QString addPicture(QTextDocument& document, const QImage& image);
// Makes the document draw each picture from a copy made at the size it takes on the device it
// is drawn on, made again only when that size changes: a bitmap's bytes are decoded once,
// straight to that size, rather than in full on every paint. For every document a window
// shows or a device prints; call it again should the document's layout be replaced.
void drawPicturesOnce(QTextDocument& document);
// How many copies for drawing were made of the document's pictures, decoded or scaled.
int pictureCopiesMade(const QTextDocument& document);

// How many of the document's pictures show as placeholders, being over a budget.
int picturesNotShown(const QTextDocument& document);
// What to tell the user about them; empty when every picture shows.
QString picturesNotShownMessage(const QTextDocument& document);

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
