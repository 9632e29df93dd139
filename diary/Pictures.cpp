#include "diary/Pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace hl {

namespace {

// Metafile originals and pictures shown as placeholders are kept under the image's name as a
// resource of this type.
constexpr int kOriginalResource = QTextDocument::UserResource + 0x4801;

// The document's running counts, kept on the document itself.
constexpr char kDecodedPixels[] = "hl-decoded-pixels";
constexpr char kMetafilePixels[] = "hl-metafile-pixels";
constexpr char kNotShown[] = "hl-pictures-not-shown";
constexpr char kCopiesMade[] = "hl-picture-copies-made";

qint64 counted(const QTextDocument& document, const char* name) {
    return document.property(name).toLongLong();
}

void count(QTextDocument& document, const char* name, qint64 more) {
    document.setProperty(name, counted(document, name) + more);
}

qint64 pixelsOf(QSize size) {
    return size.isValid() ? qint64{size.width()} * size.height() : 0;
}

// Whether a picture that costs this many decoded pixels may be drawn, counting it if so.
bool withinBudget(QTextDocument& document, qint64 pixels, bool metafile) {
    if (pixels > kPicturePixelBudget ||
        counted(document, kDecodedPixels) + pixels > kDocumentPixelBudget ||
        (metafile && counted(document, kMetafilePixels) + pixels > kDocumentMetafilePixelBudget)) {
        count(document, kNotShown, 1);
        return false;
    }
    count(document, kDecodedPixels, pixels);
    if (metafile)
        count(document, kMetafilePixels, pixels);
    return true;
}

// What shows for a picture over the budget: a small grey card with a crossed frame, scaled to
// the picture's place on the page.
QImage placeholderImage() {
    static const QImage card = [] {
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xE4, 0xE4, 0xE4));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        painter.drawRect(image.rect().adjusted(1, 1, -1, -1));
        painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
        painter.drawLine(image.rect().topRight(), image.rect().bottomLeft());
        return image;
    }();
    return card;
}

// What a picture's resource is, told apart from another under the same name: bytes by where
// they are held, an image by its cache key.
struct ResourceIdentity {
    const void* bytes = nullptr;
    qint64 size = 0;
    bool operator==(const ResourceIdentity&) const = default;
};

ResourceIdentity identityOf(const QVariant& resource) {
    if (resource.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        return {bytes.constData(), bytes.size()};
    }
    if (resource.userType() == QMetaType::QImage)
        return {nullptr, resource.value<QImage>().cacheKey()};
    if (resource.userType() == QMetaType::QPixmap)
        return {nullptr, resource.value<QPixmap>().cacheKey()};
    return {};
}

// A resource's image as it came, or made no larger than `bound`: bytes are decoded straight to
// that size where their format can, never to more pixels than they hold.
QImage imageOf(const QVariant& resource, QSize bound) {
    if (resource.userType() == QMetaType::QByteArray) {
        QByteArray bytes = resource.toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (const QSize full = reader.size();
            full.isValid() && bound.isValid() && bound.boundedTo(full) != full)
            reader.setScaledSize(bound.boundedTo(full));
        return reader.read();
    }
    const QImage image = resource.value<QImage>();
    // Only ever made smaller: a small image drawn large is scaled by the painter instead.
    if (image.isNull() || !bound.isValid() || image.size() == bound.boundedTo(image.size()))
        return image;
    return image.scaled(bound.boundedTo(image.size()), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QSize naturalSize(const QVariant& resource) {
    if (resource.userType() == QMetaType::QByteArray) {
        QByteArray bytes = resource.toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer).size();
    }
    return resource.value<QImage>().size();
}

// Resolution that picture sizes in a document are given at: the screen's, as for the text.
qreal screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Draws a document's pictures, in place of Qt's own drawing, which decodes a picture held as
// bytes in full on every paint. Each picture's copy for drawing is kept at the last size it
// was drawn at in device pixels.
class PictureDrawer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PictureDrawer(QTextDocument* document)
        : QObject(document) {}

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        QSizeF size(image.width(), image.height());
        if (!hasWidth || !hasHeight) {
            QSizeF natural = naturalSize(resourceOf(*document, image.name()));
            if (natural.isEmpty())
                natural = placeholderImage().size();
            if (!hasWidth && !hasHeight)
                size = natural;
            else if (!hasWidth)
                size.setWidth(size.height() * natural.width() / natural.height());
            else
                size.setHeight(size.width() * natural.height() / natural.width());
        }
        // On a printer the sizes, given in screen pixels, are converted as the text's are.
        if (const QPaintDevice* device = document->documentLayout()->paintDevice())
            size *= device->logicalDpiY() / screenDpi();
        return size;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override {
        const QSize size = painter->deviceTransform().mapRect(rect).size().toSize();
        if (size.isEmpty())
            return;
        const QString name = format.toImageFormat().name();
        const QVariant resource = resourceOf(*document, name);
        const ResourceIdentity identity = identityOf(resource);
        Copy& copy = copies_[name];
        if (copy.image.isNull() || copy.size != size || !(copy.identity == identity)) {
            QImage image = imageOf(resource, size);
            if (image.isNull())
                image = placeholderImage();
            copy = {identity, size, std::move(image)};
            count(*document, kCopiesMade, 1);
        }
        painter->drawImage(rect, copy.image);
    }

private:
    struct Copy {
        ResourceIdentity identity;
        QSize size;
        QImage image;
    };

    static QVariant resourceOf(QTextDocument& document, QString name) {
        // As Qt's own drawing takes them: ":/…" is a picture in the program's resources.
        if (name.startsWith(QLatin1String(":/")))
            name.prepend(QLatin1String("qrc"));
        return document.resource(QTextDocument::ImageResource, QUrl(name));
    }

    QHash<QString, Copy> copies_;
};

// The size a metafile is drawn at: the size asked for, else the largest it may be.
QSize metafileRenderSize(QSize size) {
    return size.isEmpty() ? QSize(kMaxMetafileSide, kMaxMetafileSide)
                          : size.boundedTo(QSize(kMaxMetafileSide, kMaxMetafileSide));
}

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

constexpr qsizetype kBitmapFileHeader = 14;

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where a device-independent bitmap's pixels start: after its header, the colour masks that
// follow a plain 40-byte header for bit-field bitmaps, and the colour table; -1 when the header
// is of no known size or longer than the bytes.
qsizetype dibPixelOffset(const QByteArray& dib) {
    if (dib.size() < 12)
        return -1;
    const quint32 header = littleEndian(dib, 0, 4);
    if (header == 12) { // the OS/2 core header: three-byte colour entries, no masks
        const quint32 bits = littleEndian(dib, 10, 2);
        return 12 + (bits <= 8 ? 3 * (qsizetype{1} << bits) : 0);
    }
    constexpr quint32 kBitFields = 3;
    constexpr quint32 kAlphaBitFields = 6;
    if (header < 40 || header > quint32(dib.size()))
        return -1;
    const quint32 bits = littleEndian(dib, 14, 2);
    const quint32 compression = littleEndian(dib, 16, 4);
    quint32 colours = littleEndian(dib, 32, 4);
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    colours = std::min<quint32>(colours, 256);
    // Later headers hold the masks themselves.
    qsizetype masks = 0;
    if (header == 40 && compression == kBitFields)
        masks = 12;
    else if (header == 40 && compression == kAlphaBitFields)
        masks = 16;
    return qsizetype{header} + masks + qsizetype{colours} * 4;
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
    const bool metafile = kind == PictureKind::Wmf || kind == PictureKind::Emf;
    const QString name = nextName(kind == PictureKind::Wmf    ? "wmf"
                                  : kind == PictureKind::Emf  ? "emf"
                                  : kind == PictureKind::Jpeg ? "jpg"
                                  : kind == PictureKind::Png  ? "png"
                                                              : "bmp");
    // A Windows metafile is kept as RTF carries it, without the placeable header.
    const QByteArray kept = kind == PictureKind::Wmf ? withoutPlaceableHeader(data) : data;
    qint64 cost = 0;
    if (metafile) {
        cost = pixelsOf(metafileRenderSize(renderSize));
    } else {
        // The header's size is what decoding would take, read without decoding.
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        cost = pixelsOf(QImageReader(&buffer).size());
    }
    if (!withinBudget(document, cost, metafile)) {
        document.addResource(kOriginalResource, originalOf(name), kept);
        document.addResource(QTextDocument::ImageResource, QUrl(name), placeholderImage());
        return name;
    }
    if (metafile) {
        document.addResource(kOriginalResource, originalOf(name), kept);
        document.addResource(QTextDocument::ImageResource, QUrl(name),
                             renderMetafile(kind, data, renderSize));
        return name;
    }
    document.addResource(QTextDocument::ImageResource, QUrl(name), data);
    return name;
}

QString addPicture(QTextDocument& document, const QImage& image) {
    const QString name = nextName("png");
    // Already decoded: it is counted, never refused.
    count(document, kDecodedPixels, pixelsOf(image.size()));
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

void drawPicturesOnce(QTextDocument& document) {
    auto* drawer = document.findChild<PictureDrawer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!drawer)
        drawer = new PictureDrawer(&document);
    document.documentLayout()->registerHandler(QTextFormat::ImageObject, drawer);
}

int pictureCopiesMade(const QTextDocument& document) {
    return static_cast<int>(counted(document, kCopiesMade));
}

int picturesNotShown(const QTextDocument& document) {
    return static_cast<int>(counted(document, kNotShown));
}

QString picturesNotShownMessage(const QTextDocument& document) {
    const int n = picturesNotShown(document);
    if (n == 0)
        return {};
    return n == 1 ? QStringLiteral("One picture is too large to show here; a grey box stands in "
                                   "its place. It is kept as it is.")
                  : QStringLiteral("%1 pictures are too large to show here; grey boxes stand in "
                                   "their places. They are kept as they are.")
                        .arg(n);
}

QByteArray dibOfBitmapFile(const QByteArray& file) {
    if (file.size() < kBitmapFileHeader || !file.startsWith("BM"))
        return {};
    const QByteArray dib = file.mid(kBitmapFileHeader);
    const qsizetype packed = dibPixelOffset(dib);
    const qsizetype pixels = qsizetype{littleEndian(file, 10, 4)} - kBitmapFileHeader;
    if (packed < 0 || pixels < packed || pixels > dib.size())
        return {};
    // A gap some writers leave before the pixels has no place in the packed form.
    return dib.left(packed) + dib.mid(pixels);
}

QByteArray bitmapFileOfDib(const QByteArray& dib) {
    const qsizetype offset = dibPixelOffset(dib);
    if (offset < 0 || offset > dib.size())
        return {};
    QByteArray file("BM");
    const auto total = static_cast<quint32>(kBitmapFileHeader + dib.size());
    for (const quint32 v : {total, quint32{0}, static_cast<quint32>(kBitmapFileHeader + offset)})
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return file + dib;
}

Picture pictureOf(const QTextDocument& document, const QString& name) {
    Picture picture;
    const QUrl url(name);
    const QVariant original = document.resource(kOriginalResource, originalOf(name));
    const QVariant shown = document.resource(QTextDocument::ImageResource, url);
    if (original.userType() == QMetaType::QByteArray) {
        picture.data = original.toByteArray();
        picture.kind = pictureKindOf(picture.data);
        picture.image = shown.value<QImage>();
        // A metafile's original sits beside its rendering; any other kind only beside a
        // placeholder.
        picture.placeholder =
            (picture.kind != PictureKind::Wmf && picture.kind != PictureKind::Emf) ||
            picture.image.isNull() || picture.image.cacheKey() == placeholderImage().cacheKey();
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

#include "Pictures.moc"
