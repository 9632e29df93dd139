// libFuzzer target: any bytes as a picture file, through every way one comes in. A page checks
// (and so decodes) an inserted or pasted picture, RTF carries a bitmap in its packed form, and
// the photograph box decodes by the file's extension: here the extension the bytes' signature
// calls for, so that each decoder sees the files it would be given.
#include "diary/Metafiles.h"
#include "diary/Pictures.h"
#include "records/Photographs.h"
#include "store/DataError.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* folder = nullptr;

QString extensionOf(const QByteArray& data) {
    switch (hl::pictureKindOf(data)) {
    case hl::PictureKind::Png:
        return QStringLiteral("png");
    case hl::PictureKind::Jpeg:
        return QStringLiteral("jpg");
    case hl::PictureKind::Bmp:
        return QStringLiteral("bmp");
    case hl::PictureKind::Wmf:
        return QStringLiteral("wmf");
    case hl::PictureKind::Emf:
        return QStringLiteral("emf");
    case hl::PictureKind::None:
        break;
    }
    if (data.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (data.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return QStringLiteral("ico");
    if (data.startsWith(QByteArrayView("II*\0", 4)) || data.startsWith(QByteArrayView("MM\0*", 4)))
        return QStringLiteral("tif");
    return {};
}

void loadAsPhotograph(const QByteArray& data) {
    const QString extension = extensionOf(data);
    if (extension.isEmpty())
        return;
    const QString path = folder->filePath(QStringLiteral("picture.") + extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        std::abort();
    file.close();
    try {
        hl::records::loadPicture(path);
    } catch (const hl::DataError&) {
        // A refusal with a message is the sound answer to a bad file.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Metafiles are drawn with QtGui, which wants an application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    folder = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const hl::CheckedPicture checked = hl::checkPicture(data, hl::PictureKind::None);
    if (checked.ok() && checked.size.isEmpty())
        std::abort();
    // What the writer packs the reader must be able to unpack.
    const QByteArray dib = hl::dibOfBitmapFile(data);
    if (!dib.isEmpty()) {
        const QByteArray file = hl::bitmapFileOfDib(dib);
        if (file.isEmpty())
            std::abort();
        hl::checkPicture(file, hl::PictureKind::Bmp);
    }
    // RTF's packed bitmaps are outside bytes too.
    const QByteArray unpacked = hl::bitmapFileOfDib(data);
    if (!unpacked.isEmpty())
        hl::checkPicture(unpacked, hl::PictureKind::Bmp);
    loadAsPhotograph(data);
    return 0;
}
