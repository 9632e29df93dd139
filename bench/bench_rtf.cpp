// RTF reader and writer against a bare tokenizer pass and against LibreOffice converting the
// same files: a 10 MB text-heavy page and a page holding 20 MB of pictures.
#include "diary/StyleTable.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"
#include "diary/rtf/Tokenizer.h"

#include "bench/QtBenchmarkMain.h"
#include "bench/SamplePages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

using hl::bench::picturePage;
using hl::bench::textPage;

// A range of 0 selects the text page, and any other value selects the picture page. BM_LibreOffice
// handles its range 2 before it calls this function.
QByteArray input(int which) {
    return which == 0 ? textPage() : picturePage();
}

// Bytes per second is computed as iterations times input size. The label divides by 1,048,576 and
// keeps one decimal, so 10,485,760 bytes are shown as "10.0 MB of RTF".
void setLabel(benchmark::State& state, const QByteArray& rtf) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rtf.size());
    state.SetLabel(
        QStringLiteral("%1 MB of RTF").arg(rtf.size() / 1048576.0, 0, 'f', 1).toStdString());
}

// The tokenizer pass only counts tokens and builds no document, which gives a lower bound for the
// reader's time on the same bytes.
void BM_Tokenizer(benchmark::State& state) {
    const QByteArray rtf = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The string_view points into rtf without copying it. rtf lives until the end of the
        // function, so the view stays valid for the whole loop.
        hl::rtf::Tokenizer tokenizer(
            std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
        size_t tokens = 0;
        for (hl::rtf::Token t = tokenizer.next(); t.kind != hl::rtf::Token::End;
             t = tokenizer.next())
            ++tokens;
        // DoNotOptimize keeps the count, so the compiler cannot drop the token loop as unused.
        benchmark::DoNotOptimize(tokens);
    }
    setLabel(state, rtf);
}

void BM_Read(benchmark::State& state) {
    const QByteArray rtf = input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new style table and a new document are created in every iteration. Each read therefore
        // starts from empty, and building both is part of the measured time.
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
    // The document is read once before the loop, so only writeRtf is timed.
    hl::rtf::readRtf(rtf, document, table);
    QByteArray out;
    for (auto _ : state) {
        out = hl::rtf::writeRtf(document, table);
        benchmark::DoNotOptimize(out.size());
    }
    // The label uses the size of the written RTF, so the bytes-per-second figure measures output
    // rather than input.
    setLabel(state, out);
}

// LibreOffice reading the file and writing it again as RTF, start-up included; range 2 is a
// one-line file, which shows the start-up alone.
void BM_LibreOffice(benchmark::State& state) {
    // findExecutable returns an empty string when soffice is not on PATH, and the benchmark is
    // then skipped with an error.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    // Range 2 replaces the page with a one-line RTF document, so almost all of the measured time
    // is start-up.
    const QByteArray rtf = state.range(0) == 2 ? QByteArray("{\\rtf1 x\\par}")
                                               : input(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.rtf"));
    QFile file(in);
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
    file.close();
    // UserInstallation takes a URL, so the profile folder is turned into a file URL.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const QString out = dir.filePath(QStringLiteral("out"));
    // A first run creates the profile, which a user's installation already has.
    QProcess::execute(soffice, {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                                "txt", "--outdir", dir.filePath("warm"), in});
    // Every iteration starts a new soffice process, so process start-up is part of each measured
    // conversion.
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
// Three arguments are registered, each limited to two iterations, because every iteration starts a
// new process. The other benchmarks let the library choose the iteration count.
BENCHMARK(BM_LibreOffice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    return hl::bench::runWithApplication<QGuiApplication>(argc, argv);
}
