/*
 * Turns a picture file into an in-memory image or a BMP copy, choosing the decoder by the file's
 * extension. kindOf sorts the extension into a Kind. decode then sends metafiles to readMetafile
 * and raster formats to readRaster, and both return the picture flattened onto white.
 * ConvertPictureToBitmap scales every kind but Plain and Bitmap to scaledPictureSize before
 * saveBitmap writes it, while loadPicture returns the decoded image unscaled. Each failure is
 * thrown as DataError.
 */
#include "records/Photographs.h"

#include "diary/Metafiles.h"
#include "store/DataError.h"
#include "store/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace hl::records {

namespace {

enum class Kind { Unknown, Bitmap, Photo, Plain, Wmf, Emf };

// Photo: scaled on conversion; Plain: kept at its own size.
Kind kindOf(const QString& path) {
    // suffix() takes only the text after the last dot, so "scan.backup.JPG" gives "jpg". A name
    // with no dot gives an empty suffix and so Kind::Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return Kind::Bitmap;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("png") || suffix == QLatin1String("tif") ||
        suffix == QLatin1String("tiff"))
        return Kind::Photo;
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("ico"))
        return Kind::Plain;
    if (suffix == QLatin1String("wmf"))
        return Kind::Wmf;
    if (suffix == QLatin1String("emf"))
        return Kind::Emf;
    return Kind::Unknown;
}

// Qt's image plugins are keyed "jpeg" and "tiff", so the short spellings are mapped; any other
// suffix, such as "png" or "ico", is passed on unchanged.
QByteArray decoderFormat(const QString& path) {
    QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix == "jpg")
        return "jpeg";
    if (suffix == "tif")
        return "tiff";
    return suffix;
}

void refuseTooLarge(QSize size) {
    // Four bytes per pixel are weighed against 268,435,456 bytes. 8000 x 6000 needs 192,000,000
    // and passes; 10000 x 8000 needs 320,000,000 and is refused, with the limit reported as 67
    // million pixels after integer division. Widening to qint64 first keeps the product from
    // overflowing int.
    if (qint64(size.width()) * size.height() * 4 > kMaxPictureBytes)
        throw DataError(QStringLiteral("The picture is too large to load: %1 x %2 pixels. "
                                       "Pictures of up to %3 million pixels can be loaded.")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(kMaxPictureBytes / 4 / 1000000));
}

// The picture on white, so that transparent parts come out the same in every bitmap.
QImage onWhite(const QImage& picture) {
    // RGB32 has no alpha channel, so whatever the source left transparent shows the white fill.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

QImage readRaster(const QString& path) {
    // Qt's own ceiling would refuse a large photograph before the size check below can say
    // why; the check keeps the real limit.
    QImageReader::setAllocationLimit(int(kMaxPictureBytes >> 20) + 1);
    QImageReader reader(path, decoderFormat(path));
    const QSize size = reader.size();
    // The size from the file's header is checked before any pixels are decoded; a reader that
    // cannot tell the size skips the check and goes straight to reading.
    if (size.isValid())
        refuseTooLarge(size);
    QImage picture = reader.read();
    if (picture.isNull())
        throw DataError(reader.errorString());
    return onWhite(picture);
}

QImage readMetafile(const QString& path, Kind kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // The byte count is checked before readAll, so an oversized metafile is never read into
    // memory.
    if (file.size() > kMaxPictureBytes)
        throw DataError(QStringLiteral("The metafile is too large to load."));
    QString fault;
    // No requested size is passed. A null image signals failure, and fault carries the message
    // that is thrown.
    const QImage picture = renderMetafile(kind == Kind::Wmf ? PictureKind::Wmf : PictureKind::Emf,
                                          file.readAll(), QSize(), &fault);
    if (picture.isNull())
        throw DataError(fault);
    return onWhite(picture);
}

[[noreturn]] void refuseExtension(const QString& path) {
    throw DataError(
        QStringLiteral("Unknown picture file extension (.%1)").arg(QFileInfo(path).suffix()));
}

QImage decode(const QString& path, Kind kind) {
    switch (kind) {
    case Kind::Unknown:
        refuseExtension(path);
    case Kind::Wmf:
    case Kind::Emf:
        return readMetafile(path, kind);
    case Kind::Bitmap:
    case Kind::Photo:
    case Kind::Plain:
        break;
    }
    return readRaster(path);
}

// The bitmap is a copy of a picture about to be stored encrypted: for its owner's eyes only.
void saveBitmap(const QImage& picture, const QString& destination) {
    PrivateFile file(destination);
    if (!file.open())
        throw DataError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(destination, file.errorString()));
    if (!picture.save(&file.device(), "BMP") || !file.commit())
        throw DataError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(destination, file.errorString()));
}

} // namespace

// 1000 x 600 is wider than high, so it becomes 314 x 188 (600 * 314 / 1000 = 188.4). 500 x 500 is
// not wider, so it becomes 235 x 235.
QSize scaledPictureSize(QSize size) {
    const int w = size.width();
    const int h = size.height();
    if (w > h)
        return {314, std::max(1, int(qint64(h) * 314 / w))};
    return {std::max(1, int(qint64(w) * 235 / h)), 235};
}

bool convertsToBitmap(const QString& path) {
    const Kind kind = kindOf(path);
    return kind != Kind::Unknown && kind != Kind::Bitmap;
}

void ConvertPictureToBitmap(const QString& destination, const QString& source) {
    const Kind kind = kindOf(source);
    QImage picture = decode(source, kind);
    // A .bmp passed here directly is decoded and rewritten at its own size.
    if (kind != Kind::Plain && kind != Kind::Bitmap)
        picture = picture.scaled(scaledPictureSize(picture.size()), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    saveBitmap(picture, destination);
}

QImage loadPicture(const QString& path) {
    return decode(path, kindOf(path));
}

} // namespace hl::records
