// Cold start: from a new process to its main window shown and answering its first event, for
// the program over a database of about 100 MB and for an empty QMainWindow, in one run. The
// same executable plays both windows when started with --main-window or --empty-window; the
// benchmark times each such process from its start to its end, which comes right after the
// window answers.

#include "app/Unit1.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace hl;

constexpr int kPages = 1000;   // diary pages of 20 kB
constexpr int kDocuments = 60; // stored files of 1 MB
constexpr int kPeople = 10000; // people with a 2 kB photograph
constexpr int kPageBytes = 20 * 1024;

void run(sqlite3* db, const char* sql, int rows, int bytes) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        sqlite3_bind_text(stmt, 1, n.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, bytes);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// A program folder whose database holds ten years of a modest life: diary pages, stored
// files and an address book with photographs, about 100 MB in all.
class Home {
public:
    Home() {
        const QByteArray key = UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
        SuppliedDatabase supplied;
        supplied.key = key;
        supplied.create(path());
        const auto db = Database::open(path(), key);
        db->exec("BEGIN");
        run(db->handle(),
            "INSERT INTO \"Diary\" (\"Notes\", \"DiaryDate\", \"PageTitle\") VALUES ("
            "'{\\rtf1\\ansi ' || replace(hex(zeroblob(?2 / 5)), '00', 'day. ') || '\\par}', "
            "date('2016-01-01', '+' || ?1 || ' days') || ' 00:00:00', 'Day ' || ?1)",
            kPages, kPageBytes);
        run(db->handle(),
            "INSERT INTO \"K\" (\"Document Name\", \"Type\", \"Last Modified\", \"Description\", "
            "\"Data\") VALUES ('Document ' || ?1, '.pdf', '2026-01-01 10:00:00', "
            "'scanned letter', randomblob(?2))",
            kDocuments, 1024 * 1024);
        run(db->handle(),
            "INSERT INTO \"People\" (\"First Name\", \"Last Name\", \"Email Address\", "
            "\"Notes\", \"Photograph\") VALUES ('First' || ?1, 'Last' || ?1, "
            "'person' || ?1 || '@example.org', 'Met at the library.', randomblob(?2))",
            kPeople, 2048);
        db->exec("COMMIT");
    }
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QStringLiteral("Hearthledger.db")); }

private:
    QTemporaryDir dir_;
};

// Ends the process as soon as the event loop, running after the window was shown and painted,
// takes its first event: what is timed ends there, not with the window's closing.
void endWhenAnswering() {
    QTimer::singleShot(0, [] { _exit(0); });
}

int emptyWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    endWhenAnswering();
    return QApplication::exec();
}

int mainWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hearthledger"));
    TfrmMain window;
    if (!window.FormCreate())
        return 1;
    window.show();
    endWhenAnswering();
    return QApplication::exec();
}

QString self;

Home& home() {
    static Home folder;
    return folder;
}

// Processor time of the ended children, user and system, in milliseconds.
double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_ColdStart(benchmark::State& state) {
    const Home& folder = home();
    const bool program = state.range(0) == 1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HEARTHLEDGER_HOME"), folder.folder());
    const QStringList arguments{program ? QStringLiteral("--main-window")
                                        : QStringLiteral("--empty-window")};
    const double cpuBefore = childrenCpuMs();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(self, arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError("the window did not start");
    }
    // The machine's other load shows in the time; the processor time the process took does not.
    state.counters["process_cpu_ms"] =
        (childrenCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["database_MB"] =
        static_cast<double>(QFileInfo(folder.path()).size()) / (1024.0 * 1024.0);
    state.SetLabel(program ? "main window, 100 MB database" : "empty QMainWindow");
}
BENCHMARK(BM_ColdStart)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The database's share of the start: opening it, deriving the key from the password and
// proving it, in a process whose libraries are already loaded.
void BM_DatabaseOpen(benchmark::State& state) {
    const Home& folder = home();
    const QByteArray key = UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
    for (auto _ : state)
        benchmark::DoNotOptimize(Database::open(folder.path(), key));
}
BENCHMARK(BM_DatabaseOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0)
        return emptyWindow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--main-window") == 0)
        return mainWindow(argc, argv);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
