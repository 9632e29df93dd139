/*
 * Unit tests for the document-folder helpers: the fixed list of folder names, looking a name up in
 * a list, taking the extension from a path, and accepting a type before building the path for a
 * document's temporary copy. Each data-driven test pairs a _data function with a test function.
 * The _data function adds named rows. The test function fetches one row and compares the helper's
 * result with the expected column. copyPath runs inside a TestHome, and its expected copy path is
 * built from that home's path.
 */
#include "documents/DocumentFolders.h"
#include "store/AppPaths.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QtTest>

using namespace hl;

class TestDocumentFolders : public QObject {
    Q_OBJECT
private slots:
    void folderNamesAreTheAlphabet();
    void indexOfFolderName_data();
    void indexOfFolderName();
    void fileType_data();
    void fileType();
    void copyPath_data();
    void copyPath();
};

void TestDocumentFolders::folderNamesAreTheAlphabet() {
    const QStringList& names = folderNames();
    // Only the count and the two ends are checked, so any 26 names from A to Z pass here.
    QCOMPARE(names.size(), 26);
    QCOMPARE(names.first(), QStringLiteral("A"));
    QCOMPARE(names.last(), QStringLiteral("Z"));
}

void TestDocumentFolders::indexOfFolderName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("index");
    // The real folder list is the list searched, so the expected index is the letter's place in
    // it: c gives 2, Z gives 25.
    const QStringList letters = folderNames();
    QTest::newRow("lower-case c") << "c" << letters << 2;
    QTest::newRow("upper-case Z") << "Z" << letters << 25;
    // Empty, two-letter and padded names all give -1: no trimming is done and only a whole name
    // can match.
    QTest::newRow("empty text") << "" << letters << -1;
    QTest::newRow("two letters") << "AB" << letters << -1;
    QTest::newRow("blank around a letter") << " A" << letters << -1;
    // Only A to Z fold: the Kelvin sign is no K.
    QTest::newRow("Kelvin sign") << QString(QChar(0x212A)) << letters << -1;
    // X at position 1 wins over the exact x at position 2, so the search returns the first name
    // that matches regardless of case.
    QTest::newRow("first of equal names") << "x" << QStringList{"y", "X", "x"} << 1;
    QTest::newRow("empty list") << "A" << QStringList{} << -1;
}

void TestDocumentFolders::indexOfFolderName() {
    QFETCH(QString, name);
    QFETCH(QStringList, names);
    QFETCH(int, index);
    QCOMPARE(IndexOfFolderName(name, names), index);
}

void TestDocumentFolders::fileType_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    // The extension keeps its leading dot and its letter case.
    QTest::newRow("upper case kept") << "/tmp/REPORT.PDF"
                                     << ".PDF";
    // Only the part after the last dot counts: backup.tar.gz gives .gz.
    QTest::newRow("last extension") << "/tmp/backup.tar.gz"
                                    << ".gz";
    QTest::newRow("no extension") << "/tmp/Makefile"
                                  << "";
    // The dot in a folder part of the path does not count; only the file name is searched.
    QTest::newRow("dot in the folder only") << "/tmp/a.d/notes"
                                            << "";
    // A name ending in a dot yields the dot alone, which differs from the empty result for no
    // extension.
    QTest::newRow("trailing dot") << "/tmp/odd."
                                  << ".";
}

void TestDocumentFolders::fileType() {
    QFETCH(QString, path);
    QFETCH(QString, type);
    QCOMPARE(hl::fileType(path), type);
}

void TestDocumentFolders::copyPath_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fileName"); // empty: refused as an unknown type
    // An accepted type is appended unchanged to a fixed base name, keeping its case and any
    // non-ASCII letters.
    QTest::newRow("pdf") << ".pdf"
                         << "Hearthledger.pdf";
    QTest::newRow("upper case") << ".PDF"
                                << "Hearthledger.PDF";
    QTest::newRow("digits, _ and -") << ".x_7-z"
                                     << "Hearthledger.x_7-z";
    QTest::newRow("letters beyond ASCII") << ".bild\u00e4"
                                          << "Hearthledger.bild\u00e4";
    // Every refused row breaks the shape shared by the accepted rows: one leading dot, then one or
    // more letters, digits, _ or -.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("dot alone") << "."
                               << "";
    QTest::newRow("no dot") << "pdf"
                            << "";
    QTest::newRow("parent by slash") << "/../x"
                                     << "";
    QTest::newRow("slash inside") << ".a/b"
                                  << "";
    QTest::newRow("two dots") << ".."
                              << "";
    QTest::newRow("climbing after a type") << ".pdf/../../x"
                                           << "";
    QTest::newRow("second dot") << ".tar.gz"
                                << "";
    QTest::newRow("blank") << ". pdf"
                           << "";
    QTest::newRow("trailing newline") << ".pdf\n"
                                      << "";
    QTest::newRow("NUL") << QStringLiteral(".pdf") + QChar(0) + QStringLiteral("x") << "";
    QTest::newRow("backslash") << ".a\\b"
                               << "";
}

void TestDocumentFolders::copyPath() {
    QFETCH(QString, type);
    QFETCH(QString, fileName);
    const hl::test::TestHome home;
    // The check and the path builder must agree on every row: a refused type always yields an
    // empty path.
    QCOMPARE(isPlainExtension(type), !fileName.isEmpty());
    const QString path = documentCopyPath(type);
    if (fileName.isEmpty()) {
        QVERIFY(path.isEmpty());
        return;
    }
    // The copy lies directly in the home folder, and temporaryFolder names that same folder.
    QCOMPARE(path, QDir(home.path()).filePath(fileName));
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(temporaryFolder()).absolutePath());
}

QTEST_GUILESS_MAIN(TestDocumentFolders)
#include "tst_documentfolders.moc"
