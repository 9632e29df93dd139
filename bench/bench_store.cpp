// Figures for the data layer: reading whole tables, locating, and streaming large files, each
// beside the baseline it is judged against.

#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include "bench/ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace hl;
using bench::procStatus;
using bench::resetPeakMemory;

// 100,000 rows make reading a whole table and locating in it slow enough to measure.
constexpr int kPeopleRows = 100000;
// 1,000 documents of 1 MiB each put about 1 GiB of blobs in folder K. The bare select and the
// folder open can then show what those blobs cost.
constexpr int kDocuments = 1000;
constexpr qint64 kDocumentBytes = 1 << 20;
// 900 × 1,048,576 = 943,718,400 bytes, which writeLargeFile produces as 900 chunks of 1 MiB.
constexpr qint64 kLargeFileBytes = 900LL * 1024 * 1024;

QByteArray key() {
    return UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
}

// Shared by the People, folder and large-file benchmarks. The diary benchmarks use their own
// databases, built by DiaryHome.
class Fixture {
public:
    Fixture() {
        SuppliedDatabase supplied;
        supplied.key = key();
        supplied.create(path());
        db = Database::open(path(), key());
        fillPeople();
        fillDocuments();
    }
    QString path() const { return dir.filePath(QStringLiteral("Hearthledger.db")); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;

private:
    void fillPeople() {
        db->exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(
            db->handle(),
            "INSERT INTO \"People\" (\"First Name\", \"Last Name\", \"Email Address\", "
            "\"Home Phone\", \"Birthdate\", \"Notes\", \"Hobbies\") "
            "VALUES (?, ?, ?, '555-0100', '1980-05-17 00:00:00', ?, 'chess, walking')",
            -1, &stmt, nullptr);
        for (int i = 0; i < kPeopleRows; ++i) {
            // 7919 shares no factor with 100,000, so each first name from First0 to First99999
            // appears exactly once, but not in row order: row 1 gets First7919 and row 2 gets
            // First15838.
            const std::string first = "First" + std::to_string((i * 7919) % kPeopleRows);
            const std::string last = "Last" + std::to_string(i);
            const std::string mail = last + "@example.org";
            const std::string notes =
                "Met at the library; likes long walks. Row " + std::to_string(i);
            // SQLITE_TRANSIENT makes SQLite copy the texts, because the strings are destroyed at
            // the end of each iteration.
            sqlite3_bind_text(stmt, 1, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, mail.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, notes.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        db->exec("COMMIT");
    }

    // randomblob fills each Data value with 1 MiB of random bytes, and the thousand inserts commit
    // as one transaction.
    void fillDocuments() {
        db->exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db->handle(),
                           "INSERT INTO \"K\" (\"Document Name\", \"Type\", \"Last Modified\", "
                           "\"Description\", \"Data\") VALUES (?, '.pdf', '2026-01-01 10:00:00', "
                           "'scanned letter', randomblob(?))",
                           -1, &stmt, nullptr);
        for (int i = 0; i < kDocuments; ++i) {
            const std::string name = "Document " + std::to_string(i);
            sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 2, kDocumentBytes);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        db->exec("COMMIT");
    }
};

// The fixture is built on the first call, before that benchmark's timed loop, and is reused by
// every later benchmark in the run.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The baseline for reading a table: the same rows, each column copied into memory.
void bareSelect(benchmark::State& state, const char* sql) {
    auto& f = fixture();
    for (auto _ : state) {
        std::vector<std::vector<QVariant>> rows;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db->handle(), sql, -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    row.emplace_back(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c)));
                else
                    row.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
            }
            // Moving the row into the table avoids copying its QVariants a second time.
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_People_BareSelect(benchmark::State& state) {
    // The query selects length("Photograph") instead of the blob, so the baseline reads the
    // photograph's size and never its bytes.
    bareSelect(state,
               "SELECT rowid, \"People ID\", \"Email Address\", \"Home Phone\", \"Work Phone\", "
               "\"Work Extension\", \"Cell Phone\", \"Fax Number\", \"Birthdate\", "
               "\"Date Last Talked To\", \"Nickname\", \"Notes\", \"Hobbies\", "
               "length(\"Photograph\"), \"Title\", \"First Name\", \"Middle Ini\", "
               "\"Last Name\", \"Suffix\" FROM \"People\" ORDER BY rowid");
}

void BM_People_Open(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        // The data set is constructed and opened inside the loop, so each iteration measures a
        // complete open of all 100,000 rows.
        DataSet people(f.db.get(), QStringLiteral("People"), schema::people());
        people.open();
        benchmark::DoNotOptimize(people.recordCount());
    }
}

void BM_People_Refresh(benchmark::State& state) {
    auto& f = fixture();
    DataSet people(f.db.get(), QStringLiteral("People"), schema::people());
    people.open();
    // The cursor is placed at row 100000 / 2 = 50,000 before the refreshes, so each refresh starts
    // far from the first record.
    people.moveTo(kPeopleRows / 2);
    for (auto _ : state)
        people.refresh();
}

void BM_People_LocatePrefix(benchmark::State& state) {
    auto& f = fixture();
    DataSet people(f.db.get(), QStringLiteral("People"), schema::people());
    people.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            people.locate(QStringLiteral("First Name"), QStringLiteral("first9999")));
}

void BM_Folder_BareSelect(benchmark::State& state) {
    // The Data column is left out of the query, so the 1 MiB blobs are never read; this baseline
    // is compared with opening folder K.
    bareSelect(state, "SELECT rowid, \"ID\", \"Document Name\", \"Type\", \"Last Modified\", "
                      "\"Description\" FROM \"K\" ORDER BY rowid");
}

void BM_Folder_Open(benchmark::State& state) {
    auto& f = fixture();
    long growth = 0;
    for (auto _ : state) {
        // The figure is the largest resident-set growth across iterations, in kB. For example,
        // 150,000 kB before and 152,048 kB after gives 2,048.
        const long before = procStatus("VmRSS");
        DataSet folder(f.db.get(), QStringLiteral("K"));
        folder.open();
        benchmark::DoNotOptimize(folder.recordCount());
        growth = std::max(growth, procStatus("VmRSS") - before);
    }
    state.counters["rss_growth_kB"] = static_cast<double>(growth);
}

// Writes 900 chunks of 1 MiB each. In every 64th byte the chunk index is added to the offset, so
// no two chunks are the same: in chunk 3, byte 64 holds char(67). The remaining bytes are left
// uninitialized.
void writeLargeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < kLargeFileBytes; done += chunk.size()) {
        for (qsizetype i = 0; i < chunk.size(); i += 64)
            chunk[i] = static_cast<char>(done / chunk.size() + i);
        file.write(chunk);
    }
}

void setBytesCounters(benchmark::State& state, long residentBefore) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeFileBytes);
    state.counters["peak_growth_MB"] =
        static_cast<double>(procStatus("VmHWM") - residentBefore) / 1024.0;
}

void BM_LargeFile_PlainCopy(benchmark::State& state) {
    auto& f = fixture();
    const QString source = f.file(QStringLiteral("large.bin"));
    // The file is written only when it is missing, so the three large-file benchmarks share one
    // copy, written before any timing starts.
    if (!QFile::exists(source))
        writeLargeFile(source);
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        const QString target = f.file(QStringLiteral("copy.bin"));
        // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
        QFile::remove(target);
        QFile::copy(source, target);
        // Written through to the disk as the database's commit is.
        QFile out(target);
        // The file is opened only to get a handle that can be passed to fsync.
        out.open(QIODevice::ReadWrite);
        ::fsync(out.handle());
    }
    setBytesCounters(state, resident);
}

void BM_LargeFile_Store(benchmark::State& state) {
    auto& f = fixture();
    const QString source = f.file(QStringLiteral("large.bin"));
    if (!QFile::exists(source))
        writeLargeFile(source);
    // Records are stored in folder L, which the fixture leaves empty, so the fill of folder K does
    // not affect this timing.
    DataSet folder(f.db.get(), QStringLiteral("L"));
    folder.open();
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        folder.append();
        folder.fieldByName(QStringLiteral("Document Name")).setAsString(QStringLiteral("large"));
        folder.fieldByName(QStringLiteral("Data")).loadFromFile(source);
        folder.post();
        // Removing the record is not timed, so each iteration starts again with folder L empty.
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    setBytesCounters(state, resident);
}

void BM_LargeFile_WriteBack(benchmark::State& state) {
    auto& f = fixture();
    const QString source = f.file(QStringLiteral("large.bin"));
    if (!QFile::exists(source))
        writeLargeFile(source);
    DataSet folder(f.db.get(), QStringLiteral("M"));
    folder.open();
    // One record is stored before timing begins, so the loop measures only writing the blob back
    // out to back.bin, which each iteration overwrites.
    folder.append();
    folder.fieldByName(QStringLiteral("Data")).loadFromFile(source);
    folder.post();
    const long resident = resetPeakMemory();
    for (auto _ : state)
        folder.fieldByName(QStringLiteral("Data")).saveToFile(f.file(QStringLiteral("back.bin")));
    setBytesCounters(state, resident);
}

// Ten years of a diary: a page a day, one in ten carrying a 2 MB photograph in its body,
// beside an empty diary, in a database of their own.
constexpr int kDiaryPages = 3650;
// With i % 10 == 0, pages 0, 10, 20 and so on carry a photograph: 365 of the 3,650 pages.
constexpr int kPhotoEvery = 10;
constexpr int kPhotoHexBytes = 4 * 1024 * 1024; // 2 MB of picture, as RTF writes it in hex

// Each page count gets its own temporary folder and database, filled in one transaction.
class DiaryHome {
public:
    explicit DiaryHome(int pages) {
        SuppliedDatabase supplied;
        supplied.key = key();
        supplied.create(path());
        db = Database::open(path(), key());
        db->exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        // hex doubles the length of a blob, so substr keeps the first ?2 of its hex digits. A
        // photo page gets 4,194,304 zero digits, and every other page gets 16.
        sqlite3_prepare_v2(
            db->handle(),
            "INSERT INTO \"Diary\" (\"Notes\", \"DiaryDate\", \"PageTitle\") VALUES ("
            "'{\\rtf1\\ansi A day. {\\pict\\jpegblip ' || substr(hex(zeroblob(?2)), 1, ?2) || "
            "'}\\par}', date('2016-01-01', '+' || ?1 || ' days') || ' 00:00:00', 'Day ' || ?1)",
            -1, &stmt, nullptr);
        for (int i = 0; i < pages; ++i) {
            // The page index sets both the date offset and the title, so page 7 is titled "Day 7".
            sqlite3_bind_int(stmt, 1, i);
            sqlite3_bind_int(stmt, 2, i % kPhotoEvery == 0 ? kPhotoHexBytes : 16);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        db->exec("COMMIT");
    }
    QString path() const { return dir.filePath(QStringLiteral("Hearthledger.db")); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// Opening the Diary as the window does at every start: time and memory it adds.
void diaryOpen(benchmark::State& state, int pages) {
    // The map is static, so each page count's database is built on its first call only and kept
    // for the rest of the process.
    static std::map<int, std::unique_ptr<DiaryHome>> homes;
    auto& home = homes[pages];
    if (!home) {
        home = std::make_unique<DiaryHome>(pages);
        // The first open of a file makes the index of the page list, once in its life.
        DataSet(home->db.get(), QStringLiteral("Diary"), schema::diary()).open();
    }
    // The peak is reset after any building, so only the timed opens count toward peak_growth_MB.
    const long resident = resetPeakMemory();
    for (auto _ : state) {
        DataSet diary(home->db.get(), QStringLiteral("Diary"), schema::diary());
        diary.open();
        benchmark::DoNotOptimize(diary.recordCount());
    }
    state.counters["peak_growth_MB"] = double(procStatus("VmHWM") - resident) / 1024.0;
}

void BM_Diary_OpenEmpty(benchmark::State& state) {
    diaryOpen(state, 0);
}

void BM_Diary_OpenTenYears(benchmark::State& state) {
    diaryOpen(state, kDiaryPages);
}

} // namespace

// The diary benchmarks are registered first, so their databases are built before the shared
// fixture's large tables exist.
BENCHMARK(BM_Diary_OpenEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Diary_OpenTenYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_People_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_People_Open)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_People_Refresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_People_LocatePrefix)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Folder_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Folder_Open)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LargeFile_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LargeFile_Store)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LargeFile_WriteBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
