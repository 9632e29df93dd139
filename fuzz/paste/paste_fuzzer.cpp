// libFuzzer target: a clipboard offering any data under a few MIME types, pasted into a page in
// each form the paste commands ask for; the page must then still be storable.
//
// Input: one byte choosing the form, one byte choosing whether the paste replaces a selection,
// then offers, each a byte choosing the type, a 16-bit little-endian length and that many bytes
// (the rest when fewer are left).
#include "diary/PasteFormats.h"
#include "diary/StyleTable.h"
#include "diary/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kImageType = QStringLiteral("application/x-qt-image");

const std::array<QString, 16> kTypes = {
    QStringLiteral("text/plain"),      QStringLiteral("text/plain;charset=utf-8"),
    QStringLiteral("UTF8_STRING"),     QStringLiteral("text/rtf"),
    QStringLiteral("application/rtf"), QStringLiteral("image/png"),
    QStringLiteral("image/bmp"),       QStringLiteral("image/jpeg"),
    QStringLiteral("image/gif"),       QStringLiteral("image/x-emf"),
    QStringLiteral("image/emf"),       QStringLiteral("image/x-wmf"),
    QStringLiteral("image/wmf"),       QStringLiteral("text/html"),
    QStringLiteral("text/uri-list"),   kImageType,
};

constexpr std::array<hl::PasteFormat, 6> kForms = {
    hl::PasteFormat::Any, hl::PasteFormat::Text,   hl::PasteFormat::UnicodeText,
    hl::PasteFormat::Rtf, hl::PasteFormat::Bitmap, hl::PasteFormat::Metafile,
};

// Stands in for the platform's clipboard, which offers a picture it holds in an image format
// also as a decoded image.
class ClipboardData : public QMimeData {
public:
    bool hasFormat(const QString& type) const override {
        return QMimeData::hasFormat(type) || (type == kImageType && !pictureType().isEmpty());
    }
    QStringList formats() const override {
        QStringList types = QMimeData::formats();
        if (!types.contains(kImageType) && !pictureType().isEmpty())
            types.append(kImageType);
        return types;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override {
        if (type == kImageType && !QMimeData::hasFormat(kImageType))
            return QImage::fromData(data(pictureType()));
        return QMimeData::retrieveData(type, metaType);
    }

private:
    QString pictureType() const {
        for (const QString& type : QMimeData::formats())
            if (type.startsWith(QLatin1String("image/")))
                return type;
        return {};
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const hl::PasteFormat form = kForms[data[0] % kForms.size()];
    const bool replaceSelection = data[1] & 1;
    ClipboardData clipboard;
    for (size_t at = 2; at + 3 <= size;) {
        const QString& type = kTypes[data[at] % kTypes.size()];
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        clipboard.setData(type, QByteArray(reinterpret_cast<const char*>(data + at + 3),
                                           static_cast<qsizetype>(length)));
        at += 3 + length;
    }

    hl::StyleTable styles;
    QTextDocument page;
    QTextCursor cursor(&page);
    cursor.insertText(QStringLiteral("Before the paste, after it."));
    cursor.setPosition(7);
    if (replaceSelection)
        cursor.setPosition(16, QTextCursor::KeepAnchor);
    const QString before = page.toPlainText();
    const bool offered = hl::offers(clipboard, form);
    const hl::PasteResult result = hl::pasteInto(cursor, clipboard, form, styles);
    // A form not offered leaves the page alone, without a word.
    if (!offered && (result.inserted || !result.message.isEmpty() || page.toPlainText() != before))
        std::abort();
    hl::rtf::writeRtf(page, styles);
    return 0;
}
