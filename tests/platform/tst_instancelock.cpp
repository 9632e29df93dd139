/*
 * Tests InstanceLock, which lets one holder per name take a lock file inside a folder. The lock
 * file's name is built from the lock's name with spaces turned into underscores. A lock that is
 * already taken gives HeldElsewhere with no error, and it can be taken again once the holder
 * releases it. Acquiring creates the folder and any missing parents with mode 0700, whatever the
 * umask. Each kind of unusable folder gives Unavailable with an error that names the path and the
 * reason. Every case works in its own subfolder of one shared temporary directory.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using hl::InstanceLock;
using Outcome = InstanceLock::Outcome;

class TestInstanceLock : public QObject {
    Q_OBJECT
private slots:
    void oneHolderAtATime();
    void makesPrivateFolder_data();
    void makesPrivateFolder();
    void saysWhatFailed_data();
    void saysWhatFailed();

private:
    // The directory lives as long as the test object, so every row and test uses a different
    // subfolder name under it.
    QTemporaryDir dir_;
};

void TestInstanceLock::oneHolderAtATime() {
    const QString folder = dir_.filePath(QStringLiteral("one"));
    // "first" and "second" share a name and a folder, so they compete for one lock file. "other"
    // has a different name and so takes a separate file.
    InstanceLock first(QStringLiteral("Error Message"), folder);
    InstanceLock second(QStringLiteral("Error Message"), folder);
    InstanceLock other(QStringLiteral("Hearthledger"), folder);
    QCOMPARE(first.tryAcquire(), Outcome::Acquired);
    // The space in "Error Message" becomes an underscore in the lock file's name.
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("Error_Message.lock"))));
    QCOMPARE(second.tryAcquire(), Outcome::HeldElsewhere);
    // Losing to another holder is not a failure, so no error text is set.
    QVERIFY(second.error().isEmpty());
    QCOMPARE(other.tryAcquire(), Outcome::Acquired);
    first.release();
    // After release the file is free, and the object that lost earlier now takes it.
    QCOMPARE(second.tryAcquire(), Outcome::Acquired);
    QVERIFY(second.held());
}

void TestInstanceLock::makesPrivateFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("umask");
    QTest::newRow("missing parents") << "a/b/c/hearthledger" << 022;
    // Under umask 0277 a plain mkdir would give the owner read rights alone, yet the folder must
    // still come out as 0700.
    QTest::newRow("umask takes the owner's rights") << "strict/hearthledger" << 0277;
    QTest::newRow("open umask") << "open/hearthledger" << 0;
}

void TestInstanceLock::makesPrivateFolder() {
    QFETCH(QString, folder);
    QFETCH(int, umask);
    // The umask is process-wide. It is restored right after tryAcquire and before any check that
    // could return early, so later tests run under the old mask.
    const mode_t previous = ::umask(mode_t(umask));
    const QString path = dir_.filePath(folder);
    InstanceLock lock(QStringLiteral("Hearthledger"), path);
    const Outcome outcome = lock.tryAcquire();
    ::umask(previous);
    QVERIFY2(outcome == Outcome::Acquired, qPrintable(lock.error()));
    struct stat st {};
    // lstat examines the path itself rather than anything a link at that path points to.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    // Masking with 07777 drops the file-type bits, so only the permission, setuid, setgid and
    // sticky bits are compared.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

void TestInstanceLock::saysWhatFailed_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("named"); // the path the message names, under the test folder
    QTest::addColumn<QString>("reason");
    // setup picks the preparation below, named is the path that the message must contain, and
    // reason is a substring that the message must also contain.
    QTest::newRow("folder open to others") << "mode 0755"
                                           << "shared"
                                           << "its mode is 0755, not 0700";
    QTest::newRow("folder of another user") << "owned by nobody"
                                            << "foreign"
                                            << "belongs to another user";
    QTest::newRow("folder is a file") << "file"
                                      << "plain"
                                      << "is not a folder";
    QTest::newRow("parent is a file") << "parent file"
                                      << "blocked"
                                      << "Cannot make the folder";
    // A folder is made where the lock file belongs, inside the lock folder "taken". The message
    // must name that path and carry the system's own error text.
    QTest::newRow("lock file is a folder") << "lock folder"
                                           << "taken/Hearthledger.lock"
                                           << "Is a directory";
}

void TestInstanceLock::saysWhatFailed() {
    QFETCH(QString, setup);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QString folder = dir_.filePath(named);
    const QByteArray native = QFile::encodeName(folder);
    if (setup == QLatin1String("mode 0755")) {
        // mkdir's mode is reduced by the umask, so chmod afterwards sets 0755 exactly.
        QVERIFY(::mkdir(native.constData(), 0755) == 0 && ::chmod(native.constData(), 0755) == 0);
    } else if (setup == QLatin1String("owned by nobody")) {
        // Only root can hand a folder to another user, so the row is skipped for anyone else.
        if (::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        // The ids passed to chown are not root's, so the root-run test ends up with a folder that
        // it does not own.
        QVERIFY(::mkdir(native.constData(), 0700) == 0 &&
                ::chown(native.constData(), 65534, 65534) == 0);
    } else if (setup == QLatin1String("file")) {
        // An empty regular file takes the folder's place.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("parent file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lock folder sits two levels below a regular file, so creating it must fail. The
        // error must still name a path starting with the file's path.
        folder += QStringLiteral("/below/hearthledger");
    } else {
        // mkpath creates both "taken" and the folder in the lock file's place. The lock folder
        // then becomes "taken", set to 0700 so that its own checks pass and the failure comes from
        // the lock file alone.
        QVERIFY(QDir().mkpath(folder));
        folder = QFileInfo(folder).absolutePath();
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    }
    InstanceLock lock(QStringLiteral("Hearthledger"), folder);
    // Every setup must end in Unavailable, never HeldElsewhere, and must leave the lock not held.
    QCOMPARE(lock.tryAcquire(), Outcome::Unavailable);
    QVERIFY(!lock.held());
    // This checks the original named path even in the rows where the folder passed to the lock was
    // changed.
    QVERIFY2(lock.error().contains(dir_.filePath(named)), qPrintable(lock.error()));
    QVERIFY2(lock.error().contains(reason), qPrintable(lock.error()));
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
