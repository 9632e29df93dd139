// The data layer under the faults a desktop meets: a disk that fills, a file or folder the user
// may not write, a database another program holds. Each gives a message that says what is
// wrong and where, keeps what was typed, and leaves the file sound.

#include "hotkeys/HotKeySettings.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/IniFile.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace hl;
using hl::test::TestHome;

namespace {

// A small filesystem of its own (a size-limited tmpfs) that a test can fill and free again.
class SmallDisk {
public:
    // Mounting needs the right to mount. When the call fails, mounted_ stays false and the errno
    // text is kept, so a test can skip with whyNot() instead of failing. The 4 MiB limit fills
    // quickly yet is larger than the 1.5 MiB test document.
    SmallDisk() {
        if (::mount("tmpfs", QFile::encodeName(mountPoint_.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=4m,mode=0700") == 0)
            mounted_ = true;
        else
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    // MNT_DETACH unmounts even while a file on the disk is still open. The body runs before
    // mountPoint_ is destroyed, so the mount is gone before QTemporaryDir removes its folder.
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
    }
    // A copy would unmount the same point a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const {
        return QStringLiteral("a small disk cannot be mounted here (%1)").arg(error_);
    }
    QString path() const { return mountPoint_.path(); }

    // Takes every byte that is left.
    void fill() {
        QFile filler(fillerPath());
        // Unbuffered sends each write straight to the file, so the first short write marks the
        // moment the disk is full instead of sitting in a buffer. The loop stops on that write,
        // and the filler stays on disk until free() removes it.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size()) {
        }
    }
    // Removing the filler gives back all the space it took. fill() must have run first, or the
    // remove and its check fail.
    void free() { QVERIFY(QFile::remove(fillerPath())); }

private:
    QString fillerPath() const {
        return QDir(mountPoint_.path()).filePath(QStringLiteral("filler"));
    }

    QTemporaryDir mountPoint_;
    bool mounted_ = false;
    QString error_;
};

QString integrity(const Database& db) {
    sqlite::Statement statement(db.handle(), "PRAGMA integrity_check");
    return statement.step() ? QString::fromUtf8(reinterpret_cast<const char*>(
                                  sqlite3_column_text(statement.get(), 0)))
                            : QString();
}

// Runs a callable and gives the text of the DataError it throws; empty when none is thrown.
template <typename F> QString failureOf(F&& f) {
    // Only DataError is caught, so any other exception leaves the test. A call that succeeds gives
    // an empty string, which then fails the callers' contains() checks.
    try {
        f();
    } catch (const DataError& e) {
        return e.text();
    }
    return QString();
}

// What a record edit holds: typed text per column, and a file streamed into a binary column.
struct Typing {
    // table and fields go straight to the DataSet. Each entry of texts is set on its column, and
    // file, when not empty, is streamed into fileColumn.
    QString table;
    QList<FieldDef> fields;
    QHash<QString, QString> texts;
    QString file;
    QString fileColumn;
};

// Writes into the current record, so the set must already be appending or editing.
void type(DataSet& set, const Typing& typing) {
    for (auto it = typing.texts.begin(); it != typing.texts.end(); ++it)
        set.fieldByName(it.key()).setAsString(it.value());
    if (!typing.file.isEmpty())
        set.fieldByName(typing.fileColumn).loadFromFile(typing.file);
}

void verifyTyped(const DataSet& set, const Typing& typing) {
    for (auto it = typing.texts.begin(); it != typing.texts.end(); ++it)
        QCOMPARE(set.fieldByName(it.key()).asString(), it.value());
    if (!typing.file.isEmpty()) {
        QFile file(typing.file);
        QCOMPARE(set.fieldByName(typing.fileColumn).blobSize(), file.size());
        // The stored bytes are read back and compared only in Browse, that is after a post. In
        // Insert, just the blob size is checked against the file.
        if (set.state() == DataSet::State::Browse) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(set.fieldByName(typing.fileColumn).readBlob() == file.readAll());
        }
    }
}

// Makes the calling thread reach files as an ordinary user would: root passes over every
// permission, so a test of one must give that up. Files made for the test are given to that
// user first.
class OrdinaryUser {
public:
    // The user and group that every owned path is given to, and that file access switches to.
    static constexpr uid_t kUser = 65534;
    explicit OrdinaryUser(const QStringList& owned) {
        // A run by an ordinary user is already held to permissions, so nothing changes and the
        // destructor restores nothing.
        if (::geteuid() != 0)
            return;
        // chown needs root, so it must come before the switch. Owning the files makes the owner
        // write bit, which openFaults clears, the bit that decides.
        for (const QString& path : owned)
            QVERIFY(::chown(QFile::encodeName(path).constData(), kUser, kUser) == 0);
        ::setfsgid(kUser);
        ::setfsuid(kUser);
        // Set only after both switches, so the destructor gives back root just when it was given
        // up.
        active_ = true;
    }
    // setfsuid and setfsgid change only the filesystem identity of the calling thread, so the rest
    // of the process keeps root.
    ~OrdinaryUser() {
        if (active_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool active_ = false;
};

// Another program holding the database with an exclusive lock until stop().
class LockHolder {
public:
    // The program named by HL_DBPROBE is started with the test's home so it opens the same
    // database. The constructor returns only after it prints "held", and fails the test if nothing
    // is read within 30 seconds.
    explicit LockHolder(const QString& home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HEARTHLEDGER_HOME"), home);
        process_.setProcessEnvironment(environment);
        process_.start(qEnvironmentVariable("HL_DBPROBE"), {QStringLiteral("hold")});
        QVERIFY2(process_.waitForReadyRead(30000), qPrintable(process_.errorString()));
        QCOMPARE(process_.readLine().trimmed(), QByteArray("held"));
    }
    ~LockHolder() { stop(); }
    // Closes the child's standard input and waits up to 30 seconds for it to finish. Once it is
    // not running the call does nothing, so the destructor after an explicit stop has no effect.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
};

} // namespace

Q_DECLARE_METATYPE(Typing)

class TestStoreFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storeOnFullDisk_data();
    void storeOnFullDisk();
    void settingsOnFullDisk();
    void openFaults_data();
    void openFaults();
    void postWhileAnotherProgramHoldsTheDatabase();

private:
    QTemporaryDir sources_;
    QString document_;
};

// Writes a 1.5 MiB file (1,572,864 bytes) once for the whole run. It lives in sources_, off the
// small disk, so filling that disk leaves it readable for the "document" row.
void TestStoreFaults::initTestCase() {
    document_ = sources_.filePath(QStringLiteral("statement.pdf"));
    QFile file(document_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes(1536 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    file.write(bytes);
}

void TestStoreFaults::storeOnFullDisk_data() {
    QTest::addColumn<Typing>("typing");
    // "Met at the fair. " is 17 characters, repeated 30000 times, about 510,000 characters. That
    // is enough that the post needs space the filled disk no longer has.
    QTest::newRow("post") << Typing{
        QStringLiteral("People"),
        schema::people(),
        {{QStringLiteral("First Name"), QStringLiteral("Ada")},
         {QStringLiteral("Notes"), QStringLiteral("Met at the fair. ").repeated(30000)}},
        {},
        {}};
    QTest::newRow("document") << Typing{QStringLiteral("B"),
                                        {},
                                        {{QStringLiteral("Document Name"), QStringLiteral("Bank")},
                                         {QStringLiteral("Type"), QStringLiteral(".pdf")}},
                                        document_,
                                        QStringLiteral("Data")};
    // The diary Notes hold 27 characters times 30000, about 810,000, inside an RTF frame.
    QTest::newRow("diary page") << Typing{
        QStringLiteral("Diary"),
        schema::diary(),
        {{QStringLiteral("PageTitle"), QStringLiteral("Holiday")},
         {QStringLiteral("DiaryDate"), QStringLiteral("2026-07-01")},
         {QStringLiteral("Notes"),
          QStringLiteral("{\\rtf1\\ansi %1\\par}")
              .arg(QStringLiteral("We walked along the coast. ").repeated(30000))}},
        {},
        {}};
}

void TestStoreFaults::storeOnFullDisk() {
    QFETCH(Typing, typing);
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    // The home, and with it the database, lives on the small disk.
    TestHome home(disk.path());
    const auto db = home.open();
    DataSet set(db.get(), typing.table, typing.fields);
    set.open();
    const int before = set.recordCount();
    set.append();
    type(set, typing);

    // The disk is filled only after appending and typing, so just the post meets the full disk.
    disk.fill();
    // A failed post must keep the set in Insert with every typed value and leave the file passing
    // its integrity check.
    const QString text = failureOf([&] { set.post(); });
    QVERIFY2(text.contains(QLatin1String("The disk is full")), qPrintable(text));
    QVERIFY2(text.contains(home.path()), qPrintable(text));
    QCOMPARE(set.state(), DataSet::State::Insert);
    verifyTyped(set, typing);
    QCOMPARE(integrity(*db), QStringLiteral("ok"));

    disk.free();
    // Posting again without retyping proves nothing was lost. A fresh DataSet then rereads the
    // file and checks its last record.
    set.post();
    QCOMPARE(set.state(), DataSet::State::Browse);
    DataSet reread(db.get(), typing.table, typing.fields);
    reread.open();
    QCOMPARE(reread.recordCount(), before + 1);
    reread.last();
    verifyTyped(reread, typing);
    QCOMPARE(integrity(*db), QStringLiteral("ok"));
}

void TestStoreFaults::settingsOnFullDisk() {
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    TestHome home(disk.path());
    // Saving Key1 before the disk fills gives a file whose bytes are the baseline each later
    // failed write is held against.
    const QString path = QDir(home.path()).filePath(QStringLiteral("Main.ini"));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue(QStringLiteral("HotKeys"), QStringLiteral("Key1"), QStringLiteral("16465"));
    ini.save();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    disk.fill();
    ini.setValue(QStringLiteral("HotKeys"), QStringLiteral("Key2"), QStringLiteral("49231"));
    // The failed save must leave Main.ini byte for byte as it was.
    const QString text = failureOf([&] { ini.save(); });
    QVERIFY2(text.contains(QLatin1String("The disk is full")), qPrintable(text));
    QVERIFY2(text.contains(home.path()), qPrintable(text));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Writing through the hot key settings must fail the same way, with a message that begins with
    // the file's path.
    const QString hotKeyText =
        failureOf([&] { hotkeys::writeHotKeyText(path, 3, QStringLiteral("1")); });
    QVERIFY2(
        hotKeyText.startsWith(QStringLiteral("Unable to write to %1. The disk is full").arg(path)),
        qPrintable(hotKeyText));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Hidden entries are listed too, so this shows that no temporary or half-written file is left
    // beside the two real ones.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("Hearthledger.db"), QStringLiteral("Main.ini")}));

    disk.free();
    // Key2 was kept in memory through the failed save, so this save writes both keys, as the
    // reread shows.
    ini.save();
    IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.value(QStringLiteral("HotKeys"), QStringLiteral("Key2")),
             QStringLiteral("49231"));
    QCOMPARE(reread.value(QStringLiteral("HotKeys"), QStringLiteral("Key1")),
             QStringLiteral("16465"));
}

void TestStoreFaults::openFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only file") << "file"
                                    << "cannot be changed: you need the right to write";
    QTest::newRow("read-only folder") << "folder"
                                      << "cannot be changed: you need the right to write";
    QTest::newRow("held by another program") << "held"
                                             << "is in use by another program";
}

// The message names the file; once the fault is gone the same file opens with every record.
void TestStoreFaults::openFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TestHome home;
    const QString path = home.databasePath();
    // Filled in its own scope so the database is closed before the fault is set up. people holds
    // the count that the later open must find.
    int people = 0;
    {
        const auto db = home.open();
        DataSet set(db.get(), QStringLiteral("People"), schema::people());
        set.open();
        set.append();
        set.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Grace"));
        set.post();
        people = set.recordCount();
    }
    QString text;
    if (fault == QLatin1String("held")) {
        LockHolder holder(home.path());
        text = failureOf([&] { Database::open(path, TestHome::key()); });
    } else {
        // "file" makes the database itself read-only and "folder" makes its folder read-only.
        // Either way only the owner write bit is cleared, and it is set again below.
        const QString readOnly = fault == QLatin1String("file") ? path : home.path();
        QFile::setPermissions(readOnly, QFile::permissions(readOnly) &
                                            ~(QFile::WriteOwner | QFile::WriteUser));
        {
            // Both paths are given to the ordinary user so the cleared owner bit applies to the
            // open. The switch ends before the bit is restored.
            OrdinaryUser user({home.path(), path});
            text = failureOf([&] { Database::open(path, TestHome::key()); });
        }
        QFile::setPermissions(readOnly, QFile::permissions(readOnly) | QFile::WriteOwner);
    }
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));

    // With the fault gone, the same file must open, pass its integrity check and hold as many
    // People records as before.
    const auto db = home.open();
    QCOMPARE(integrity(*db), QStringLiteral("ok"));
    DataSet set(db.get(), QStringLiteral("People"), schema::people());
    set.open();
    QCOMPARE(set.recordCount(), people);
}

void TestStoreFaults::postWhileAnotherProgramHoldsTheDatabase() {
    TestHome home;
    const auto db = home.open();
    DataSet set(db.get(), QStringLiteral("People"), schema::people());
    set.open();
    set.append();
    set.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Alan"));
    // The lock is taken after the record was typed, so only the post meets it.
    LockHolder holder(home.path());
    const QString text = failureOf([&] { set.post(); });
    QVERIFY2(text.contains(QLatin1String("is in use by another program")), qPrintable(text));
    QCOMPARE(set.state(), DataSet::State::Insert);
    QCOMPARE(set.fieldByName(QStringLiteral("First Name")).asString(), QStringLiteral("Alan"));

    // Once the holder has ended, the record still in Insert posts without retyping, and a fresh
    // set finds it.
    holder.stop();
    set.post();
    DataSet reread(db.get(), QStringLiteral("People"), schema::people());
    reread.open();
    QVERIFY(reread.locate(QStringLiteral("First Name"), QStringLiteral("Alan"), false));
}

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
