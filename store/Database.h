#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct sqlite3;

namespace hl {

// The one connection to the encrypted database file, open for reading and writing for the
// whole run.
class Database {
public:
    // Opens the file with the given key and proves that it can be read and written. Throws
    // DataError with the data layer's own text when the file is missing, the key is wrong,
    // the file is no database, the folder or file is not writable, or another process
    // holds it locked. Never creates a file.
    static std::unique_ptr<Database> open(const QString& path, const QByteArray& key);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // The largest value one column can hold.
    qint64 maxValueLength() const;

    // Throws DataError with the connection's last error text, prefixed by what failed.
    [[noreturn]] void fail() const;

    // Runs SQL that returns no rows; throws DataError on failure.
    void exec(const char* sql) const;

    // The version of the encryption layer, empty when the library has no encryption.
    QString cipherVersion() const;
    int userVersion() const;

private:
    Database(sqlite3* db, QString path);

    sqlite3* db_;
    QString path_;
};

// Gives a connection its key and the cipher settings every file of the program is made with.
// Must come before the first access to the file.
int applyKey(sqlite3* db, const QByteArray& key);

// A table or column name quoted for SQL, whatever characters it holds.
QString quoteIdentifier(const QString& name);

// The text of an SQLite result code, for errors that have no connection to ask.
QString sqliteErrorText(int code);

} // namespace hl
