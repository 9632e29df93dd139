#include "store/Database.h"

#include "store/DataError.h"
#include "store/Sqlite.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace hl {

namespace {

// How long a statement waits for another process's lock before it reports "database is locked".
constexpr int kBusyTimeoutMs = 2000;

// Larger pages than the cipher's default (1 kB) cost far less per byte to encrypt and to
// authenticate, which streaming large stored files needs.
constexpr char kCipherPageSize[] = "PRAGMA cipher_page_size = 16384";

} // namespace

int applyKey(sqlite3* db, const QByteArray& key) {
    const int rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_exec(db, kCipherPageSize, nullptr, nullptr, nullptr);
}

QString quoteIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString sqliteErrorText(int code) {
    return QString::fromUtf8(sqlite3_errstr(code));
}

Database::Database(sqlite3* db, QString path)
    : db_(db)
    , path_(std::move(path)) {}

Database::~Database() {
    sqlite3_close(db_);
}

std::unique_ptr<Database> Database::open(const QString& path, const QByteArray& key) {
    if (!QFileInfo(path).isFile())
        throw DataError(QStringLiteral("Could not find file '%1'.").arg(path));

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    std::unique_ptr<Database> db(new Database(raw, path));
    if (rc != SQLITE_OK) {
        if (!raw)
            throw DataError(sqliteErrorText(rc));
        db->fail();
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);

    if (db->cipherVersion().isEmpty())
        throw DataError(
            QStringLiteral("The database library has no encryption; the file is not opened."));
    if (applyKey(raw, key) != SQLITE_OK)
        db->fail();

    // The first read proves the key; a no-op write transaction proves that the file, its
    // folder (for the journal) and the lock are ours to write.
    db->exec("SELECT count(*) FROM sqlite_master");
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw DataError(QStringLiteral("%1 (%2)").arg(sqlite::readOnlyText(path),
                                                      sqliteErrorText(SQLITE_READONLY)));
    db->exec("BEGIN IMMEDIATE");
    try {
        const QByteArray rewrite = "PRAGMA user_version = " + QByteArray::number(db->userVersion());
        db->exec(rewrite.constData());
        db->exec("COMMIT");
    } catch (...) {
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    db->exec("PRAGMA foreign_keys = ON");
    return db;
}

void Database::fail() const {
    sqlite::fail(db_);
}

void Database::exec(const char* sql) const {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

qint64 Database::maxValueLength() const {
    return sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1);
}

int Database::userVersion() const {
    sqlite::Statement statement(db_, "PRAGMA user_version");
    return statement.step() ? sqlite3_column_int(statement.get(), 0) : 0;
}

QString Database::cipherVersion() const {
    // A library without encryption knows no such setting and answers no row.
    sqlite::Statement statement(db_, "PRAGMA cipher_version");
    return statement.step() ? QString::fromUtf8(reinterpret_cast<const char*>(
                                  sqlite3_column_text(statement.get(), 0)))
                            : QString();
}

} // namespace hl
