/*
 * Tells picture data apart by its leading bytes and draws WMF and EMF metafiles into a QImage. A
 * metafile's records are first walked with bounds checks by saneWmf or saneEmf, then converted to
 * SVG by libwmf or emf2svg. The SVG is drawn by QSvgRenderer on a transparent image whose sides
 * are capped at kMaxMetafileSide. Every refusal returns a null image and puts a reason in fault
 * when one is given. le16 and le32 do no bounds checks, so each caller checks the length first.
 */
#include "diary/Metafiles.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// libwmf's headers define short names (U8, U16, ...) as macros: they come after Qt's.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#undef U8
#undef U16
#undef U32
#undef S8
#undef S16
#undef S32

namespace hl {

namespace {

// This key at offset 0 marks a placeable header, which puts 22 bytes before the standard metafile
// header.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// The largest object count accepted in either kind of metafile header.
constexpr quint32 kMaxMetafileObjects = 4096;

// The caller must ensure that bytes at through at + 3 exist.
quint32 le32(const QByteArray& d, qsizetype at) {
    return static_cast<quint32>(static_cast<unsigned char>(d[at])) |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(d[at + 3])) << 24;
}

quint16 le16(const QByteArray& d, qsizetype at) {
    return static_cast<quint16>(static_cast<unsigned char>(d[at]) |
                                static_cast<unsigned char>(d[at + 1]) << 8);
}

bool looksLikeEmf(const QByteArray& d) {
    // At least 88 bytes, a first record of type 1 and a fixed signature word at offset 40.
    return d.size() >= 88 && le32(d, 0) == 1 && le32(d, 40) == 0x464D4520;
}

bool looksLikeWmf(const QByteArray& d) {
    if (d.size() >= 22 && le32(d, 0) == kPlaceableKey)
        return true;
    // Without the placeable key, the first four bytes must match one of two fixed patterns.
    return d.size() >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0;
}

bool saneWmf(const QByteArray& d) {
    const int start = le32(d, 0) == kPlaceableKey ? 22 : 0;
    if (d.size() < start + 18)
        return false;
    const quint16 version = le16(d, start + 4);
    const quint32 objects = le16(d, start + 10);
    const quint32 maxRecord = le32(d, start + 12);
    // Only two version values are accepted, and an object count above the cap is refused.
    if ((version != 0x0100 && version != 0x0300) || objects > kMaxMetafileObjects)
        return false;
    quint32 largest = 0;
    // Each record begins with a 32-bit size counted in 16-bit words and has a 16-bit function at
    // +4, so 6 bytes must remain before a record is read.
    for (qsizetype at = start + 18; at + 6 <= d.size();) {
        const quint32 words = le32(d, at);
        // A record shorter than its own 3-word header, or one that runs past the data, is refused;
        // for example 5 words at offset 40 in 60 bytes fit, since (60 - 40) / 2 is 10, and the
        // next record starts at 50.
        if (words < 3 || words > static_cast<quint32>((d.size() - at) / 2))
            return false;
        largest = std::max(largest, words);
        if (le16(d, at + 4) == 0)
            return maxRecord <= largest; // the end record
        at += static_cast<qsizetype>(words) * 2;
    }
    // The data ran out before an end record.
    return false;
}

// A comment record's data, and the EMF+ records it may carry, lie within the record: the
// converter reads as far as their own sizes say.
bool saneComment(const QByteArray& d, qsizetype at, quint32 size) {
    constexpr quint32 kEmfPlus = 0x2B464D45;
    // The 8-byte record header plus the 4-byte data length make 12 bytes; because size is at least
    // 12, size - 12 cannot wrap.
    if (size < 12)
        return false;
    const quint32 length = le32(d, at + 8);
    if (length > size - 12)
        return false;
    // A comment too short for the marker, or one without the EMF+ marker, is accepted once its
    // length fits.
    if (length < 4 || le32(d, at + 12) != kEmfPlus)
        return true;
    const qsizetype end = at + 12 + length;
    // EMF+ records follow the marker; each has a 12-byte header with its total size at +4 and its
    // data size at +8, and must lie within the comment's data.
    for (qsizetype inner = at + 16; inner < end;) {
        if (end - inner < 12)
            return false;
        const quint32 recordSize = le32(d, inner + 4);
        const quint32 dataSize = le32(d, inner + 8);
        if (recordSize < 12 || recordSize > static_cast<quint32>(end - inner) ||
            dataSize > recordSize - 12)
            return false;
        inner += recordSize;
    }
    return true;
}

bool saneEmf(const QByteArray& d) {
    constexpr quint32 kEnd = 14;
    constexpr quint32 kComment = 70;
    // Callers reach this only after looksLikeEmf, so offsets 48 and 56 exist; the value at 48 may
    // not exceed the data's length, and the count at 56 is capped.
    if (le32(d, 48) > static_cast<quint32>(d.size()) || le16(d, 56) > kMaxMetafileObjects)
        return false;
    for (qsizetype at = 0; at + 8 <= d.size();) {
        const quint32 type = le32(d, at);
        const quint32 size = le32(d, at + 4);
        // Every record must be at least 8 bytes, a multiple of 4 and within the data; the walk
        // ends with success at type 14.
        if (size < 8 || size % 4 != 0 || size > static_cast<quint32>(d.size() - at))
            return false;
        if (type == kEnd)
            return true;
        if (type == kComment && !saneComment(d, at, size))
            return false;
        at += size;
    }
    // The data ran out before an end record.
    return false;
}

QByteArray wmfToSvg(const QByteArray& data) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    // Nothing is written to the terminal; a fault is told by the error code.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    // Creation may fail after the API was allocated, so it is destroyed in that case too.
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray svg;
    // libwmf reads the buffer in place without changing it.
    QByteArray copy = data;
    wmfD_Rect bbox;
    // The scan yields the bounding box that the SVG device and playback both use.
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), copy.size()) ==
            wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->Description = const_cast<char*>("picture");
        device->bbox = bbox;
        unsigned int width = 0;
        unsigned int height = 0;
        // The display size is taken at 96 dpi and capped on each side before playback.
        wmf_display_size(api, &width, &height, 96, 96);
        device->width = std::min(width, static_cast<unsigned int>(kMaxMetafileSide));
        device->height = std::min(height, static_cast<unsigned int>(kMaxMetafileSide));
        const bool played = wmf_play(api, 0, &bbox) == wmf_E_None;
        char* buffer = nullptr;
        unsigned long length = 0;
        // The stream must be destroyed to get its buffer, and this must happen before
        // wmf_api_destroy, which frees that buffer.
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
    // EMF+ records are drawn too, and these are the records saneComment checks.
    options.emfplus = true;
    options.svgDelimiter = true;
    char* out = nullptr;
    size_t length = 0;
    QByteArray copy = data;
    QByteArray svg;
    if (emf2svg(copy.data(), static_cast<size_t>(copy.size()), &out, &length, &options) && out)
        svg = QByteArray(out, static_cast<qsizetype>(length));
    // The output is freed whether or not the conversion succeeded; free does nothing with a null
    // pointer.
    std::free(out);
    return svg;
}

QImage refuse(QString* fault, const QString& text) {
    if (fault)
        *fault = text;
    return {};
}

} // namespace

// The prefixes are tried in turn and the first match wins; the raster kinds are told by fixed
// leading bytes, and the metafile kinds by their header checks.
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

QByteArray withoutPlaceableHeader(const QByteArray& wmf) {
    // Data that is too short or lacks the key is returned unchanged.
    return wmf.size() >= 22 && le32(wmf, 0) == kPlaceableKey ? wmf.mid(22) : wmf;
}

// For any kind other than Wmf or Emf no SVG is made, so the result is the "no picture" refusal.
QImage renderMetafile(PictureKind kind, const QByteArray& data, QSize size, QString* fault) {
    QByteArray svg;
    if (kind == PictureKind::Wmf) {
        if (!looksLikeWmf(data))
            return refuse(fault, QStringLiteral("The file is not a Windows metafile."));
        if (!saneWmf(data))
            return refuse(fault, QStringLiteral("The Windows metafile is damaged."));
        svg = wmfToSvg(data);
    } else if (kind == PictureKind::Emf) {
        if (!looksLikeEmf(data))
            return refuse(fault, QStringLiteral("The file is not an enhanced metafile."));
        if (!saneEmf(data))
            return refuse(fault, QStringLiteral("The enhanced metafile is damaged."));
        svg = emfToSvg(data);
    }
    const QString nothing = QStringLiteral("The metafile has no picture to draw.");
    if (svg.isEmpty())
        return refuse(fault, nothing);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return refuse(fault, nothing);
    // An empty requested size falls back to the SVG's own size; if that is empty too, the picture
    // is refused.
    if (size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return refuse(fault, nothing);
    // Each side is capped separately, so a capped image may lose the SVG's aspect ratio.
    size = size.boundedTo(QSize(kMaxMetafileSide, kMaxMetafileSide));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps any area the SVG does not paint clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

} // namespace hl
