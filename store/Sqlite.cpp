/*
 * Turns SQLite's failures into text a user can act on, and owns statement and blob handles so they
 * are released when their scope ends. errorText finds the connection's main file, picks a plain
 * sentence from the primary error code and keeps SQLite's own message in brackets after it. fail
 * throws that text, and Statement and Blob call fail when preparing, stepping or opening fails.
 * Blob exposes one stored value as an unbuffered, random-access QIODevice that reads and writes in
 * place.
 */
#include "store/Sqlite.h"

#include "store/DataError.h"
#include "store/DiskFull.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace hl::sqlite {

QString readOnlyText(const QString& file) {
    return QStringLiteral("The database \"%1\" cannot be changed: you need the right to write "
                          "both the file and its folder \"%2\".")
        .arg(file, QFileInfo(file).absolutePath());
}

QString errorText(sqlite3* db) {
    const QString own = QString::fromUtf8(sqlite3_errmsg(db));
    const char* name = sqlite3_db_filename(db, "main");
    const QString file = name ? QFile::decodeName(name) : QString();
    // With no file name, null or empty, there is nothing to name, so SQLite's own message is
    // returned as it is.
    if (file.isEmpty())
        return own;
    const QString folder = QFileInfo(file).absolutePath();
    QString plain;
    // The low 8 bits of an extended code are its primary code, so an extended I/O code such as a
    // failed write still lands in the SQLITE_IOERR case.
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_FULL:
        plain = diskFullText(folder);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        plain = QStringLiteral("The database \"%1\" is in use by another program. Try again when "
                               "that program has finished with it.")
                    .arg(file);
        break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        plain = readOnlyText(file);
        break;
    case SQLITE_IOERR:
        // A full disk can also show as a write that failed part-way.
        plain = diskIsFull(folder)
                    ? diskFullText(folder)
                    : QStringLiteral("The database \"%1\" or its folder \"%2\" could not be "
                                     "read or written.")
                          .arg(file, folder);
        break;
    default:
        return own;
    }
    // A full disk, for example, gives the disk-full sentence followed by SQLite's message in
    // brackets.
    return QStringLiteral("%1 (%2)").arg(plain, own);
}

void fail(sqlite3* db) {
    throw DataError(errorText(db));
}

Statement::Statement(sqlite3* db, const QByteArray& sql)
    : db_(db) {
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK)
        fail(db);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(db_);
    return false;
}

Blob::Blob(sqlite3* db, const QString& table, const QString& column, qint64 rowId, OpenMode mode)
    : db_(db) {
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    // ReadWrite includes the WriteOnly bit, so any mode that writes opens the blob for writing.
    const bool writable = mode & QIODevice::WriteOnly;
    if (sqlite3_blob_open(db, "main", t.constData(), c.constData(), rowId, writable ? 1 : 0,
                          &blob_) != SQLITE_OK) {
        sqlite3_blob_close(blob_);
        fail(db);
    }
    // Reads and writes go straight to the value: a buffer would only copy them once more.
    open(mode | QIODevice::Unbuffered);
}

Blob::~Blob() {
    sqlite3_blob_close(blob_);
}

qint64 Blob::size() const {
    return sqlite3_blob_bytes(blob_);
}

qint64 Blob::readData(char* data, qint64 maxSize) {
    // Reads stop at the value's end. With 10 bytes, pos 8 and maxSize 4, n is 2; at the end n is 0
    // and the read returns 0.
    const qint64 n = std::min(maxSize, size() - pos());
    if (n <= 0)
        return 0;
    if (sqlite3_blob_read(blob_, data, static_cast<int>(n), static_cast<int>(pos())) != SQLITE_OK) {
        setErrorString(errorText(db_));
        return -1;
    }
    return n;
}

qint64 Blob::writeData(const char* data, qint64 size) {
    // sqlite3_blob_write cannot change the value's size, so a write past its end fails here and
    // sets the error string instead of growing the value.
    if (sqlite3_blob_write(blob_, data, static_cast<int>(size), static_cast<int>(pos())) !=
        SQLITE_OK) {
        setErrorString(errorText(db_));
        return -1;
    }
    return size;
}

} // namespace hl::sqlite
