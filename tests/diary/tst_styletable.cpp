/*
 * Tests for the style table: its standard entries, lookup of an equal style, conversion of a style
 * by a pending font name or size, and the mapping between Qt formats and styles. convertTextStyle
 * takes its new values from the globals PendingFontName and PendingFontSize, so each test sets
 * them first and then calls it. Conversion first asks whether the style itself already fits, then
 * searches the table from index 0, and appends a non-standard copy only when nothing matches.
 * applyStyleConversion runs a converter over the styles under a QTextCursor, and the tests count
 * how often it is called and what it appends.
 */
#include "diary/DocumentStyles.h"
#include "diary/StyleConversion.h"
#include "diary/StyleTable.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace hl;

class TestStyleTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so pending values left by one test never
    // reach the next.
    void init() {
        PendingFontName.clear();
        PendingFontSize = 0;
    }

    void startsWithTheStandardStyles() {
        const StyleTable table;
        // Appended styles therefore start at index 6, which the tests below expect.
        QCOMPARE(table.textStyleCount(), 6);
        QCOMPARE(table.paraStyleCount(), 4);
        const QStringList names{"Normal text", "Heading", "Subheading",
                                "Keywords",    "Jump 1",  "Jump 2"};
        // Normal text has an invalid QColor, so it has no colour of its own; both jump styles
        // share green.
        const QList<QColor> colors{QColor(),          QColor(0, 0, 255), QColor(0, 0, 128),
                                   QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 128, 0)};
        for (int i = 0; i < 6; ++i) {
            const TextStyle& s = table.textStyle(i);
            QCOMPARE(s.name, names[i]);
            QCOMPARE(s.fontName, QStringLiteral("Arial"));
            QCOMPARE(s.size, 10.0);
            QCOMPARE(s.color, colors[i]);
            QVERIFY(!s.backColor.isValid());
            QVERIFY(s.standard);
            QCOMPARE(s.jump, i >= 4);
        }
        QVERIFY(table.textStyle(1).bold && table.textStyle(2).bold && !table.textStyle(0).bold);
        QVERIFY(table.textStyle(3).italic);
        QCOMPARE(table.textStyle(4).underline, TextStyle::SingleUnderline);
        const QList<Qt::Alignment> align{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                         Qt::AlignJustify};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(table.paraStyle(i).alignment, align[i]);
            QCOMPARE(table.paraStyle(i).lineSpacing, 100);
            QVERIFY(table.paraStyle(i).tabs.isEmpty());
        }
    }

    void equalityIgnoresTheNameOnly() {
        StyleTable table;
        // The copy differs in name and in the standard flag yet still matches index 1, so
        // findTextStyle compares neither field.
        TextStyle renamed = table.textStyle(1);
        renamed.name = QStringLiteral("Another name");
        renamed.standard = false;
        QCOMPARE(table.findTextStyle(renamed), 1);
        TextStyle sized = renamed;
        sized.size = 10.5;
        // A change of half a point in size is enough for the lookup to miss.
        QCOMPARE(table.findTextStyle(sized), -1);
        // "Jump 1" and "Jump 2" are equal: the first one wins.
        QCOMPARE(table.findTextStyle(table.textStyle(5)), 4);
        // textStyleFor appends on a miss and returns the new index; the second call finds that
        // entry and appends nothing.
        const int added = table.textStyleFor(sized);
        QCOMPARE(added, 6);
        QVERIFY(!table.textStyle(added).standard);
        QCOMPARE(table.textStyleFor(sized), 6);
    }

    // One conversion request: the style it starts from, the code, the pending values, the
    // style that answers and how many styles the table then holds.
    void conversion_data() {
        QTest::addColumn<int>("styleNo");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("count");
        // In each row the code and the pending values decide the answer; for example, style 0 with
        // Courier New has no equal, so it is appended as 6 and the table grows to 7, while code 5
        // leaves style 3 unchanged even with both values pending.
        QTest::newRow("same font: the style itself") << 1 << 4 << "Arial" << 0 << 1 << 6;
        QTest::newRow("same size: the style itself") << 2 << 6 << "" << 10 << 2 << 6;
        QTest::newRow("new font: appended") << 0 << 4 << "Courier New" << 0 << 6 << 7;
        QTest::newRow("new size: appended") << 3 << 6 << "" << 14 << 6 << 7;
        QTest::newRow("other code: unchanged") << 3 << 5 << "Courier New" << 14 << 3 << 6;
        // "Jump 2" at size 10 equals "Jump 1" but the style itself is asked first.
        QTest::newRow("equal to itself before others") << 5 << 6 << "" << 10 << 5 << 6;
    }

    void conversion() {
        QFETCH(int, styleNo);
        QFETCH(int, code);
        QFETCH(QString, font);
        QFETCH(int, size);
        QFETCH(int, expected);
        QFETCH(int, count);
        StyleTable table;
        // The pending values must be set before convertTextStyle runs because it reads them from
        // these globals rather than from its arguments.
        PendingFontName = font;
        PendingFontSize = size;
        QCOMPARE(convertTextStyle(table, styleNo, code), expected);
        QCOMPARE(table.textStyleCount(), count);
        // Any answer of 6 or more was appended by this conversion, so it must not be marked
        // standard.
        if (expected >= 6)
            QVERIFY(!table.textStyle(expected).standard);
    }

    void conversionFindsAnEqualStyleFromZeroUp() {
        StyleTable table;
        TextStyle big = table.textStyle(0);
        big.size = 20;
        // Indexes 6 and 7 now hold two identical styles at 20 points.
        table.appendTextStyle(big); // 6
        table.appendTextStyle(big); // 7, a copy
        PendingFontSize = 20;
        // Style 0 at 20 points equals both 6 and 7; the search starts at index 0, so 6 answers.
        QCOMPARE(convertTextStyle(table, 0, ConversionFontSize), 6);
        // Style 7 already fits and is asked first, so it answers for itself, and the count stays
        // at 8.
        QCOMPARE(convertTextStyle(table, 7, ConversionFontSize), 7);
        QCOMPARE(table.textStyleCount(), 8);
    }

    void sameFontTwiceAppendsNothing() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("plain "), charFormatFor(table, 0));
        cursor.insertText(QStringLiteral("heading"), charFormatFor(table, 1));
        cursor.select(QTextCursor::Document);
        PendingFontName = QStringLiteral("Courier New");
        // The lambda holds the table by reference, so the styles it appends are the ones checked
        // below.
        const auto converter = [&table](int no, int code) {
            return convertTextStyle(table, no, code);
        };
        // Text in styles 0 and 1 yields appended style 6 (from Normal, not bold) and style 7 (from
        // Heading, still bold and blue).
        applyStyleConversion(cursor, table, ConversionFontName, converter);
        // A selection over two styles gives two results, one derived from each.
        QCOMPARE(table.textStyleCount(), 8);
        QCOMPARE(textStyleNo(doc.begin().begin().fragment().charFormat()), 6);
        QCOMPARE(table.textStyle(6).fontName, QStringLiteral("Courier New"));
        QVERIFY(!table.textStyle(6).bold);
        QVERIFY(table.textStyle(7).bold);
        QCOMPARE(table.textStyle(7).color, QColor(0, 0, 255));
        // The fragments now carry 6 and 7, which already use Courier New, so each answers for
        // itself and nothing is appended.
        applyStyleConversion(cursor, table, ConversionFontName, converter);
        QCOMPARE(table.textStyleCount(), 8);
    }

    void conversionAsksOncePerStyle() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        // This gives six fragments that alternate between styles 0 and 3.
        for (int i = 0; i < 3; ++i) {
            cursor.insertText(QStringLiteral("a"), charFormatFor(table, 0));
            cursor.insertText(QStringLiteral("b"), charFormatFor(table, 3));
        }
        cursor.select(QTextCursor::Document);
        QList<int> asked;
        applyStyleConversion(cursor, table, ConversionFontSize, [&asked](int no, int) {
            asked.append(no);
            return 2;
        });
        // The converter is called once for each distinct style, in the order met, even though each
        // style occurs three times; its answer 2 is then applied to every fragment, and the text
        // is not changed.
        QCOMPARE(asked, (QList<int>{0, 3}));
        QCOMPARE(doc.toPlainText(), QStringLiteral("ababab"));
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            QCOMPARE(textStyleNo(it.fragment().charFormat()), 2);
    }

    void bareCaretTakesTheStyleForTyping() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("x"), charFormatFor(table, 0));
        PendingFontSize = 16;
        // The caret has no selection, so the existing "x" keeps style 0, and only the format for
        // typing is converted.
        applyStyleConversion(cursor, table, ConversionFontSize, [&table](int no, int code) {
            return convertTextStyle(table, no, code);
        });
        // insertText without a format uses the cursor's character format, so "y" takes the
        // appended style 6 at 16 points.
        cursor.insertText(QStringLiteral("y"));
        const QTextBlock block = doc.begin();
        auto it = block.begin();
        QCOMPARE(textStyleNo(it.fragment().charFormat()), 0);
        ++it;
        QCOMPARE(it.fragment().text(), QStringLiteral("y"));
        QCOMPARE(textStyleNo(it.fragment().charFormat()), 6);
        QCOMPARE(it.fragment().charFormat().fontPointSize(), 16.0);
    }

    void formatsAndStylesMapBothWays() {
        TextStyle t;
        t.fontName = QStringLiteral("DejaVu Serif");
        t.size = 13.5;
        // Every field is moved off its default, so a field lost in either direction makes
        // sameFormat fail.
        t.bold = t.italic = t.strikeOut = t.allCaps = t.hidden = true;
        t.underline = TextStyle::DoubleUnderline;
        t.vertical = TextStyle::Superscript;
        t.color = Qt::red;
        t.backColor = Qt::yellow;
        t.charset = 204;
        QTextCharFormat cf;
        applyTextStyle(cf, t);
        QVERIFY(textStyleOf(cf).sameFormat(t));

        ParaStyle p;
        p.alignment = Qt::AlignRight;
        p.leftIndent = 720;
        p.rightIndent = 360;
        p.firstIndent = -360;
        p.spaceBefore = 120;
        p.spaceAfter = 240;
        p.lineSpacingKind = ParaStyle::Exactly;
        p.lineSpacing = 300;
        p.background = Qt::cyan;
        p.borderTop.widthTwips = 30;
        p.borderTop.style = BorderLine::Double;
        p.borderTop.color = Qt::blue;
        p.tabs = {TabStop{1440, TabStop::Center}, TabStop{2880, TabStop::Decimal}};
        QTextBlockFormat bf;
        // Paragraph fields, one border side and two tab stops must all survive the trip through a
        // QTextBlockFormat as well.
        applyParaStyle(bf, p);
        QVERIFY(paraStyleOf(bf).sameFormat(p));
    }
};

QTEST_MAIN(TestStyleTable)
#include "tst_styletable.moc"
