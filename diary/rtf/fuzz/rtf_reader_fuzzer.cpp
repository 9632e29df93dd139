// libFuzzer target: any bytes through the RTF reader, then the writer, then the reader again.
#include "diary/StyleTable.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Pictures are drawn with QtGui, which wants an application object.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hl::StyleTable table;
    QTextDocument document;
    hl::rtf::readRtf(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), document,
        table);
    const QByteArray written = hl::rtf::writeRtf(document, table);
    QTextDocument again;
    hl::rtf::readRtf(written, again, table);
    return 0;
}
