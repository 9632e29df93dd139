#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace hl::records {

// The open-file dialog's title and filter while a photograph is chosen.
inline const QString kPictureDialogTitle = QStringLiteral("Loading image...");
inline const QString kPictureFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.ico;*.wmf)|*.jpg;*.bmp;*.png;*.gif;*.ico;*.wmf|"
    "JPEG Image File(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG Image(*.png)|*.png|"
    "Gif Image (*.gif)|*.gif|Icon Image(*.ico)|*.ico|WMF Image(*.wmf)|*.wmf");

// The largest picture decoded, in bytes of 32-bit pixels: a 48-megapixel photograph fits.
inline constexpr qint64 kMaxPictureBytes = qint64(256) << 20;

// The size a converted picture is scaled to: 314 wide when it is wider than high, else 235
// high, the other side in proportion with the remainder dropped (never below one pixel).
QSize scaledPictureSize(QSize size);

// Whether a chosen file is turned into a bitmap before it is stored: every kind the
// photograph box reads except bitmaps, whatever the letter case of the extension.
bool convertsToBitmap(const QString& path);

// Reads the picture at source and writes it as a BMP file at destination, replacing any file
// there. JPEG, PNG, TIFF and metafiles are scaled to scaledPictureSize, enlarging too; GIF
// and icon pictures (and bitmaps) keep their own size. Throws DataError with the decoder's message,
// for an unknown extension, a picture too large to decode, or a destination that cannot be written.
void ConvertPictureToBitmap(const QString& destination, const QString& source);

// Reads a picture file as the photograph box does: the decoder is chosen by the extension,
// letter case ignored, among bitmap, JPEG, PNG, GIF, icon, Windows and enhanced metafile and
// TIFF. Throws DataError as ConvertPictureToBitmap does.
QImage loadPicture(const QString& path);

} // namespace hl::records
