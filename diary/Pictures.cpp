#include "diary/Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

// libwmf's headers define short names (U8, U16, ...) as macros: they come after Qt's.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#undef U8
#undef U16
#undef U32
#undef S16
#undef S32

namespace hl {

namespace {

// Metafile originals are kept under the image's name as a resource of this type.
constexpr int kMetafileResource = QTextDocument::UserResource + 0x4801;
constexpr int kMaxRenderSide = 4096;

quint32 le32(const QByteArray& d, int at) {
    return static_cast<quint32>(static_cast<unsigned char>(d[at])) |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 3])) << 24;
}

bool looksLikeEmf(const QByteArray& d) {
    return d.size() >= 88 && le32(d, 0) == 1 && le32(d, 40) == 0x464D4520;
}

bool looksLikeWmf(const QByteArray& d) {
    if (d.size() >= 22 && le32(d, 0) == 0x9AC6CDD7)
        return true; // with the placeable header
    return d.size() >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0;
}

quint16 le16(const QByteArray& d, qsizetype at) {
    return static_cast<quint16>(static_cast<unsigned char>(d[at]) |
                                static_cast<unsigned char>(d[at + 1]) << 8);
}

// The metafile libraries trust the sizes in a file and allocate by them: only metafiles whose
// header and records agree with the bytes there are handed over.
constexpr quint32 kMaxMetafileObjects = 4096;

bool saneWmf(const QByteArray& d) {
    const int start = le32(d, 0) == 0x9AC6CDD7 ? 22 : 0;
    if (d.size() < start + 18)
        return false;
    const quint16 version = le16(d, start + 4);
    const quint32 objects = le16(d, start + 10);
    const quint32 maxRecord = le32(d, start + 12);
    if ((version != 0x0100 && version != 0x0300) || objects > kMaxMetafileObjects)
        return false;
    quint32 largest = 0;
    for (qsizetype at = start + 18; at + 6 <= d.size();) {
        const quint32 words = le32(d, static_cast<int>(at));
        if (words < 3 || words > static_cast<quint32>((d.size() - at) / 2))
            return false;
        largest = std::max(largest, words);
        if (le16(d, at + 4) == 0)
            return maxRecord <= largest; // the end record
        at += static_cast<qsizetype>(words) * 2;
    }
    return false;
}

bool saneEmf(const QByteArray& d) {
    if (le32(d, 48) > static_cast<quint32>(d.size()) || le16(d, 56) > kMaxMetafileObjects)
        return false;
    for (qsizetype at = 0; at + 8 <= d.size();) {
        const quint32 type = le32(d, static_cast<int>(at));
        const quint32 size = le32(d, static_cast<int>(at + 4));
        if (size < 8 || size % 4 != 0 || size > static_cast<quint32>(d.size() - at))
            return false;
        if (type == 14)
            return true; // the end record
        at += size;
    }
    return false;
}

QByteArray wmfToSvg(const QByteArray& data) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray svg;
    QByteArray copy = data;
    wmfD_Rect bbox;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), copy.size()) ==
            wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->Description = const_cast<char*>("picture");
        device->bbox = bbox;
        unsigned int width = 0;
        unsigned int height = 0;
        wmf_display_size(api, &width, &height, 96, 96);
        device->width = std::min(width, static_cast<unsigned int>(kMaxRenderSide));
        device->height = std::min(height, static_cast<unsigned int>(kMaxRenderSide));
        const bool played = wmf_play(api, 0, &bbox) == wmf_E_None;
        char* buffer = nullptr;
        unsigned long length = 0;
        wmf_stream_destroy(api, device->out, &buffer, &length);
        // The buffer belongs to libwmf, which frees it with the API.
        if (played && buffer)
            svg = QByteArray(buffer, static_cast<qsizetype>(length));
    }
    wmf_api_destroy(api);
    return svg;
}

QByteArray emfToSvg(const QByteArray& data) {
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("svg");
    options.emfplus = true;
    options.svgDelimiter = true;
    char* out = nullptr;
    size_t length = 0;
    QByteArray copy = data;
    QByteArray svg;
    if (emf2svg(copy.data(), static_cast<size_t>(copy.size()), &out, &length, &options) && out)
        svg = QByteArray(out, static_cast<qsizetype>(length));
    std::free(out);
    return svg;
}

// Resources are keyed by name alone, whatever their type: the original gets a name of its own.
QUrl originalOf(const QString& name) {
    return QUrl(name + QStringLiteral("?original"));
}

QString nextName(const char* extension) {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("hl-picture:%1.%2").arg(++counter).arg(QLatin1String(extension));
}

} // namespace

PictureKind pictureKindOf(const QByteArray& d) {
    if (d.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (d.startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (d.startsWith("BM"))
        return PictureKind::Bmp;
    if (looksLikeEmf(d))
        return PictureKind::Emf;
    if (looksLikeWmf(d))
        return PictureKind::Wmf;
    return PictureKind::None;
}

QImage renderMetafile(PictureKind kind, const QByteArray& data, QSize size) {
    QByteArray svg;
    if (kind == PictureKind::Wmf && looksLikeWmf(data) && saneWmf(data))
        svg = wmfToSvg(data);
    else if (kind == PictureKind::Emf && looksLikeEmf(data) && saneEmf(data))
        svg = emfToSvg(data);
    if (svg.isEmpty())
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    size = size.boundedTo(QSize(kMaxRenderSide, kMaxRenderSide));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QString addPicture(QTextDocument& document, PictureKind kind, const QByteArray& data,
                   QSize renderSize) {
    switch (kind) {
    case PictureKind::Wmf:
    case PictureKind::Emf: {
        const QString name = nextName(kind == PictureKind::Wmf ? "wmf" : "emf");
        // A Windows metafile is kept as RTF carries it, without the placeable header.
        const QByteArray kept =
            kind == PictureKind::Wmf && data.size() >= 22 && le32(data, 0) == 0x9AC6CDD7
                ? data.mid(22)
                : data;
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
