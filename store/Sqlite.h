#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

// The one set of owners of SQLite's handles: whatever way a scope ends, a statement is
// finalized and a blob closed.
namespace hl::sqlite {

// The connection's last error in words a user can act on, naming the file or its disk, with
// the data layer's own text after it.
QString errorText(sqlite3* db);

// Why a database file cannot be written, for the user.
QString readOnlyText(const QString& file);

// Throws DataError with errorText.
[[noreturn]] void fail(sqlite3* db);

// A prepared statement. Throws DataError when the SQL cannot be prepared.
class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // Runs one step: true while a row comes, false when done; throws DataError on failure.
    bool step();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A binary value of one row, read or written in place as a device from its start. Its size is
// fixed when the row is written. Throws DataError when it cannot be opened.
class Blob : public QIODevice {
public:
    Blob(sqlite3* db, const QString& table, const QString& column, qint64 rowId, OpenMode mode);
    ~Blob() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    sqlite3* db_;
    sqlite3_blob* blob_ = nullptr;
};

} // namespace hl::sqlite
