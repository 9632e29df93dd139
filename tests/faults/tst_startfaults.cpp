// Starting the program over a damaged settings file or a temporary folder it cannot write:
// the window opens and works, what went wrong is said, and the file is left as it was.

#include "store/AppPaths.h"
#include "store/DataSet.h"
#include "tests/support/MainWindowFixture.h"

#include <QDir>
#include <QtTest>

using namespace hl;
using hl::test::MainWindowFixture;

class TestStartFaults : public QObject {
    Q_OBJECT
private slots:
    void damagedSettings_data();
    void damagedSettings();
    void temporaryFolderCannotBeWritten();
    void cleanup();

private:
    void verifyUsable();
    MainWindowFixture f_;
};

void TestStartFaults::cleanup() {
    f_.stop();
}

// Posting a record proves the window's data layer came through the start.
void TestStartFaults::verifyUsable() {
    QVERIFY(f_.window->isVisible());
    DataSet& people = *f_.window->ADOTable2;
    people.open();
    const int before = people.recordCount();
    people.append();
    people.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Still here"));
    people.post();
    QCOMPARE(people.recordCount(), before + 1);
}

void TestStartFaults::damagedSettings_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QStringList>("errors");
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    quint32 state = 7;
    for (char& byte : garbage) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    QTest::newRow("binary garbage") << garbage << qint64(garbage.size()) << QStringList();
    // Past any settings file: not read, so the start costs neither time nor memory.
    QTest::newRow("100 MB") << QByteArray("[HotKeys]\nKey1=abc\n") << qint64(100) * 1024 * 1024
                            << QStringList();
    const QByteArray outOfRange = "[HotKeys]\nKey1=99999999999\nKey2=-1\nKey3=65536\n";
    QTest::newRow("values out of range")
        << outOfRange << qint64(outOfRange.size())
        << QStringList{QStringLiteral("'99999999999' is not a valid integer value")};
}

void TestStartFaults::damagedSettings() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QStringList, errors);
    f_.start();
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    QVERIFY(file.resize(size));
    file.close();
    (*f_.prompts)->shown.clear();

    f_.restart();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")), errors);
    verifyUsable();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), size);
    QCOMPARE(file.read(content.size()), content);
}

// The folder for the lock and the animation copy is taken by a file: the start says so and
// goes on.
void TestStartFaults::temporaryFolderCannotBeWritten() {
    f_.start();
    f_.stop();
    const QString folder =
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("hearthledger"));
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    f_.start();
    const QStringList shown = (*f_.prompts)->texts();
    QVERIFY2(!shown.isEmpty(), "nothing was said");
    for (const QString& text : shown)
        QVERIFY2(text.contains(folder), qPrintable(text));
    verifyUsable();
    QVERIFY(QFile::remove(folder));
}

QTEST_MAIN(TestStartFaults)
#include "tst_startfaults.moc"
