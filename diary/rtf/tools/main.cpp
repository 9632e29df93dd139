// hearthledger-rtf: reads an RTF file into the editor's document model and writes it back as
// RTF (--rtf) or as plain UTF-8 text (--text), for checking files by hand and for the tests.
#include "diary/StyleTable.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "--rtf") != 0 && std::strcmp(argv[1], "--text") != 0)) {
        std::fprintf(stderr, "usage: hearthledger-rtf --rtf FILE | --text FILE\n");
        return 2;
    }
    // Pictures are decoded and drawn with QtGui, which needs an application object.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hearthledger-rtf: cannot read %s\n", argv[2]);
        return 1;
    }
    const QByteArray rtf = file.readAll();
    hl::StyleTable table;
    QTextDocument document;
    hl::rtf::readRtf(rtf, document, table);
    const QByteArray out = std::strcmp(argv[1], "--rtf") == 0
                               ? hl::rtf::writeRtf(document, table)
                               : hl::rtf::plainText(document).toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
