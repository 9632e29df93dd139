// The editor's replace-all on the first 1 MB of the large text page: every "fox" (about
// 4,000) becomes "wolf" as one undo step, in a document no window lays out, and in the shown
// editor.

#include "diary/StyleTable.h"
#include "diary/commands/TextSearch.h"
#include "diary/rtf/RtfReader.h"

#include "bench/QtBenchmarkMain.h"
#include "bench/SamplePages.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace hl;

QByteArray megabytePage() {
    const QByteArray text = bench::textPage();
    return text.left(text.indexOf("\\par", 1 << 20) + 4) + '}';
}

void BM_ReplaceAll(benchmark::State& state) {
    const QByteArray rtf = megabytePage();
    StyleTable styles;
    QTextEdit editor;
    if (state.range(0) == 1) {
        editor.resize(800, 600);
        editor.show();
    }
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument* document = editor.document();
        document->clear();
        rtf::readRtf(rtf, *document, styles);
        QApplication::processEvents();
        state.ResumeTiming();
        replaced = replaceAll(*document, QStringLiteral("fox"), QStringLiteral("wolf"),
                              QTextDocument::FindWholeWords);
        QApplication::processEvents();
    }
    state.counters["replaced"] = replaced;
    state.SetLabel(state.range(0) == 1 ? "shown editor" : "editor not shown");
}

} // namespace

BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return hl::bench::runWithApplication<QApplication>(argc, argv);
}
