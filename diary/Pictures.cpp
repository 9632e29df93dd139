#include "diary/Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>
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

} // namespace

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
