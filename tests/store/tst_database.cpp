/*
 * Tests the encrypted store: opening the supplied database through TestHome, its tables and
 * declared columns, how opening fails, the key kept in a settings file, that no readable text
 * lands in the file, that the supplied file is never replaced, and the argon2id password hashes.
 * The schema tests read the file's catalogue with raw sqlite3 calls. They compare it against
 * expectedTables, a list written out in this file. Failures are checked through the text carried
 * by the thrown DataError.
 */
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/IniFile.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/resource.h>

using namespace hl;
using hl::test::TestHome;

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void opensTheSuppliedCopy();
    void suppliedContent();
    void suppliedSchema_data();
    void suppliedSchema();
    void suppliedTablesAreTheExpectedOnes();
    void openFailures_data();
    void openFailures();
    void lockedByAnotherConnection();
    void keyFromSettingsFile();
    void fileShowsNoPlaintext();
    void suppliedFileIsNeverOverwritten();
    void passwordHash();
    void damagedPasswordHash_data();
    void damagedPasswordHash();
    void passwordCheckWithoutMemory();
};

// Opening through TestHome must give a connection with a non-empty cipherVersion, so the file is
// handled by an encrypting build.
void TestDatabase::opensTheSuppliedCopy() {
    TestHome home;
    const auto db = home.open();
    QVERIFY(!db->cipherVersion().isEmpty());
    QCOMPARE(db->maxValueLength(), qint64(1000000000));
}

// Each declared table opens with exactly its declared fields, and every folder table is empty with
// a binary Data column. Diary holds one record whose Password is an argon2id hash of
// kInitialPersonalPassword, and Help has records whose Notes are RTF text.
void TestDatabase::suppliedContent() {
    TestHome home;
    const auto db = home.open();
    const QList<QPair<QString, QList<FieldDef>>> declared = {
        {QStringLiteral("People"), schema::people()},
        {QStringLiteral("Household Inventory"), schema::householdInventory()},
        {QStringLiteral("Privacy"), schema::privacy()},
        {QStringLiteral("Diary"), schema::diary()},
    };
    for (const auto& [table, fields] : declared) {
        DataSet set(db.get(), table, fields);
        set.open();
        QCOMPARE(int(set.fields().size()), fields.size());
    }
    for (const QString& folder : schema::folderTables()) {
        DataSet set(db.get(), folder);
        set.open();
        QCOMPARE(set.recordCount(), 0);
        QCOMPARE(set.fieldByName(QStringLiteral("Data")).kind(), FieldKind::Binary);
    }
    DataSet diary(db.get(), QStringLiteral("Diary"), schema::diary());
    diary.open();
    QCOMPARE(diary.recordCount(), 1);
    const QString stored = diary.fieldByName(QStringLiteral("Password")).asString();
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(verifyPassword(stored, QLatin1String(kInitialPersonalPassword)));
    DataSet help(db.get(), QStringLiteral("Help"));
    help.open();
    QVERIFY(help.recordCount() > 0);
    QVERIFY(
        help.fieldByName(QStringLiteral("Notes")).asString().startsWith(QLatin1String("{\\rtf1")));
}

namespace {

// The supplied file's tables as the program expects them, written out here rather than taken
// from the code that makes the file: each column as "name: declared type", the key marked.
const QList<QPair<QString, QStringList>>& expectedTables() {
    // Built once, on first use, by the lambda and shared by suppliedSchema_data and
    // suppliedTablesAreTheExpectedOnes.
    static const QList<QPair<QString, QStringList>> tables = [] {
        QList<QPair<QString, QStringList>> t = {
            {"People",
             {"People ID: INTEGER key", "Email Address: VARCHAR(50)", "Home Phone: VARCHAR(30)",
              "Work Phone: VARCHAR(30)", "Work Extension: VARCHAR(20)", "Cell Phone: VARCHAR(30)",
              "Fax Number: VARCHAR(30)", "Birthdate: DATETIME", "Date Last Talked To: DATETIME",
              "Nickname: VARCHAR(30)", "Notes: TEXT", "Hobbies: VARCHAR(255)", "Photograph: BLOB",
              "Title: VARCHAR(5)", "First Name: VARCHAR(50)", "Middle Ini: VARCHAR(5)",
              "Last Name: VARCHAR(50)", "Suffix: VARCHAR(5)"}},
            {"Household Inventory",
             {"Household ID: INTEGER key", "Room ID: VARCHAR(50)", "Item Name: VARCHAR(50)",
              "Item Type: VARCHAR(50)", "Manufacturer: VARCHAR(50)", "Mode lNumber: VARCHAR(50)",
              "Serial Number: VARCHAR(50)", "Date Purchased: DATETIME",
              "Place Purchased: VARCHAR(100)", "Purchase Price: CURRENCY", "Insured: BOOLEAN",
              "Photograph: BLOB", "Description: TEXT"}},
            {"Privacy",
             {"Privacy ID: INTEGER key", "Cash: CURRENCY", "Account Name: VARCHAR(50)",
              "Account Number: VARCHAR(30)", "Security Name: VARCHAR(50)",
              "Security Symbol: VARCHAR(20)", "Security Type: VARCHAR(30)", "Shares Owned: DOUBLE",
              "Jewelries: VARCHAR(100)", "Secret Place: VARCHAR(50)", "Policy Type: VARCHAR(30)",
              "Policy Number: VARCHAR(30)", "Notes: TEXT", "Photograph: BLOB"}},
            // The password column holds a salted hash, wider than any password typed.
            {"Diary",
             {"DiaryID: INTEGER key", "Notes: TEXT", "Password: VARCHAR(128)", "HotKey1: SMALLINT",
              "HotKey2: SMALLINT", "HotKey3: SMALLINT", "DiaryDate: DATETIME",
              "PageTitle: VARCHAR(255)"}},
            {"Help", {"HelpID: INTEGER key", "Notes: TEXT"}},
        };
        // Adds the 26 folder tables A to Z, all with the same six columns.
        for (char folder = 'A'; folder <= 'Z'; ++folder)
            t.append({QString(QLatin1Char(folder)),
                      {"ID: INTEGER key", "Document Name: VARCHAR(255)", "Type: VARCHAR(255)",
                       "Last Modified: DATETIME", "Description: VARCHAR(255)", "Data: BLOB"}});
        return t;
    }();
    return tables;
}

// What the file declares, read with SQLite alone.
QStringList declaredColumns(sqlite3* db, const QString& table) {
    QStringList columns;
    sqlite3_stmt* info = nullptr;
    // The name is put in double quotes because names such as "Household Inventory" contain spaces.
    const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr) != SQLITE_OK)
        return columns;
    while (sqlite3_step(info) == SQLITE_ROW) {
        QString column =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))) +
            QStringLiteral(": ") +
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)));
        if (sqlite3_column_int(info, 5) != 0)
            column += QStringLiteral(" key");
        columns.append(column);
    }
    sqlite3_finalize(info);
    return columns;
}

} // namespace

void TestDatabase::suppliedSchema_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    for (const auto& [table, columns] : expectedTables())
        QTest::newRow(qPrintable(table)) << table << columns;
}

void TestDatabase::suppliedSchema() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestHome home;
    const auto db = home.open();
    QStringList declared = declaredColumns(db->handle(), table);
    // The order of the columns in the file is the maker's business.
    declared.sort();
    columns.sort();
    QCOMPARE(declared, columns);
}

// Names starting with "sqlite_" belong to SQLite itself and are left out. The rest must be exactly
// the 31 expected tables, 5 named ones and 26 folders, with none missing and none extra.
void TestDatabase::suppliedTablesAreTheExpectedOnes() {
    TestHome home;
    const auto db = home.open();
    QStringList tables;
    sqlite3_stmt* list = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db->handle(),
                                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                "LIKE 'sqlite_%'",
                                -1, &list, nullptr),
             SQLITE_OK);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
    sqlite3_finalize(list);
    QStringList expected;
    for (const auto& table : expectedTables())
        expected.append(table.first);
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);
}

// "file is encrypted or is not a database" and "disk I/O error" are SQLite's own error texts, so
// the DataError must carry SQLite's wording. A missing file and a folder in its place both give
// "Could not find file".
void TestDatabase::openFailures_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "Could not find file";
    QTest::newRow("wrong key") << "wrong key"
                               << "file is encrypted or is not a database";
    QTest::newRow("not a database") << "garbage"
                                    << "file is encrypted or is not a database";
    QTest::newRow("journal cannot be made") << "journal"
                                            << "disk I/O error";
    QTest::newRow("a folder of that name") << "folder"
                                           << "Could not find file";
}

// Each row spoils one thing before Database::open is called with TestHome's path and key; the open
// must throw a DataError whose text holds the row's message.
void TestDatabase::openFailures() {
    QFETCH(QString, cause);
    QFETCH(QString, message);
    TestHome home;
    const QString path = home.databasePath();
    QByteArray key = TestHome::key();
    if (cause == QLatin1String("missing")) {
        QFile::remove(path);
    } else if (cause == QLatin1String("wrong key")) {
        key = "not the key";
    } else if (cause == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Replaces the file with 8192 bytes of 'x', which cannot be read as a database.
        file.write(QByteArray(8192, 'x'));
    } else if (cause == QLatin1String("journal")) {
        // The journal beside the file cannot be created: as for a folder that is not writable.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Hearthledger.db-journal")));
    } else if (cause == QLatin1String("folder")) {
        QFile::remove(path);
        // A folder now sits where the file should be, so the path exists but is not a file.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Hearthledger.db")));
    }
    try {
        Database::open(path, key);
        QFAIL("the database opened");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
    // Opening must not create an empty database at a missing path, as a plain sqlite3_open would.
    if (cause == QLatin1String("missing"))
        QVERIFY2(!QFile::exists(path), "opening made a new file");
}

// A second raw connection, keyed the same way, holds an exclusive transaction. Database::open must
// then throw with "database is locked", and it must succeed again once that lock is rolled back
// and the connection closed.
void TestDatabase::lockedByAnotherConnection() {
    TestHome home;
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &other,
                             SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    const QByteArray key = TestHome::key();
    applyKey(other, key);
    // BEGIN EXCLUSIVE takes the exclusive lock at once rather than at the first write.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        Database::open(home.databasePath(), key);
        QFAIL("the database opened while another connection held it");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(QLatin1String("database is locked")), qPrintable(e.text()));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY(home.open());
}

// In a fresh folder with no settings file, databasePassword falls back to the unscrambled built-in
// password. Once the Database section's Password entry holds the scrambled form of another key,
// that key is returned. A database created with that key then opens with what databasePassword
// reads.
void TestDatabase::keyFromSettingsFile() {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Main.ini"));
    QCOMPARE(databasePassword(settings), UnscrambleText(QLatin1String(kBuiltInScrambledPassword)));

    const QByteArray otherKey("A different!!");
    IniFile ini(settings);
    QVERIFY(ini.load());
    // An entry in another section, written alongside, must not disturb the lookup.
    ini.setValue(QStringLiteral("HotKeys"), QStringLiteral("Key1"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Password"), ScrambleText(otherKey));
    ini.save();
    QCOMPARE(databasePassword(settings), otherKey);

    SuppliedDatabase supplied;
    supplied.key = otherKey;
    const QString path = dir.filePath(QStringLiteral("Hearthledger.db"));
    supplied.create(path);
    QVERIFY(Database::open(path, databasePassword(settings)));
}

// The secret goes into a short column, and repeated 50 times (1300 characters) into Notes. The
// inner scope closes the connection before the raw bytes are read.
void TestDatabase::fileShowsNoPlaintext() {
    TestHome home;
    const QString secret = QStringLiteral("Zürich-account-7781-SECRET");
    {
        const auto db = home.open();
        DataSet privacy(db.get(), QStringLiteral("Privacy"), schema::privacy());
        privacy.open();
        privacy.append();
        privacy.fieldByName(QStringLiteral("Account Name")).setAsString(secret);
        privacy.fieldByName(QStringLiteral("Notes")).setAsString(secret.repeated(50));
        privacy.post();
    }
    QFile file(home.databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains(secret.toUtf8()));
    QVERIFY(!bytes.contains(QByteArray("Account Name")));
    // Every unencrypted SQLite file starts with this header, so its absence shows the file is
    // encrypted from its first byte.
    QVERIFY(!bytes.contains(QByteArray("SQLite format 3")));
    const auto db = home.open();
    DataSet privacy(db.get(), QStringLiteral("Privacy"), schema::privacy());
    privacy.open();
    QCOMPARE(privacy.fieldByName(QStringLiteral("Account Name")).asString(), secret);
}

// Creating the supplied database over an existing file must throw without changing its size, and
// the file must still open afterwards.
void TestDatabase::suppliedFileIsNeverOverwritten() {
    TestHome home;
    QFile file(home.databasePath());
    const qint64 before = file.size();
    SuppliedDatabase supplied;
    supplied.key = TestHome::key();
    QVERIFY_THROWS_EXCEPTION(DataError, supplied.create(home.databasePath()));
    QCOMPARE(file.size(), before);
    QVERIFY(home.open());
}

// The hash must not hold the password as text and must accept only the exact password, where a
// trailing space and letter case both count. Two hashes of the same password must also differ.
void TestDatabase::passwordHash() {
    const QString hash = hashPassword(QStringLiteral("secret "));
    QVERIFY(!hash.contains(QLatin1String("secret")));
    QVERIFY(verifyPassword(hash, QStringLiteral("secret ")));
    QVERIFY(!verifyPassword(hash, QStringLiteral("secret")));
    QVERIFY(!verifyPassword(hash, QStringLiteral("Secret ")));
    QVERIFY(hash != hashPassword(QStringLiteral("secret ")));
    // With nothing stored, only an empty password is accepted.
    QVERIFY(verifyPassword(QString(), QString()));
    QVERIFY(!verifyPassword(QString(), QStringLiteral("x")));
}

// A stored value that is no hash cannot say whether a password is right: that is reported
// as what it is, never as a wrong password.
void TestDatabase::damagedPasswordHash_data() {
    QTest::addColumn<QString>("stored");
    const QString hash = hashPassword(QStringLiteral("secret"));
    QTest::newRow("clear text") << "7351928046";
    QTest::newRow("cut short") << hash.left(hash.size() / 2);
    QTest::newRow("unknown scheme") << "$argon9$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaA";
    QTest::newRow("cost missing") << "$argon2id$v=19$t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2g";
}

// verifyPassword must throw a DataError saying "damaged" instead of returning false.
void TestDatabase::damagedPasswordHash() {
    QFETCH(QString, stored);
    try {
        verifyPassword(stored, QStringLiteral("secret"));
        QFAIL("a damaged hash was checked");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(QLatin1String("damaged")), qPrintable(e.text()));
    }
}

namespace {

// The process's private writable memory in bytes, as the kernel counts it for RLIMIT_DATA.
qint64 dataSize() {
    // Reads the VmData line of /proc/self/status, e.g. "VmData:   123456 kB", and returns 123456 *
    // 1024 bytes. It returns -1 when the file cannot be read or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // mid(7) drops "VmData:", and trimming and taking the first space-separated part leave the
        // number of kilobytes.
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

// The check needs tens of megabytes; when they cannot be had the user is told so, not that
// the password is wrong.
void TestDatabase::passwordCheckWithoutMemory() {
    const QString hash = hashPassword(QStringLiteral("secret"));
    const qint64 used = dataSize();
    rlimit previous{};
    QVERIFY(used > 0 && getrlimit(RLIMIT_DATA, &previous) == 0);
    // Room for small allocations, not for the check's memory.
    const rlimit tight{static_cast<rlim_t>(used + 16 * 1024 * 1024), previous.rlim_max};
    // The soft limit becomes current usage plus 16 MiB and the hard limit is kept, so the old
    // value can be restored later. If this would raise the limit, or setrlimit refuses, the test
    // is skipped.
    if (tight.rlim_cur > previous.rlim_cur || setrlimit(RLIMIT_DATA, &tight) != 0)
        QSKIP("the data size cannot be limited here");
    QString text;
    bool right = false;
    try {
        right = verifyPassword(hash, QStringLiteral("secret"));
    } catch (const DataError& e) {
        text = e.text();
    }
    // The old limit comes back before any check, so a failed QVERIFY cannot leave the process
    // limited. The last check shows the same hash verifies once memory is available.
    setrlimit(RLIMIT_DATA, &previous);
    QVERIFY(!right);
    QVERIFY2(text.contains(QLatin1String("not enough memory")), qPrintable(text));
    QVERIFY(verifyPassword(hash, QStringLiteral("secret")));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
