#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace hl {

enum class PictureKind { None, Png, Jpeg, Bmp, Wmf, Emf };

// The kind of picture the bytes hold, by their signature.
PictureKind pictureKindOf(const QByteArray& data);

// A Windows metafile as RTF carries it: without the placeable header a file may start with.
QByteArray withoutPlaceableHeader(const QByteArray& wmf);

// Draws a Windows metafile or enhanced metafile into an image of the given size (the
// metafile's own size where the size is empty), never larger than kMaxMetafileSide on a side.
// The metafile libraries trust the sizes in a file, so only a metafile whose header and
// records agree with its bytes reaches them. A null image when it cannot be drawn, with the
// reason in fault when one is given.
inline constexpr int kMaxMetafileSide = 4096;
QImage renderMetafile(PictureKind kind, const QByteArray& data, QSize size,
                      QString* fault = nullptr);

} // namespace hl
