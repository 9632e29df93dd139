/*
 * Tests the RTF reader by feeding byte strings or fixture files to rtf::readRtf and checking the
 * resulting QTextDocument: its plain text, character and paragraph formats, lists, tables and
 * pictures. textOf reads and flattens in one step for the data-driven text and malformed cases.
 * findFragment finds a run by part of its text so its format can be inspected. Several tests read
 * input twice into one StyleTable to check that equal formats reuse existing styles instead of
 * adding new ones. Fixtures are loaded from HL_SOURCE_DIR.
 */
#include "DocumentDump.h"

#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"
#include "diary/StyleTable.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using namespace hl;

namespace {

QByteArray fixture(const QString& name) {
    QFile f(qEnvironmentVariable("HL_SOURCE_DIR") + QStringLiteral("/tests/fixtures/rtf/") + name);
    // A missing fixture gives an empty array, so the test that uses it fails on its own checks
    // rather than here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each call uses a fresh style table and document, so data rows cannot affect one another.
QString textOf(const QByteArray& rtf) {
    StyleTable table;
    QTextDocument doc;
    rtf::readRtf(rtf, doc, table);
    return rtf::plainText(doc);
}

// Searches blocks in order and returns an invalid fragment when nothing matches. Text split across
// differently formatted fragments is not found.
const QTextFragment findFragment(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment();
    return {};
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void text_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("unicode skips its stand-in")
            << QByteArray("{\\rtf1\\uc1 a\\u1071?b\\uc2\\u1071\\'cf\\'cfc{\\uc0\\u1071}d}")
            << QStringLiteral("aЯbЯcЯd\n");
        QTest::newRow("stand-in skipping ends with the group")
            << QByteArray("{\\rtf1 {\\uc3\\u1071}xyz}") << QStringLiteral("Яxyz\n");
        QTest::newRow("document code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << QStringLiteral("При\n");
        // Text in f1 decodes through its \fcharset; text in f0, which has none, uses the
        // document's \ansicpg.
        QTest::newRow("font code page over the document's")
            << QByteArray(
                   "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}"
                   "\\f0\\'e9{\\f1\\'e1\\'e2}}")
            << QStringLiteral("éαβ\n");
        // Under a double-byte charset, pairs of \'xx escapes combine, so four escapes give two
        // characters.
        QTest::newRow("double-byte code page")
            << QByteArray(
                   "{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'93\\'fa\\'96\\'7b}")
            << QStringLiteral("日本\n");
        QTest::newRow("unknown code page reads as 1252")
            << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << QStringLiteral("é\n");
        QTest::newRow("unknown destinations skipped")
            << QByteArray(
                   "{\\rtf1{\\*\\unknowndest secret}{\\info{\\title t}}{\\*\\generator g;}shown}")
            << QStringLiteral("shown\n");
        // After \bin3 and its delimiting space, the three bytes "}}{" are data, not braces. The
        // blob group therefore stays open until "x}", and x is skipped with it.
        QTest::newRow("binary data skipped")
            << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 }}{x}b}") << QStringLiteral("ab\n");
        // Fields other than hyperlinks drop their instruction and keep only their result text.
        QTest::newRow("other fields show their result")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} of 9}")
            << QStringLiteral("7 of 9\n");
        QTest::newRow("specials")
            << QByteArray(
                   "{\\rtf1 a\\tab b\\line "
                   "c\\~d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\{\\}\\\\}")
            << QStringLiteral("a\tb\nc\u00a0d\u2014\u2013\u2022\u2018\u2019\u201c\u201d{}\\\n");
        // Raw CR and LF in the source are ignored, while a backslash followed by a line break ends
        // a paragraph like \par.
        QTest::newRow("paragraphs and line breaks in the source")
            << QByteArray("{\\rtf1 one\r\n\\par two\\\r\nthree\\par}")
            << QStringLiteral("one\ntwo\nthree\n");
        QTest::newRow("cells separated by tabs")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard "
                          "after\\par}")
            << QStringLiteral("a\tb\nafter\n");
        // Nested cells are flattened into the outer cell's line with tabs. The \nonesttables
        // group, which repeats content for readers without nesting, is skipped.
        QTest::newRow("nested table")
            << QByteArray("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\cell"
                          "\\pard\\intbl\\itap2 x\\nestcell "
                          "y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                          "{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell\\row\\pard end\\par}")
            << QStringLiteral("outer\tx\ty\nend\n");
        // \pntext holds numbering already rendered and \*\pn its definition; both are dropped,
        // leaving only the item text.
        QTest::newRow("old-style list text skipped")
            << QByteArray(
                   "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}item\\par}")
            << QStringLiteral("item\n");
    }

    void text() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(textOf(rtf), text);
    }

    void characterFormats() {
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier "
            "New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\f0\\fs20 plain {\\b\\i\\ul\\strike\\caps bold}{\\f1\\fs30\\cf1\\highlight2 red}"
            "{\\sub sub}{\\super sup}{\\v hidden}{\\uldb dbl}\\par}",
            doc, table);
        // The Arial run at \fs20 with no other format is expected to equal style 0 and to be
        // numbered 0.
        const TextStyle plain = textStyleOf(findFragment(doc, "plain").charFormat());
        QVERIFY(plain.sameFormat(table.textStyle(0)));
        QCOMPARE(textStyleNo(findFragment(doc, "plain").charFormat()), 0);
        const TextStyle bold = textStyleOf(findFragment(doc, "bold").charFormat());
        QVERIFY(bold.bold && bold.italic && bold.strikeOut && bold.allCaps);
        QCOMPARE(bold.underline, TextStyle::SingleUnderline);
        const TextStyle red = textStyleOf(findFragment(doc, "red").charFormat());
        QCOMPARE(red.fontName, QStringLiteral("Courier New"));
        // \fs counts half-points, so \fs30 gives 15.0.
        QCOMPARE(red.size, 15.0);
        QCOMPARE(red.color, QColor(255, 0, 0));
        // Colour table entry 0 is the empty one before the first semicolon, so \cf1 is red and
        // \highlight2 is blue.
        QCOMPARE(red.backColor, QColor(0, 0, 255));
        QCOMPARE(textStyleOf(findFragment(doc, "sub").charFormat()).vertical, TextStyle::Subscript);
        QCOMPARE(textStyleOf(findFragment(doc, "sup").charFormat()).vertical,
                 TextStyle::Superscript);
        QVERIFY(textStyleOf(findFragment(doc, "hidden").charFormat()).hidden);
        QCOMPARE(textStyleOf(findFragment(doc, "dbl").charFormat()).underline,
                 TextStyle::DoubleUnderline);
        // Each distinct format became one style, appended once.
        QCOMPARE(table.textStyleCount(), 6 + 6);
        const int before = table.textStyleCount();
        QTextDocument again;
        // \chcbpat2 gives the same background as \highlight2, so this run matches the red style
        // already in the table.
        rtf::readRtf("{\\rtf1{\\fonttbl{\\f1 Courier "
                     "New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                     "{\\f1\\fs30\\cf1\\chcbpat2 red again}}",
                     again, table);
        QCOMPARE(table.textStyleCount(), before);
    }

    void paragraphFormats() {
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf("{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}"
                     "\\pard\\qc centred\\par"
                     "\\pard\\qj\\li720\\ri360\\fi-"
                     "360\\sb120\\sa240\\sl360\\slmult1\\cbpat1\\tqc\\tx1440\\tx2880 spaced\\par"
                     "\\pard\\brdrt\\brdrdb\\brdrw30\\brdrcf1\\brdrb\\brdrs boxed\\par"
                     "\\pard\\brdrb\\brdrs\\brdrw15\\par"
                     "\\pard\\pagebb broken\\par"
                     "\\pard x\\page y\\par}",
                     doc, table);
        QTextBlock b = doc.begin();
        QCOMPARE(paraStyleNo(b.blockFormat()), 1);
        b = b.next();
        const ParaStyle spaced = paraStyleOf(b.blockFormat());
        QCOMPARE(spaced.alignment, Qt::AlignJustify);
        QCOMPARE(spaced.leftIndent, 720);
        QCOMPARE(spaced.rightIndent, 360);
        QCOMPARE(spaced.firstIndent, -360);
        QCOMPARE(spaced.spaceBefore, 120);
        QCOMPARE(spaced.spaceAfter, 240);
        // \sl360 with \slmult1 is a multiple of single spacing at 240 twips: 360 / 240 = 1.5,
        // stored as 150.
        QCOMPARE(spaced.lineSpacing, 150);
        QCOMPARE(spaced.background, QColor(0, 128, 0));
        QCOMPARE(spaced.tabs.size(), 2);
        // \tqc applies to the stop given by the next \tx, so the stop at 1440 is centred.
        QCOMPARE(spaced.tabs[0].kind, TabStop::Center);
        QCOMPARE(spaced.tabs[1].positionTwips, 2880);
        QVERIFY(table.paraStyle(paraStyleNo(b.blockFormat())).sameFormat(spaced));
        b = b.next();
        const ParaStyle boxed = paraStyleOf(b.blockFormat());
        // Border words after \brdrt describe the top border until \brdrb starts the bottom one.
        // The bottom gives no \brdrw, yet 15 twips is expected.
        QCOMPARE(boxed.borderTop.widthTwips, 30);
        QCOMPARE(boxed.borderTop.style, BorderLine::Double);
        QCOMPARE(boxed.borderTop.color, QColor(0, 128, 0));
        QCOMPARE(boxed.borderBottom.widthTwips, 15);
        b = b.next();
        // A paragraph with no text and only a bottom border becomes a horizontal rule.
        QVERIFY(b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        b = b.next();
        QVERIFY(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        b = b.next();
        // \page inside a paragraph splits it: x and y land in separate blocks, and y carries the
        // page break.
        QCOMPARE(b.text(), QStringLiteral("x"));
        b = b.next();
        QCOMPARE(b.text(), QStringLiteral("y"));
        QVERIFY(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }

    void styleSheetStylesApply() {
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\b\\fs40 "
                     "Title;}{\\*\\cs2\\i\\additive Emph;}}"
                     "\\pard\\s1 big\\par\\pard\\s0 {\\cs2 leaning}\\par}",
                     doc, table);
        // \s1 pulls centring, bold and 40 half-points (20 pt) from the stylesheet entry.
        QCOMPARE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        const TextStyle big = textStyleOf(findFragment(doc, "big").charFormat());
        QVERIFY(big.bold);
        QCOMPARE(big.size, 20.0);
        QVERIFY(textStyleOf(findFragment(doc, "leaning").charFormat()).italic);
    }

    void hyperlinks() {
        StyleTable table;
        QTextDocument doc;
        // The first instruction sits in a nested group. The second uses the \l switch, which
        // becomes an in-document anchor link with a leading #.
        rtf::readRtf("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK "
                     "\"https://example.org/x\"}}{\\fldrslt{\\ul here}}}"
                     " and {\\field{\\*\\fldinst HYPERLINK \\\\l \"anchor\"}{\\fldrslt there}}.}",
                     doc, table);
        const QTextCharFormat here = findFragment(doc, "here").charFormat();
        QVERIFY(here.isAnchor());
        QCOMPARE(here.anchorHref(), QStringLiteral("https://example.org/x"));
        // Link text gets a text style marked as a jump.
        QVERIFY(table.textStyle(textStyleNo(here)).jump);
        QCOMPARE(findFragment(doc, "there").charFormat().anchorHref(), QStringLiteral("#anchor"));
        QVERIFY(!findFragment(doc, " and").charFormat().isAnchor());
    }

    void lists() {
        StyleTable table;
        QTextDocument doc;
        // \ls numbers map through the override table to \listid lists. \levelnfc23 is expected as
        // a disc bullet; \levelnfc4 as lower-case letters, with ( and ) around the number.
        rtf::readRtf(
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 "
            "?;}}\\listid5}"
            "{\\list{\\listlevel\\levelnfc4{\\leveltext\\'03(\\'00);}}\\listid6}}"
            "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}{\\listoverride\\listid6\\ls2}}"
            "\\pard\\ls1 a\\par\\pard\\ls1 b\\par\\pard\\ls2 c\\par\\pard plain\\par}",
            doc, table);
        QTextBlock b = doc.begin();
        QTextList* bullets = b.textList();
        QVERIFY(bullets);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        // Paragraphs with the same \ls share one QTextList.
        QCOMPARE(b.next().textList(), bullets);
        QTextList* letters = b.next().next().textList();
        QVERIFY(letters && letters != bullets);
        QCOMPARE(letters->format().style(), QTextListFormat::ListLowerAlpha);
        QCOMPARE(letters->format().numberPrefix(), QStringLiteral("("));
        QCOMPARE(letters->format().numberSuffix(), QStringLiteral(")"));
        QVERIFY(!b.next().next().next().textList());
    }

    void mergedCells() {
        StyleTable table;
        QTextDocument doc;
        // The first row merges cells one and two across (\clmgf then \clmrg) and starts a vertical
        // merge in cell three, which the second row continues with \clvmrg.
        rtf::readRtf(
            "{\\rtf1"
            "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\clvertalc\\cellx3000\\intbl "
            "across\\cell\\cell down\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row"
            "\\trowd\\cellx2000\\cellx3000\\intbl wide\\cell c\\cell\\row}",
            doc, table);
        QTextTable* t = nullptr;
        // t ends as the cast of the last child frame, so this relies on the table being the last
        // frame.
        for (QTextFrame* f : doc.rootFrame()->childFrames())
            t = qobject_cast<QTextTable*>(f);
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        // The column grid is the union of the cell edges 1000, 2000 and 3000, which gives three
        // columns.
        QCOMPARE(t->columns(), 3);
        QCOMPARE(t->cellAt(0, 0).columnSpan(), 2);
        QCOMPARE(t->cellAt(0, 2).rowSpan(), 2);
        QCOMPARE(t->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(t->cellAt(2, 0).columnSpan(), 2); // from its cell edges alone
        QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("b"));
    }

    void pictures_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        const QByteArray png = fixture("red.png").toHex();
        // Goal sizes are in twips, 15 per pixel at 96 per inch, so 240 x 180 gives 16 x 12 and
        // overrides \picw8 \pich6.
        QTest::newRow("png hex")
            << "{\\rtf1{\\pict\\pngblip\\picw8\\pich6\\picwgoal240\\pichgoal180 " + png + "}}"
            << int(PictureKind::Png) << QSize(16, 12);
        // \bin is given the file's exact byte count; with no goal or scale, 8 x 6 is expected.
        QTest::newRow("png bin") << "{\\rtf1{\\pict\\pngblip\\bin" +
                                        QByteArray::number(fixture("red.png").size()) + " " +
                                        fixture("red.png") + "}}"
                                 << int(PictureKind::Png) << QSize(8, 6);
        // \picscalex200 and \picscaley50 turn 8 x 6 into 16 x 3. The PNG in the shape's pib
        // property is expected, not the metafile in \shprslt.
        QTest::newRow("scaled, in a shape")
            << "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn "
               "pib}{\\sv{\\pict\\pngblip\\picw8\\pich6\\picscalex200\\picscaley50 " +
                   png + "}}}}{\\shprslt{\\pict\\wmetafile8 0100}}}}"
            << int(PictureKind::Png) << QSize(16, 3);
        // \picw and \pich here are hundredths of a millimetre: 16.93 mm and 12.7 mm at 96 pixels
        // per inch give 64 x 48. The file's first 22 bytes are dropped before hex encoding.
        QTest::newRow("wmf") << "{\\rtf1{\\pict\\wmetafile8\\picw1693\\pich1270 " +
                                    fixture("shape.wmf").mid(22).toHex() + "}}"
                             << int(PictureKind::Wmf) << QSize(64, 48);
        // 960 x 720 twips at 15 per pixel give 64 x 48.
        QTest::newRow("emf") << "{\\rtf1{\\pict\\emfblip\\picwgoal960\\pichgoal720 " +
                                    fixture("shape.emf").toHex() + "}}"
                             << int(PictureKind::Emf) << QSize(64, 48);
    }

    void pictures() {
        QFETCH(QByteArray, rtf);
        QFETCH(int, kind);
        QFETCH(QSize, size);
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf(rtf, doc, table);
        const QTextCharFormat f = doc.begin().begin().fragment().charFormat();
        QVERIFY(f.isImageFormat());
        const QTextImageFormat image = f.toImageFormat();
        QCOMPARE(QSize(qRound(image.width()), qRound(image.height())), size);
        const Picture p = pictureOf(doc, image.name());
        QCOMPARE(int(p.kind), kind);
        // Metafiles are checked by their rendered image, raster kinds by decoding the stored
        // bytes.
        if (p.kind == PictureKind::Wmf || p.kind == PictureKind::Emf)
            QVERIFY(!p.image.isNull());
        else
            QVERIFY(!QImage::fromData(p.data).isNull());
    }

    void deviceIndependentBitmap() {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(qRgb(10, 200, 30));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        StyleTable table;
        QTextDocument doc;
        // Dropping the BMP file's 14-byte file header leaves the bitmap header and pixels that
        // \dibitmap carries. The reader must store them as a BMP that decodes to the same pixels.
        rtf::readRtf("{\\rtf1{\\pict\\dibitmap0\\picw3\\pich2 " + bmp.mid(14).toHex() + "}}", doc,
                     table);
        const Picture p =
            pictureOf(doc, doc.begin().begin().fragment().charFormat().toImageFormat().name());
        QCOMPARE(p.kind, PictureKind::Bmp);
        QCOMPARE(QImage::fromData(p.data).convertToFormat(QImage::Format_RGB32), image);
    }

    void libreOfficeDocument() {
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf(fixture("lo-interop.rtf"), doc, table);
        const QString text = rtf::plainText(doc);
        for (const char* expected :
             {"Diary interop", "Привет мир", "Καλημέρα κόσμε", "日本語のテキスト 中文 한국어", "😀🎉",
              "Cell A1\tCell B1", "Зима\tΛευκό", "First bullet", "Centered paragraph", "The end."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(textStyleOf(findFragment(doc, "bold").charFormat()).bold);
        QVERIFY(textStyleOf(findFragment(doc, "italic").charFormat()).italic);
        QCOMPARE(textStyleOf(findFragment(doc, "red").charFormat()).color, QColor(0xc0, 0, 0));
        // findFragment returns the first run containing "2", which has to be the subscript one for
        // this check to hold.
        QCOMPARE(textStyleOf(findFragment(doc, "2").charFormat()).vertical, TextStyle::Subscript);
        QCOMPARE(findFragment(doc, "hyperlink here").charFormat().anchorHref(),
                 QStringLiteral("https://example.org/page?q=1"));
        QVERIFY(findFragment(doc, "First bullet").isValid());
        // Counts blocks inside lists, PNG images in the text, and tables directly under the root
        // frame.
        int lists = 0, images = 0, tables = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            lists += b.textList() ? 1 : 0;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat() &&
                    pictureOf(doc, it.fragment().charFormat().toImageFormat().name()).kind ==
                        PictureKind::Png)
                    ++images;
        }
        for (QTextFrame* f : doc.rootFrame()->childFrames())
            tables += qobject_cast<QTextTable*>(f) ? 1 : 0;
        QCOMPARE(lists, 5);
        QCOMPARE(images, 1);
        QCOMPARE(tables, 2);
        // Reading it again adds no style: every format found its equal.
        const int textStyles = table.textStyleCount();
        const int paraStyles = table.paraStyleCount();
        QTextDocument again;
        rtf::readRtf(fixture("lo-interop.rtf"), again, table);
        QCOMPARE(table.textStyleCount(), textStyles);
        QCOMPARE(table.paraStyleCount(), paraStyles);
    }

    void pasteJoinsTheCaretsParagraph() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("start end"));
        cursor.setPosition(6);
        // With the caret after "start ", the first pasted paragraph continues "start " and the
        // last one, "two ", joins "end". Only one new paragraph break appears.
        rtf::insertRtf("{\\rtf1 {\\b one}\\par two }", cursor, table);
        QCOMPARE(doc.toPlainText(), QStringLiteral("start one\ntwo end"));
    }

    // Malformed input is read as far as it goes and never crashes or hangs.
    void malformed_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("contains");
        QTest::newRow("unbalanced open") << QByteArray("{\\rtf1 {{{{ kept") << "kept";
        QTest::newRow("unbalanced close") << QByteArray("{\\rtf1 a}}}}} b}") << "a";
        QTest::newRow("deep nesting")
            << QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}')
            << "deep";
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999{\\uc99999999 "
                          "\\u99999999999 x}\\cf2147483648 y}")
            << "y";
        QTest::newRow("negative counts") << QByteArray("{\\rtf1\\uc-5 a\\bin-10 b}") << "a";
        // \bin asks for 999999 bytes when only three remain.
        QTest::newRow("truncated bin")
            << QByteArray("{\\rtf1 ok{\\pict\\pngblip\\bin999999 abc") << "ok";
        QTest::newRow("truncated hex") << QByteArray("{\\rtf1 ok\\'") << "ok";
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 ok\\'zz\\'4") << "ok";
        QTest::newRow("lone backslash") << QByteArray("{\\rtf1 ok\\") << "ok";
        // The explicit length keeps the leading zero byte from ending the string. The empty
        // expectation only requires the read to return.
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe{\\\x01\x80}\\'\\u", 13) << "";
        // Input without an RTF header is read as plain text.
        QTest::newRow("no header") << QByteArray("just text") << "just text";
        QTest::newRow("itap beyond limits")
            << QByteArray("{\\rtf1\\itap999999999 a\\nestcell\\nestrow b\\cell\\row c\\par}")
            << "c";
        QTest::newRow("many cells")
            << QByteArray("{\\rtf1 z\\par\\trowd") + QByteArray("\\cellx1").repeated(5000) +
                   QByteArray("\\row").repeated(5000) + "}"
            << "z";
        QTest::newRow("row before cells")
            << QByteArray("{\\rtf1\\row\\cell\\nestrow\\nestcell x}") << "x";
        QTest::newRow("picture garbage")
            << QByteArray("{\\rtf1{\\pict\\wmetafile8 0100090000}{\\pict\\emfblip "
                          "01000000}{\\pict\\dibitmap0 28}{\\pict\\pngblip 89504e47}k}")
            << "k";
    }

    void malformed() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, contains);
        QVERIFY(textOf(rtf).contains(contains));
    }

    void bareRowsMakeFewCells() {
        // Each bare \row repeats the 256 cells the row declares: four bytes must not buy them.
        const QByteArray rtf = "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(256) +
                               QByteArray("\\row").repeated(25000) + "}";
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf(rtf, doc, table);
        qsizetype cells = 0;
        for (const QTextFrame* frame : doc.rootFrame()->childFrames())
            if (const auto* t = qobject_cast<const QTextTable*>(frame))
                cells += qsizetype{t->rows()} * t->columns();
        QVERIFY(cells > 0);
        // The input is 11 + 256 * 7 + 25000 * 4 + 1 = 101804 bytes, so at most 12725 cells pass,
        // fewer than 50 full rows of 256.
        QVERIFY2(cells * 8 < rtf.size(), qPrintable(QString::number(cells)));
    }

    void textBeyondWhatADocumentTakesIsLeftOut() {
        // Each word is eight characters, so the text runs at least nine characters past the limit.
        const qsizetype words = rtf::kMaxDocumentCharacters / 8 + 2;
        const QByteArray rtf = "{\\rtf1 " + QByteArray("abcdefg ").repeated(words) + "}";
        StyleTable table;
        QTextDocument document;
        const rtf::ReadResult result = rtf::readRtf(rtf, document, table);
        QVERIFY(result.textCut);
        // characterCount includes the final paragraph separator, hence the minus one.
        QCOMPARE(document.characterCount() - 1, rtf::kMaxDocumentCharacters);
        // textCut is reported per read, so a short input comes back without it, even into the same
        // document.
        QVERIFY(!rtf::readRtf("{\\rtf1 short}", document, table).textCut);
    }
};

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
