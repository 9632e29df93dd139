// Figures for the Document Manager's own code: storing and opening a large document through
// the functions the page calls, beside a plain file copy in the same run, and opening a
// folder of many documents whatever their size.

#include "documents/DocumentFolders.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include "bench/ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace hl;
using bench::procStatus;
using bench::resetPeakMemory;

constexpr int kDocuments = 1000;
constexpr qint64 kLargeFileBytes = 900LL * 1024 * 1024;

void syncFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        ::fsync(file.handle());
}

class Fixture {
public:
    Fixture() {
        // The copies are written to the program's folder, as the page writes them.
        qputenv("HEARTHLEDGER_HOME", QFile::encodeName(dir.path()));
        const QByteArray key = UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
        SuppliedDatabase supplied;
        supplied.key = key;
        supplied.create(dir.filePath(QStringLiteral("Hearthledger.db")));
        db = Database::open(dir.filePath(QStringLiteral("Hearthledger.db")), key);
        fillFolder("K", 1 << 20);
        fillFolder("H", 64 << 10);
        fillFolder("J", 16);
        writeLargeFile();
    }
    QString source() const { return dir.filePath(QStringLiteral("large.bin")); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;

private:
    void fillFolder(const char* table, qint64 bytes) {
        db->exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("INSERT INTO \"") + table +
                                "\" (\"Document Name\", \"Type\", \"Last Modified\", "
                                "\"Description\", \"Data\") VALUES (?, '.pdf', "
                                "'2026-01-01 10:00:00', 'scanned letter', randomblob(?))";
        sqlite3_prepare_v2(db->handle(), sql.c_str(), -1, &stmt, nullptr);
        for (int i = 0; i < kDocuments; ++i) {
            const std::string name = "Document " + std::to_string(i);
            sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 2, bytes);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        db->exec("COMMIT");
    }

    void writeLargeFile() {
        QFile file(source());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(source()));
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 done = 0; done < kLargeFileBytes; done += chunk.size()) {
            for (qsizetype i = 0; i < chunk.size(); i += 64)
                chunk[i] = static_cast<char>(done / chunk.size() + i);
            file.write(chunk);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void setBytesCounters(benchmark::State& state, long residentBefore) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeFileBytes);
    state.counters["peak_growth_MB"] =
        static_cast<double>(procStatus("VmHWM") - residentBefore) / 1024.0;
}

// The baseline both ways: the file copied by the system's means, written through to the disk.
void BM_Document_PlainCopy(benchmark::State& state) {
    auto& f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("copy.bin"));
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(f.source(), target);
        syncFile(target);
    }
    setBytesCounters(state, resident);
}

// "Add / Change Data" on a new record: the file streamed into the database and committed.
void BM_Document_Store(benchmark::State& state) {
    auto& f = fixture();
    DataSet folder(f.db.get(), QStringLiteral("L"));
    folder.open();
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        folder.append();
        storeDocument(folder, f.source(), [&] { folder.post(); });
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    setBytesCounters(state, resident);
}

// A double click on the grid: the copy written beside the program and synced.
void BM_Document_Open(benchmark::State& state) {
    auto& f = fixture();
    DataSet folder(f.db.get(), QStringLiteral("M"));
    folder.open();
    folder.append();
    storeDocument(folder, f.source(), [&] { folder.post(); });
    const QString copy = documentCopyPath(documentType(folder));
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        writeDocumentCopy(folder, copy);
        syncFile(copy);
    }
    setBytesCounters(state, resident);
}

// A click in the tree: the folder closed, switched and read again. Folders of equally many
// documents of different sizes show what the stored bytes cost.
void folderOpen(benchmark::State& state, const QString& table) {
    auto& f = fixture();
    DataSet folder(f.db.get(), QStringLiteral("A"));
    folder.open();
    long growth = 0;
    for (auto _ : state) {
        const long before = procStatus("VmRSS");
        openFolder(folder, table);
        benchmark::DoNotOptimize(folder.recordCount());
        growth = std::max(growth, procStatus("VmRSS") - before);
    }
    state.counters["rss_growth_kB"] = static_cast<double>(growth);
}

void BM_Folder_Open_1000x1MB(benchmark::State& state) {
    folderOpen(state, QStringLiteral("K"));
}

void BM_Folder_Open_1000x64kB(benchmark::State& state) {
    folderOpen(state, QStringLiteral("H"));
}

void BM_Folder_Open_1000x16B(benchmark::State& state) {
    folderOpen(state, QStringLiteral("J"));
}

} // namespace

BENCHMARK(BM_Folder_Open_1000x1MB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Folder_Open_1000x64kB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Folder_Open_1000x16B)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Document_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Document_Store)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Document_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
