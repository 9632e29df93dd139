/*
 * Tests PrivateFile, whose file must end with mode 0600 whatever the umask or the mode of an
 * earlier file, must hold exactly what was written, and must leave no other file beside it, hidden
 * ones included. A PrivateFile destroyed without commit must leave the earlier file as it was.
 * open must fail with an error text when a folder stands at the path or the path lies where
 * nothing can be written.
 */
#include "store/PrivateFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using hl::PrivateFile;

namespace {

// Gives the twelve permission bits, including setuid, setgid and sticky, or 0 when stat fails, so
// a missing file never compares equal to 0600.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Gives an empty array when the file can't be opened, so a missing file fails the comparison
// rather than the test setup.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPrivateFile : public QObject {
    Q_OBJECT
private slots:
    void ownerOnly_data();
    void ownerOnly();
    void unfinishedLeavesOldFile();
    void folderInTheWay();
};

// umask 0277 takes away the owner's own write right, and an existing 0444 copy is one the owner
// can't write. So 0600 can only come out if PrivateFile sets the mode itself, rather than relying
// on the umask or on the old file.
void TestPrivateFile::ownerOnly_data() {
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existing"); // the mode of a file already there; 0: none
    QTest::newRow("usual umask") << 022 << 0;
    QTest::newRow("open umask") << 0 << 0;
    QTest::newRow("umask takes the owner's rights") << 0277 << 0;
    QTest::newRow("replaces a readable copy") << 0 << 0644;
    QTest::newRow("replaces a read-only copy") << 022 << 0444;
}

void TestPrivateFile::ownerOnly() {
    QFETCH(int, umask);
    QFETCH(int, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Hearthledger.pdf"));
    if (existing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier, longer copy");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existing)) == 0);
    }
    // The umask is changed only around the PrivateFile calls and put back before any QVERIFY. A
    // failing check returns at once and would leave the process umask changed for the later rows.
    // The chained bools avoid that early return.
    const mode_t previous = ::umask(mode_t(umask));
    PrivateFile file(path);
    const bool opened = file.open();
    const bool written = opened && file.device().write("secret") == 6;
    const bool committed = written && file.commit();
    ::umask(previous);
    QVERIFY2(committed, qPrintable(file.errorString()));
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(contentOf(path), QByteArray("secret"));
    // Hidden files are listed too, so any leftover working copy beside the target fails this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

// The second PrivateFile is destroyed after a short write with no commit. The committed content
// must survive, with no extra file left behind.
void TestPrivateFile::unfinishedLeavesOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pic.bmp"));
    {
        PrivateFile first(path);
        QVERIFY(first.open());
        first.device().write("whole");
        QVERIFY(first.commit());
    }
    {
        // As when a write fails half-way and the caller gives up.
        PrivateFile second(path);
        QVERIFY(second.open());
        second.device().write("ha");
    }
    QCOMPARE(contentOf(path), QByteArray("whole"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Pic.bmp")});
}

// Both a folder at the target path and a path under /proc, where a file can't be created, must
// make open fail with a non-empty errorString.
void TestPrivateFile::folderInTheWay() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Pic.bmp")));
    PrivateFile file(dir.filePath(QStringLiteral("Pic.bmp")));
    QVERIFY(!file.open());
    QVERIFY(!file.errorString().isEmpty());
    PrivateFile nowhere(QStringLiteral("/proc/hearthledger-cannot-write-here"));
    QVERIFY(!nowhere.open());
    QVERIFY(!nowhere.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
