// The diary editor on large pages: moving between two pages of the same kind (10 MB of text,
// or 20 MB of pictures) through the bound editor, beside the engine's bare read of the same
// RTF in the same run; and one keystroke at the end of a 1 MB page, with and without a
// 24-megapixel photograph in view.

#include "dbcontrols/DataSource.h"
#include "diary/StyleTable.h"
#include "diary/page/DBRichEdit.h"
#include "diary/rtf/RtfReader.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/Schema.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include "bench/ProcessMemory.h"
#include "bench/QtBenchmarkMain.h"
#include "bench/SamplePages.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace hl;

QByteArray page(int which) {
    return which == 0 ? bench::textPage() : bench::picturePage();
}

// The first 1 MB of the text page, closed.
QByteArray megabytePage() {
    const QByteArray text = bench::textPage();
    return text.left(text.indexOf("\\par", 1 << 20) + 4) + '}';
}

// The 1 MB page with a 24-megapixel JPEG photograph (6000 x 4000) shown 600 x 400 pixels
// wide just before its last line, so that it is in view while the user types at the end.
QByteArray photographPage() {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(photo.rect(), sky);
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 7919) % 6000, (i * 104729) % 4000, 60 + i % 200, 40 + i % 150,
                         QColor::fromHsv(i * 37 % 360, 120 + i % 100, 100 + i % 150));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    const QByteArray text = megabytePage();
    return text.left(text.lastIndexOf('}')) +
           "{\\pict\\jpegblip\\picw6000\\pich4000\\picwgoal9000\\pichgoal6000\n" + jpeg.toHex() +
           "}\\par The end of the page.\\par}";
}

// A fresh database whose diary holds two pages of the given kind.
class Diary {
public:
    explicit Diary(const QByteArray& body) {
        const QByteArray key = UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
        SuppliedDatabase supplied;
        supplied.key = key;
        supplied.create(dir.filePath(QStringLiteral("Hearthledger.db")));
        db = Database::open(dir.filePath(QStringLiteral("Hearthledger.db")), key);
        pages = std::make_unique<DataSet>(db.get(), QStringLiteral("Diary"), schema::diary());
        pages->open();
        for (int i = 0; i < 2; ++i) {
            // Two different bodies: the editor does not read again a value it already shows.
            const QByteArray own =
                body.left(body.lastIndexOf('}')) + "\\par Page " + QByteArray::number(i) + '}';
            pages->append();
            pages->fieldByName(QStringLiteral("Notes")).setValue(QString::fromLatin1(own));
            pages->post();
        }
        pages->moveTo(1);
        source = std::make_unique<DataSource>(pages.get());
        editor = std::make_unique<DBRichEdit>(source.get(), QStringLiteral("Notes"), styles);
        editor->resize(900, 600);
        editor->show();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSet> pages;
    std::unique_ptr<DataSource> source;
    StyleTable styles;
    std::unique_ptr<DBRichEdit> editor;
};

void setLabel(benchmark::State& state, const QByteArray& rtf) {
    state.SetLabel(
        QStringLiteral("%1 MB of RTF").arg(rtf.size() / 1048576.0, 0, 'f', 1).toStdString());
}

// The engine alone: the page's RTF read into a document that no window shows.
void BM_EngineRead(benchmark::State& state) {
    const QByteArray rtf = page(static_cast<int>(state.range(0)));
    StyleTable table;
    for (auto _ : state) {
        QTextDocument document;
        rtf::readRtf(rtf, document, table);
        benchmark::DoNotOptimize(document.characterCount());
    }
    setLabel(state, rtf);
}

// The user's move to the other page: the record changes, the editor reads the page and the
// window paints it.
void BM_MoveBetweenPages(benchmark::State& state) {
    const QByteArray rtf = page(static_cast<int>(state.range(0)));
    Diary diary(rtf);
    const long before = bench::resetPeakMemory();
    for (auto _ : state) {
        if (diary.pages->recordIndex() == 1)
            diary.pages->next();
        else
            diary.pages->prior();
        diary.editor->viewport()->repaint();
        QApplication::processEvents();
    }
    state.counters["peak_MB_added"] = (bench::procStatus("VmHWM") - before) / 1024.0;
    setLabel(state, rtf);
}

// The store's part of a move: the record changes and its body is fetched, with no editor.
void BM_FetchPage(benchmark::State& state) {
    const QByteArray rtf = page(static_cast<int>(state.range(0)));
    Diary diary(rtf);
    diary.editor.reset();
    Field& body = diary.pages->fieldByName(QStringLiteral("Notes"));
    for (auto _ : state) {
        if (diary.pages->recordIndex() == 1)
            diary.pages->next();
        else
            diary.pages->prior();
        benchmark::DoNotOptimize(body.value().toString().size());
    }
    setLabel(state, rtf);
}

// One character typed at the end of a 1 MB page that is already being edited, the window
// painted again; the page text only, or with the photograph in view.
void BM_Keystroke(benchmark::State& state) {
    const QByteArray rtf = state.range(0) == 0 ? megabytePage() : photographPage();
    Diary diary(rtf);
    DBRichEdit& editor = *diary.editor;
    editor.moveCursor(QTextCursor::End);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&editor, &first);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
    }
    if (diary.pages->state() != DataSet::State::Edit)
        state.SkipWithError("the keystroke did not put the page into edit");
    setLabel(state, rtf);
}

// The first keystroke, which also puts the page into edit.
void BM_FirstKeystroke(benchmark::State& state) {
    const QByteArray rtf = megabytePage();
    Diary diary(rtf);
    DBRichEdit& editor = *diary.editor;
    for (auto _ : state) {
        state.PauseTiming();
        diary.pages->cancel();
        editor.moveCursor(QTextCursor::End);
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
    }
    setLabel(state, rtf);
}

} // namespace

BENCHMARK(BM_EngineRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveBetweenPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return hl::bench::runWithApplication<QApplication>(argc, argv);
}
