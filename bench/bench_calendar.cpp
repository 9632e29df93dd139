// Start-up of the main window with a diary of ten years (a page a day, 20 kB each) beside
// start-up with an empty diary, in one run; and the marking walk alone over the large diary.

#include "app/Unit1.h"
#include "calendar/CalendarCore.h"
#include "calendar/MonthCalendar.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/Schema.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include "bench/QtBenchmarkMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

using namespace hl;

constexpr int kPages = 3650;
constexpr int kBodyBytes = 20 * 1024;

QByteArray key() {
    return UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
}

// A page body of about 20 kB of formatted text, different on every page.
QByteArray body(int page) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (rtf.size() < kBodyBytes)
        rtf += "Page " + QByteArray::number(page) +
               ": a day of weather, errands and {\\b a few words in bold} to remember.\\par\n";
    return rtf + "}";
}

// A program folder holding a supplied database, with the diary filled when pages > 0.
class Home {
public:
    explicit Home(int pages) {
        SuppliedDatabase supplied;
        supplied.key = key();
        supplied.create(path());
        if (pages == 0)
            return;
        const auto db = Database::open(path(), key());
        db->exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db->handle(),
                           "INSERT INTO \"Diary\" (\"Notes\", \"DiaryDate\", \"PageTitle\") "
                           "VALUES (?, ?, ?)",
                           -1, &insert, nullptr);
        const QDate first(2016, 1, 1);
        for (int i = 0; i < pages; ++i) {
            const QByteArray text = body(i);
            const QByteArray date =
                first.addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            const QByteArray title = "Day " + QByteArray::number(i);
            sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, title.constData(), int(title.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db->handle()));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        db->exec("COMMIT");
    }
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QStringLiteral("Hearthledger.db")); }

private:
    QTemporaryDir dir_;
};

Home& home(int pages) {
    static Home empty(0);
    static Home large(kPages);
    return pages == 0 ? empty : large;
}

// From creating the main window to its first activation, as the program starts.
void BM_StartUp(benchmark::State& state) {
    Home& folder = home(static_cast<int>(state.range(0)));
    qputenv("HEARTHLEDGER_HOME", QFile::encodeName(folder.folder()));
    int marked = 0;
    for (auto _ : state) {
        TfrmMain window;
        if (!window.FormCreate())
            state.SkipWithError("the database did not open");
        window.show();
        window.FormActivate();
        QCoreApplication::processEvents();
        marked = static_cast<int>(window.MonthCalendar1->markers().size());
        window.FormClose();
    }
    state.counters["marked days"] = marked;
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The marking walk alone, over a table already read.
void BM_MarkingWalk(benchmark::State& state) {
    const auto db = Database::open(home(kPages).path(), key());
    DataSet pages(db.get(), QStringLiteral("Diary"), schema::diary());
    pages.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(calendar::markPages(pages));
}
BENCHMARK(BM_MarkingWalk)->Unit(benchmark::kMillisecond);

// Reading the diary table, as start-up does once.
void BM_OpenDiary(benchmark::State& state) {
    const auto db = Database::open(home(static_cast<int>(state.range(0))).path(), key());
    for (auto _ : state) {
        DataSet pages(db.get(), QStringLiteral("Diary"), schema::diary());
        pages.open();
        benchmark::DoNotOptimize(pages.recordCount());
    }
}
BENCHMARK(BM_OpenDiary)->Arg(0)->Arg(kPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    return hl::bench::runWithApplication<QApplication>(argc, argv);
}
