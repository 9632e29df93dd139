// RTF reader and writer against a bare tokenizer pass and against LibreOffice converting the
// same files: a 10 MB text-heavy page and a page holding 20 MB of pictures.
#include "diary/StyleTable.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"
#include "diary/rtf/Tokenizer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

QByteArray textPage() {
    static const QByteArray page = [] {
        QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil "
            "Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\n";
        int n = 0;
        while (rtf.size() < 10 * 1024 * 1024) {
            rtf += "\\pard\\plain\\ql\\sa120 {\\f0\\fs20 Paragraph ";
            rtf += QByteArray::number(++n);
            rtf += ": the quick brown fox jumps over the lazy dog, again and again, and }"
                   "{\\b\\f0\\fs20 bold words }{\\i\\f1\\fs24\\cf1 in italic red }"
                   "{\\f0\\fs20 with "
                   "\\u1055\\'3f\\u1088\\'3f\\u1080\\'3f\\u1074\\'3f\\u1077\\'3f\\u1090\\'3f "
                   "and \\u954\\'3f\\u945\\'3f\\u955\\'3f\\u951\\'3f more text to fill a "
                   "line.}\\par\n";
            if (n % 50 == 0)
                rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl{one}"
                       "\\cell{two}"
                       "\\cell{three}"
                       "\\cell\\row\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard"
                       "\\intbl{four}\\cell{five}\\cell{six}\\cell\\row\n";
        }
        rtf += "}";
        return rtf;
    }();
    return page;
}

QByteArray picturePage() {
    static const QByteArray page = [] {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Pictures:\\par\n";
        QRandomGenerator random(42);
        qsizetype pictureBytes = 0;
        for (int i = 0; pictureBytes < 20 * 1024 * 1024; ++i) {
            QImage image(640, 480, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = random.generate() | 0xFF000000u;
            }
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, i % 2 ? "JPEG" : "PNG", i % 2 ? 95 : -1);
            pictureBytes += data.size();
            rtf += i % 2 ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
            rtf += "\\picw640\\pich480\\picwgoal9600\\pichgoal7200\n";
            const QByteArray hex = data.toHex();
            for (qsizetype at = 0; at < hex.size(); at += 128)
                rtf += hex.mid(at, 128) + '\n';
            rtf += "}\\par\n";
        }
        rtf += "}";
        return rtf;
    }();
    return page;
}

QByteArray input(int which) {
    return which == 0 ? textPage() : picturePage();
}

void setLabel(benchmark::State& state, const QByteArray& rtf) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rtf.size());
    state.SetLabel(
        QStringLiteral("%1 MB of RTF").arg(rtf.size() / 1048576.0, 0, 'f', 1).toStdString());
}

void BM_Tokenizer(benchmark::State& state) {
    const QByteArray rtf = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hl::rtf::Tokenizer tokenizer(
            std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
        size_t tokens = 0;
        for (hl::rtf::Token t = tokenizer.next(); t.kind != hl::rtf::Token::End;
             t = tokenizer.next())
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    setLabel(state, rtf);
}

void BM_Read(benchmark::State& state) {
    const QByteArray rtf = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hl::StyleTable table;
        QTextDocument document;
        hl::rtf::readRtf(rtf, document, table);
        benchmark::DoNotOptimize(document.characterCount());
    }
    setLabel(state, rtf);
}

void BM_Write(benchmark::State& state) {
    const QByteArray rtf = input(static_cast<int>(state.range(0)));
    hl::StyleTable table;
    QTextDocument document;
    hl::rtf::readRtf(rtf, document, table);
    QByteArray out;
    for (auto _ : state) {
        out = hl::rtf::writeRtf(document, table);
        benchmark::DoNotOptimize(out.size());
    }
    setLabel(state, out);
}

// LibreOffice reading the file and writing it again as RTF, start-up included; range 2 is a
// one-line file, which shows the start-up alone.
void BM_LibreOffice(benchmark::State& state) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    const QByteArray rtf = state.range(0) == 2 ? QByteArray("{\\rtf1 x\\par}")
                                               : input(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.rtf"));
    QFile file(in);
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
    file.close();
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const QString out = dir.filePath(QStringLiteral("out"));
    // A first run creates the profile, which a user's installation already has.
    QProcess::execute(soffice, {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                                "txt", "--outdir", dir.filePath("warm"), in});
    for (auto _ : state) {
        QProcess::execute(soffice, {"-env:UserInstallation=" + profile, "--headless",
                                    "--convert-to", "rtf", "--outdir", out, in});
    }
    setLabel(state, rtf);
}

} // namespace

BENCHMARK(BM_Tokenizer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreOffice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
