/*
 * Builds the schema's CREATE TABLE statements and writes a new keyed database file holding every
 * table, the first Diary page and the help pages. createTable puts binary columns last;
 * schemaStatements lists the five named tables, then the 26 folder tables. create opens a
 * Connection on a side file, applies the key, runs everything in one transaction, and renames the
 * file into place only after the connection has closed.
 */
#include "store/SuppliedDatabase.h"

#include "store/DataError.h"
#include "store/Database.h"
#include "store/FieldValue.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace hl {

namespace {

QString createTable(const QString& table, const QList<FieldDef>& fields) {
    // Binary columns go last in the row, so reading the other columns of a record never
    // walks through a stored picture or file.
    QStringList columns;
    for (const auto& field : fields) {
        if (field.kind != FieldKind::Binary)
            columns.append(quoteIdentifier(field.name) + QLatin1Char(' ') + declaredTypeFor(field));
    }
    for (const auto& field : fields) {
        if (field.kind == FieldKind::Binary)
            columns.append(quoteIdentifier(field.name) + QLatin1Char(' ') + declaredTypeFor(field));
    }
    // For People this gives People ID through Suffix, then Photograph.
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")));
}

// Owns one open handle for the length of create's inner block. Each of its methods throws
// DataError through sqlite::fail when SQLite reports a failure.
class Connection {
public:
    explicit Connection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Connection() { sqlite3_close(db_); }
    [[noreturn]] void fail() const { sqlite::fail(db_); }
    void exec(const QString& sql) const {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // Binds each value as text to parameters 1, 2, and so on, in list order. SQLITE_TRANSIENT has
    // SQLite copy the bytes, which is needed because text is destroyed at the end of each turn,
    // before step runs.
    void insert(const QString& sql, const QStringList& values) const {
        sqlite::Statement statement(db_, sql.toUtf8());
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray text = values[i].toUtf8();
            sqlite3_bind_text(statement.get(), i + 1, text.constData(),
                              static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        statement.step();
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

// Gives 31 statements: People, Household Inventory, Diary, Privacy and Help, then A to Z.
QStringList schemaStatements() {
    QStringList statements{
        createTable(QStringLiteral("People"), schema::people()),
        createTable(QStringLiteral("Household Inventory"), schema::householdInventory()),
        createTable(QStringLiteral("Diary"), schema::diary()),
        createTable(QStringLiteral("Privacy"), schema::privacy()),
        createTable(QStringLiteral("Help"), schema::help()),
    };
    for (const QString& folder : schema::folderTables())
        statements.append(createTable(folder, schema::folder()));
    return statements;
}

void SuppliedDatabase::create(const QString& path) const {
    if (QFileInfo::exists(path))
        throw DataError(
            QStringLiteral("The file \"%1\" exists already; it is left as it is.").arg(path));
    const QString temporary = path + QStringLiteral(".new");
    // Removing a leftover side file first keeps SQLite from opening, and adding to, a file left by
    // an earlier failed run.
    QFile::remove(temporary);
    try {
        {
            Connection db(temporary);
            // The key is applied before the first statement runs; a result other than SQLITE_OK
            // throws with the connection's error.
            if (applyKey(db.handle(), key) != SQLITE_OK)
                db.fail();
            // Everything runs in one transaction: all tables and rows are committed together, or
            // nothing is if any step throws.
            db.exec(QStringLiteral("BEGIN"));
            for (const QString& statement : schemaStatements())
                db.exec(statement);
            // The first Diary record holds an empty RTF page, the hash of the initial personal
            // password, the current time and a title. Its HotKey columns are left out of the
            // insert.
            db.insert(
                QStringLiteral("INSERT INTO \"Diary\" (\"Notes\", \"Password\", \"DiaryDate\", "
                               "\"PageTitle\") VALUES (?, ?, ?, ?)"),
                {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\par}"),
                 personalPasswordHash, storedDateTime(QDateTime::currentDateTime()),
                 QStringLiteral("My first page")});
            // One Help record per page, in the order helpPages holds them.
            for (const QByteArray& page : helpPages)
                db.insert(QStringLiteral("INSERT INTO \"Help\" (\"Notes\") VALUES (?)"),
                          {QString::fromUtf8(page)});
            db.exec(QStringLiteral("COMMIT"));
        }
        // This runs only after the Connection's scope has ended, so the handle is closed when the
        // file takes its final name.
        if (!QFile::rename(temporary, path))
            throw DataError(QStringLiteral("The file \"%1\" could not be put in place.").arg(path));
    } catch (...) {
        // Any failure, including a DataError thrown inside the block, removes the side file and
        // passes the exception on. The Connection was already destroyed during unwinding.
        QFile::remove(temporary);
        throw;
    }
}

} // namespace hl
