#include "diary/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <atomic>

namespace hl {

namespace {

// Metafile originals are kept under the image's name as a resource of this type.
constexpr int kMetafileResource = QTextDocument::UserResource + 0x4801;

// Resources are keyed by name alone, whatever their type: the original gets a name of its own.
QUrl originalOf(const QString& name) {
    return QUrl(name + QStringLiteral("?original"));
}

QString nextName(const char* extension) {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("hl-picture:%1.%2").arg(++counter).arg(QLatin1String(extension));
}

QString kindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return QStringLiteral("PNG picture");
    case PictureKind::Jpeg:
        return QStringLiteral("JPEG picture");
    case PictureKind::Bmp:
        return QStringLiteral("bitmap");
    case PictureKind::Wmf:
        return QStringLiteral("Windows metafile");
    case PictureKind::Emf:
        return QStringLiteral("enhanced metafile");
    case PictureKind::None:
        break;
    }
    return QStringLiteral("picture");
}

CheckedPicture refused(const QString& fault) {
    CheckedPicture picture;
    picture.fault = fault;
    return picture;
}

void insertImageFormat(QTextCursor& cursor, const QString& name, QSize size) {
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    cursor.insertImage(format);
}

} // namespace

CheckedPicture checkPicture(const QByteArray& data, PictureKind expected) {
    const PictureKind found = pictureKindOf(data);
    if (found == PictureKind::None && expected == PictureKind::None)
        return refused(QStringLiteral(
            "The file is not a picture a page can hold (PNG, JPEG, bitmap or metafile)."));
    if (expected != PictureKind::None && found != expected)
        return refused(QStringLiteral("The file is not a %1.").arg(kindName(expected)));
    CheckedPicture picture;
    picture.kind = found;
    picture.data = data;
    if (found == PictureKind::Wmf || found == PictureKind::Emf) {
        QString fault;
        const QImage shown = renderMetafile(found, data, QSize(), &fault);
        if (shown.isNull())
            return refused(fault.isEmpty()
                               ? QStringLiteral("The %1 cannot be drawn.").arg(kindName(expected))
                               : fault);
        picture.size = shown.size();
        return picture;
    }
    // Decoded once in full: a damaged or truncated file is refused here, not drawn half.
    QBuffer buffer(&picture.data);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return refused(QStringLiteral("The %1 cannot be read: %2.")
                           .arg(kindName(found), reader.errorString()));
    picture.size = image.size();
    return picture;
}

CheckedPicture readPictureFile(const QString& path, PictureKind expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(
            QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString()));
    if (file.size() > kMaxPictureFileBytes)
        return refused(
            QStringLiteral("The file %1 is too large for a picture on a page.").arg(path));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refused(
            QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString()));
    return checkPicture(data, expected);
}

void insertPicture(QTextCursor& cursor, const CheckedPicture& picture) {
    if (!picture.ok())
        return;
    const QString name = addPicture(*cursor.document(), picture.kind, picture.data, picture.size);
    insertImageFormat(cursor, name, picture.size);
}

void insertPicture(QTextCursor& cursor, const QImage& image) {
    if (image.isNull())
        return;
    insertImageFormat(cursor, addPicture(*cursor.document(), image), image.size());
}

QString addPicture(QTextDocument& document, PictureKind kind, const QByteArray& data,
                   QSize renderSize) {
    switch (kind) {
    case PictureKind::Wmf:
    case PictureKind::Emf: {
        const QString name = nextName(kind == PictureKind::Wmf ? "wmf" : "emf");
        // A Windows metafile is kept as RTF carries it, without the placeable header.
        const QByteArray kept = kind == PictureKind::Wmf ? withoutPlaceableHeader(data) : data;
        document.addResource(kMetafileResource, originalOf(name), kept);
        document.addResource(QTextDocument::ImageResource, QUrl(name),
                             renderMetafile(kind, data, renderSize));
        return name;
    }
    default:
        break;
    }
    const QString name = nextName(kind == PictureKind::Jpeg  ? "jpg"
                                  : kind == PictureKind::Png ? "png"
                                                             : "bmp");
    document.addResource(QTextDocument::ImageResource, QUrl(name), data);
    return name;
}

QString addPicture(QTextDocument& document, const QImage& image) {
    const QString name = nextName("png");
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

Picture pictureOf(const QTextDocument& document, const QString& name) {
    Picture picture;
    const QUrl url(name);
    const QVariant original = document.resource(kMetafileResource, originalOf(name));
    const QVariant shown = document.resource(QTextDocument::ImageResource, url);
    if (original.userType() == QMetaType::QByteArray) {
        picture.data = original.toByteArray();
        picture.kind = pictureKindOf(picture.data);
        picture.image = shown.value<QImage>();
        return picture;
    }
    if (shown.userType() == QMetaType::QByteArray) {
        picture.data = shown.toByteArray();
        picture.kind = pictureKindOf(picture.data);
        return picture;
    }
    if (shown.userType() == QMetaType::QImage || shown.userType() == QMetaType::QPixmap) {
        picture.image = shown.value<QImage>();
        if (!picture.image.isNull())
            picture.kind = PictureKind::Png;
    }
    return picture;
}

} // namespace hl
