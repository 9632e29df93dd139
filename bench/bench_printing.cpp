// Figures for the table report: 10,000 "People" records walked, laid out and written to PDF
// through the functions "Print Table" and the preview's export call, beside LibreOffice
// converting a CSV file of the same rows to PDF with its headless converter, in the same run.

#include "printing/ReportObjects.h"
#include "printing/TableReport.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/Schema.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include "bench/ProcessMemory.h"
#include "bench/QtBenchmarkMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

using namespace hl;
using bench::procStatus;
using bench::resetPeakMemory;

constexpr int kPeople = 10000;

// Built once by fixture() and shared by both benchmarks. It holds a temporary folder, a database
// created and reopened with the same key and filled with kPeople rows, the People data set opened
// over those rows, and a CSV written from that data set.
class Fixture {
public:
    // The order is required: the rows must be in the database before the data set opens, and
    // writeCsv walks the opened data set, so it comes last.
    Fixture() {
        const QByteArray key = UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
        SuppliedDatabase supplied;
        supplied.key = key;
        supplied.create(dir.filePath(QStringLiteral("Hearthledger.db")));
        db = Database::open(dir.filePath(QStringLiteral("Hearthledger.db")), key);
        fillPeople();
        // The data set opens after fillPeople, so its first read already sees all 10,000 records.
        people = std::make_unique<DataSet>(db.get(), QStringLiteral("People"), schema::people());
        people->open();
        writeCsv();
    }

    QString csv() const { return dir.filePath(QStringLiteral("people.csv")); }

    // dir is declared before db and people. Members are destroyed in reverse order, so the
    // temporary folder is removed only after the data set and the database are gone.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSet> people;

private:
    // Every column filled as a real address book fills it, a photograph on every record.
    void fillPeople() {
        // All 10,000 inserts share one transaction, so they commit once instead of once per row.
        db->exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        // Only the four numbered parameters change from row to row. Every other column is a fixed
        // literal, and zeroblob(30000) gives each record a photograph of 30,000 zero bytes, so
        // every record carries a blob of the same size.
        const char* sql =
            "INSERT INTO \"People\" (\"Email Address\", \"Home Phone\", \"Work Phone\", "
            "\"Work Extension\", \"Cell Phone\", \"Fax Number\", \"Birthdate\", "
            "\"Date Last Talked To\", \"Nickname\", \"Notes\", \"Hobbies\", \"Photograph\", "
            "\"Title\", \"First Name\", \"Middle Ini\", \"Last Name\", \"Suffix\") VALUES (?1, "
            "'+44 20 7946 0018', '+44 20 7946 0999', '231', '+44 7700 900123', "
            "'+44 20 7946 0000', '1970-05-17 00:00:00', '2026-11-30 18:45:00', ?2, "
            "'Met at the library; likes long walks and short letters.', "
            "'chess, gardening, sailing', zeroblob(30000), 'Ms', ?3, 'J', ?4, 'Jr')";
        // The statement is prepared once and reused for every row through bind, step and reset.
        sqlite3_prepare_v2(db->handle(), sql, -1, &stmt, nullptr);
        for (int i = 0; i < kPeople; ++i) {
            // For i = 42 the loop binds the nickname "Nick 42", the first name "First42" and the
            // last name "Lastname42".
            const std::string n = std::to_string(i);
            const std::string email = "person" + n + "@example.org";
            const std::string nick = "Nick " + n;
            const std::string first = "First" + n;
            const std::string last = "Lastname" + n;
            // SQLITE_TRANSIENT makes SQLite copy each text, because the std::string it points into
            // is destroyed at the end of the iteration.
            sqlite3_bind_text(stmt, 1, email.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, nick.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 3, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        db->exec("COMMIT");
    }

    // The same texts the report prints, as the CSV LibreOffice reads.
    void writeCsv() {
        QFile file(csv());
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(csv()));
        // Wraps a text in double quotes and doubles any quote inside it, so that He said "hi"
        // becomes "He said ""hi""". The commas in "chess, gardening, sailing" then stay inside one
        // field.
        const auto quoted = [](QString text) {
            return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        };
        QStringList line;
        // The header line is built from the data set's field names, in the same order used for the
        // cells below.
        for (const auto& field : people->fields())
            line.append(quoted(field->name()));
        file.write(line.join(QLatin1Char(',')).toUtf8() + '\n');
        // The loop reuses the line list for each record and clears it before building the next
        // row.
        for (people->first(); !people->eof(); people->next()) {
            line.clear();
            // Each cell is taken from printing::cellText by field index, not read as a raw value,
            // so the CSV holds the same text the report gets for that row and field.
            for (int f = 0; f < static_cast<int>(people->fields().size()); ++f)
                line.append(quoted(printing::cellText(*people, f)));
            file.write(line.join(QLatin1Char(',')).toUtf8() + '\n');
        }
    }
};

// The static fixture is built on the first call. Each benchmark calls fixture() before its timed
// loop, so building the data never falls inside a measurement.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// procStatus values are divided by 1024 to give MB, so they are read as kB. For example, a peak
// rising from 200,000 to 404,800 kB is reported as 200 MB.
void setCounters(benchmark::State& state, long residentBefore, const QString& pdf) {
    state.counters["peak_growth_MB"] =
        static_cast<double>(procStatus("VmHWM") - residentBefore) / 1024.0;
    // The PDF's size in bytes is divided by 1,048,576 to give MB, so both benchmarks report output
    // size on the same scale.
    state.counters["pdf_MB"] = static_cast<double>(QFile(pdf).size()) / (1024.0 * 1024.0);
}

// "Print Table" on the People tab, then Export to PDF: the walk, the layout and the file.
void BM_TableReport_People10k_Pdf(benchmark::State& state) {
    auto& f = fixture();
    const QString pdf = f.dir.filePath(QStringLiteral("report.pdf"));
    // The peak is reset after the fixture is built, so the table fill and the CSV do not count
    // toward peak_growth_MB.
    const long resident = resetPeakMemory();
    int pages = 0;
    for (auto _ : state) {
        // A new report is built in every iteration, so prepare always starts from an empty layout.
        printing::TableReport report;
        // dynamic_cast returns null for any report object that is not a CrossTab. Only grids are
        // filled from the People data set; every other object prints unchanged.
        report.beforePrint = [&](printing::ReportObject& object) {
            if (auto* grid = dynamic_cast<printing::CrossTab*>(&object))
                printing::fillFromTable(*grid, *f.people);
        };
        // prepare lays the report out before exportPdf writes it, which is the same order the
        // preview follows.
        report.prepare();
        report.exportPdf(pdf);
        // Only the last iteration's page count is kept; every iteration prints the same rows.
        pages = report.pageCount();
    }
    setCounters(state, resident, pdf);
    state.counters["pages"] = pages;
}

// LibreOffice's own converter on the same rows; its memory is another process's.
void BM_LibreOffice_People10kCsv_Pdf(benchmark::State& state) {
    auto& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("lo"));
    // Pointing -env:UserInstallation into the temporary folder keeps LibreOffice's profile there,
    // so the run neither reads nor changes the user's own profile.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") +
                            f.dir.filePath(QStringLiteral("lo-profile"));
    // A conversion that does not finish within 600,000 ms, or that exits with a nonzero code,
    // marks the benchmark as failed instead of reporting a time.
    const auto convert = [&](const QString& csv) {
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"),
                      {profile, QStringLiteral("--headless"),
                       QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                       QStringLiteral("pdf"), QStringLiteral("--outdir"), out, csv});
        if (!soffice.waitForFinished(600000) || soffice.exitCode() != 0)
            state.SkipWithError("soffice failed");
    };
    // The converter names its output after the input, so people.csv becomes people.pdf inside out.
    const QString pdf = QDir(out).filePath(QStringLiteral("people.pdf"));
    // The first start makes LibreOffice's profile; that is not part of the conversion.
    const QString tiny = f.dir.filePath(QStringLiteral("tiny.csv"));
    // Opening the file for writing creates an empty tiny.csv. The temporary QFile closes it at the
    // end of the statement.
    QFile(tiny).open(QIODevice::WriteOnly);
    convert(tiny);
    for (auto _ : state) {
        // The old PDF is removed first, so the existence check below shows that this iteration's
        // conversion wrote the file.
        QFile::remove(pdf);
        convert(f.csv());
        if (!QFile::exists(pdf))
            state.SkipWithError("soffice wrote no PDF: is libreoffice-calc-nogui installed?");
    }
    setCounters(state, procStatus("VmRSS"), pdf);
}

} // namespace

// Real time is used because the export writes a file, and time spent waiting on the disk would not
// appear in CPU time.
BENCHMARK(BM_TableReport_People10k_Pdf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// Real time is required here because the conversion runs in a child process, whose CPU time is not
// counted in this process's CPU time.
BENCHMARK(BM_LibreOffice_People10kCsv_Pdf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    return hl::bench::runWithApplication<QGuiApplication>(argc, argv);
}
