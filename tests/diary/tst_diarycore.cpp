/*
 * Checks the diary's non-GUI pieces: reading a stored page body into a QTextDocument and writing
 * it back as RTF, the date stamp text, the defaults of a new diary row, and the search by title.
 * The body tests pair readPageBody with pageBodyText through a shared StyleTable, so styles
 * numbered on reading are numbered the same way on writing. The row tests go through a
 * TableFixture that supplies a data set and scripted prompts. Answers are queued before the call
 * under test, and the recorded prompt texts are compared afterwards.
 */
#include "diary/DiaryBook.h"
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/rtf/PlainText.h"
#include "tests/dbcontrols/Fixture.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace hl;
using hl::test::TableFixture;

class TestDiaryCore : public QObject {
    Q_OBJECT

private slots:
    void storedBodies_data();
    void storedBodies();
    void writtenBodyReadsBackWithFormats();
    void readingLeavesNothingToUndo();
    void dateStamp_data();
    void dateStamp();
    void newPageDefaults();
    void titleSearch_data();
    void titleSearch();
};

// Each row gives a stored Notes value, the trimmed plain text expected after reading it, and
// whether isRtfBody should call it RTF.
void TestDiaryCore::storedBodies_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("rtf");

    QTest::newRow("rtf") << QStringLiteral("{\\rtf1\\ansi{\\b Dear} diary\\par second}")
                         << QStringLiteral("Dear diary\nsecond") << true;
    // Leading CR LF and spaces do not stop the body being taken as RTF.
    QTest::newRow("rtf after blanks")
        << QStringLiteral("\r\n  {\\rtf1 text}") << QStringLiteral("text") << true;
    // RTF that ends without its closing brace still yields the text read up to the cut.
    QTest::newRow("truncated rtf")
        << QStringLiteral("{\\rtf1\\ansi Half a sen") << QStringLiteral("Half a sen") << true;
    // In plain text, braces and backslashes are kept literally, and both CR LF and a lone CR
    // become one newline.
    QTest::newRow("plain text keeps braces and backslashes")
        << QStringLiteral("C:\\diary {old}\r\nline two\rline three")
        << QStringLiteral("C:\\diary {old}\nline two\nline three") << false;
    QTest::newRow("empty") << QString() << QString() << false;
    // The length 9 is passed explicitly so the embedded control bytes are kept. The expected text
    // shows each control byte as U+FFFD, while the printable letters pass through.
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02PK\x03\x04zip", 9)
                            << QStringLiteral("\uFFFD\uFFFDPK\uFFFD\uFFFDzip") << false;
    QTest::newRow("non-latin plain text")
        << QStringLiteral("Привет, дневник") << QStringLiteral("Привет, дневник") << false;
}

void TestDiaryCore::storedBodies() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, rtf);
    StyleTable styles;
    QTextDocument document;
    readPageBody(stored, document, styles);
    QCOMPARE(isRtfBody(stored), rtf);
    QCOMPARE(rtf::plainText(document).trimmed(), shown);
    // Reading a body alone must leave the document unmodified.
    QVERIFY(!document.isModified());

    // Whatever came in, what goes back is RTF that reads as the same text.
    const QString written = pageBodyText(document, styles);
    // Whatever the input was, the written body must start with the RTF header, end with a closing
    // brace, and use only 7-bit characters. The writer must therefore escape non-ASCII text such
    // as the Cyrillic row.
    QVERIFY(written.startsWith(QLatin1String("{\\rtf1")));
    QVERIFY(written.trimmed().endsWith(QLatin1Char('}')));
    for (const QChar c : written)
        QVERIFY2(c.unicode() < 0x80, "RTF is plain ASCII");
    QTextDocument again;
    readPageBody(written, again, styles);
    // The written RTF is read with the same StyleTable and must give the first read's plain text
    // exactly, untrimmed.
    QCOMPARE(rtf::plainText(again), rtf::plainText(document));
}

// Builds three runs: default text, text style 1 from charFormatFor, and a red 14-point style
// derived from text style 0. Reading the written body into a fresh StyleTable must recreate as
// many text styles as the original table holds.
void TestDiaryCore::writtenBodyReadsBackWithFormats() {
    StyleTable styles;
    QTextDocument document;
    readPageBody(QString(), document, styles);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("plain "));
    QTextCharFormat heading = charFormatFor(styles, 1);
    cursor.insertText(QStringLiteral("heading"), heading);
    TextStyle red = styles.textStyle(0);
    red.color = QColor(200, 0, 0);
    red.size = 14;
    QTextCharFormat redFormat;
    applyTextStyle(redFormat, red);
    cursor.insertText(QStringLiteral(" red Ω"), redFormat);
    assignStyleNumbers(document, styles);
    // This count is taken after assignStyleNumbers, so any style it adds for the red run is
    // included.
    const int textStyles = styles.textStyleCount();

    StyleTable fresh;
    QTextDocument read;
    readPageBody(pageBodyText(document, styles), read, fresh);
    QCOMPARE(rtf::plainText(read).trimmed(), QStringLiteral("plain heading red Ω"));
    QCOMPARE(fresh.textStyleCount(), textStyles);
    QTextCursor at(&read);
    // A cursor's charFormat is that of the character before its position. At 8 that is index 7,
    // inside "heading" (indexes 6 to 12). At 18 it is index 17, inside " red Ω" (13 to 18).
    at.setPosition(8);
    QVERIFY(textStyleOf(at.charFormat()).sameFormat(styles.textStyle(1)));
    at.setPosition(18);
    QVERIFY(textStyleOf(at.charFormat()).sameFormat(red));
}

// Typing first makes undo available. readPageBody must clear the undo stack, so the undo()
// afterwards changes nothing and the read text stays.
void TestDiaryCore::readingLeavesNothingToUndo() {
    StyleTable styles;
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("another page's words"));
    QVERIFY(document.isUndoAvailable());
    readPageBody(QStringLiteral("{\\rtf1 this page}"), document, styles);
    QVERIFY(!document.isUndoAvailable());
    document.undo();
    QCOMPARE(rtf::plainText(document).trimmed(), QStringLiteral("this page"));
}

void TestDiaryCore::dateStamp_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stamp");
    // Expected stamps are built from the same US English locale: the short date, a space, then the
    // long time.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate day(2026, 3, 7);
    const QTime time(14, 5, 9);
    QTest::newRow("with time") << QDateTime(day, time)
                               << us.toString(day, QLocale::ShortFormat) + QLatin1Char(' ') +
                                      us.toString(time, QLocale::LongFormat);
    QTest::newRow("one second past midnight")
        << QDateTime(day, QTime(0, 0, 1))
        << us.toString(day, QLocale::ShortFormat) + QLatin1Char(' ') +
               us.toString(QTime(0, 0, 1), QLocale::LongFormat);
    // Only a time of exactly zero drops the time part. One second past midnight still shows it, so
    // the choice does not rest on the hour alone.
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0))
                              << us.toString(day, QLocale::ShortFormat);
}

void TestDiaryCore::dateStamp() {
    QFETCH(QDateTime, when);
    QFETCH(QString, stamp);
    QCOMPARE(diary::dateStamp(when, QLocale(QLocale::English, QLocale::UnitedStates)), stamp);
}

void TestDiaryCore::newPageDefaults() {
    TableFixture f(QStringLiteral("Diary"));
    f.dataSet.open();
    f.dataSet.append();
    // The row is appended, filled by setNewPageDefaults and posted before being read back from the
    // last row with f.stored.
    diary::setNewPageDefaults(f.dataSet, QDate(2026, 5, 4));
    f.dataSet.post();
    const int row = f.dataSet.recordCount() - 1;
    QCOMPARE(f.stored(QStringLiteral("PageTitle"), row), QStringLiteral("New Page"));
    QCOMPARE(f.stored(QStringLiteral("DiaryDate"), row), QStringLiteral("2026-05-04"));
    QCOMPARE(f.stored(QStringLiteral("Password"), row), QString());
}

// Each row queues prompt answers, then gives the title the data set should end on, the number of
// input prompts expected, and the message texts expected.
void TestDiaryCore::titleSearch_data() {
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("messages");

    // Rows are seeded as "Summer trip", "Spring", "Sum", "Autumn": the answer "Su" matches
    // "Summer trip" and "Sum", and "Sum" comes first in title order though later in row order.
    QTest::newRow("shared prefix, reverse row order")
        << QVariantList{QStringLiteral("Su")} << QStringLiteral("Sum") << 1 << QStringList();
    QTest::newRow("whole title") << QVariantList{QStringLiteral("Spring")}
                                 << QStringLiteral("Spring") << 1 << QStringList();
    // A title that matches nothing leaves the data set on the last row, where the test starts, and
    // shows one message.
    QTest::newRow("miss keeps the page")
        << QVariantList{QStringLiteral("Winter")} << QStringLiteral("Autumn") << 1
        << QStringList{QStringLiteral("Title could not be found.")};
    // A cancelled prompt (a null QVariant) and an empty answer each make the search ask again.
    // Only the third answer, "Aut", is searched, so three prompts are counted.
    QTest::newRow("cancel and empty ask again")
        << QVariantList{QVariant(), QString(), QStringLiteral("Aut")} << QStringLiteral("Autumn")
        << 3 << QStringList();
}

void TestDiaryCore::titleSearch() {
    QFETCH(QVariantList, answers);
    QFETCH(QString, found);
    QFETCH(int, asked);
    QFETCH(QStringList, messages);

    TableFixture f(QStringLiteral("Diary"));
    f.seed(QStringLiteral("PageTitle"), {QStringLiteral("Summer trip"), QStringLiteral("Spring"),
                                         QStringLiteral("Sum"), QStringLiteral("Autumn")});
    // Starting on the last row means a miss shows as "Autumn" still being current.
    f.dataSet.last();
    for (const QVariant& answer : answers)
        f.prompts->answer(answer);

    diary::searchByTitle(f.dataSet, *f.prompts);
    QCOMPARE(f.dataSet.fieldByName(QStringLiteral("PageTitle")).asString(), found);
    // QStringList(asked, text) repeats the caption and prompt once per expected prompt, so the
    // count and the wording are checked together.
    QCOMPARE(f.prompts->texts(QStringLiteral("input")),
             QStringList(asked, QStringLiteral("Hearthledger - Diary|Enter your search title...")));
    QCOMPARE(f.prompts->texts(QStringLiteral("message")), messages);
}

QTEST_MAIN(TestDiaryCore)
#include "tst_diarycore.moc"
