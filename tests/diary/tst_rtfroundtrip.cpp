#include "DocumentDump.h"
#include "SampleDocument.h"

#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"
#include "diary/StyleTable.h"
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

using namespace hl::test;

class TestRtfRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void everythingComesBackUnchanged() {
        StyleTable table;
        QTextDocument original;
        buildEverything(original, table);
        const QByteArray first = rtf::writeRtf(original, table);
        const int textStyles = table.textStyleCount();
        const int paraStyles = table.paraStyleCount();

        QTextDocument read;
        rtf::readRtf(first, read, table);
        QCOMPARE(test::dump(read).split(QLatin1Char('\n')),
                 test::dump(original).split(QLatin1Char('\n')));
        // Every format read equals a style the table already had.
        QCOMPARE(table.textStyleCount(), textStyles);
        QCOMPARE(table.paraStyleCount(), paraStyles);
        const QByteArray second = rtf::writeRtf(read, table);
        QCOMPARE(second, first);
    }

    void aFreshTableLearnsTheStyles() {
        StyleTable table;
        QTextDocument original;
        buildEverything(original, table);
        const QByteArray first = rtf::writeRtf(original, table);
        StyleTable other;
        QTextDocument read;
        rtf::readRtf(first, read, other);
        QCOMPARE(other.textStyleCount(), table.textStyleCount());
        for (int i = 0; i < table.textStyleCount(); ++i)
            QVERIFY2(other.findTextStyle(table.textStyle(i)) >= 0, qPrintable(QString::number(i)));
        // Numbers and names may differ from the first table's; from here on nothing changes.
        const QByteArray second = rtf::writeRtf(read, other);
        QTextDocument again;
        rtf::readRtf(second, again, other);
        QCOMPARE(other.textStyleCount(), table.textStyleCount());
        QCOMPARE(rtf::writeRtf(again, other), second);
    }

    void textStylesComeBack_data() {
        QTest::addColumn<bool>("overline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<int>("underline");
        QTest::newRow("overline") << true << false << int(TextStyle::NoUnderline);
        QTest::newRow("overline, struck and underlined")
            << true << true << int(TextStyle::SingleUnderline);
        QTest::newRow("no overline") << false << true << int(TextStyle::DoubleUnderline);
    }

    void textStylesComeBack() {
        QFETCH(bool, overline);
        QFETCH(bool, strikeOut);
        QFETCH(int, underline);
        StyleTable table;
        TextStyle style = table.textStyle(0);
        style.overline = overline;
        style.strikeOut = strikeOut;
        style.underline = static_cast<TextStyle::Underline>(underline);
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("line"),
                                     charFormatFor(table, table.textStyleFor(style)));
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QCOMPARE(rtf.contains("\\hloverline"), overline);

        StyleTable fresh;
        QTextDocument read;
        rtf::readRtf(rtf, read, fresh);
        const QTextCharFormat back = read.begin().begin().fragment().charFormat();
        QVERIFY(textStyleOf(back).sameFormat(style));
        QCOMPARE(back.fontOverline(), overline);
    }

    void writesUnicodeWithAnAnsiStandIn() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("é€Я😀"), charFormatFor(table, 0));
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QVERIFY2(rtf.contains("\\u233\\'e9\\u8364\\'80\\u1071\\'3f\\u-10179\\'3f\\u-8704\\'3f"),
                 rtf.constData());
        QVERIFY(rtf.contains("\\stylesheet"));
        QVERIFY(rtf.contains("Normal text;"));
        for (const char c : rtf)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
    }

    void enhancedMetafilesGoOutAsALosslessRendering() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextImageFormat f;
        f.setName(addPicture(doc, PictureKind::Emf, fixture("shape.emf"), QSize(64, 48)));
        f.setWidth(64);
        f.setHeight(48);
        cursor.insertImage(f);
        const Picture shown = pictureOf(doc, f.name());
        QCOMPARE(shown.kind, PictureKind::Emf);
        QVERIFY(!shown.image.isNull());
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QVERIFY(rtf.contains("\\pngblip"));
        QVERIFY(!rtf.contains("\\emfblip"));
        QTextDocument read;
        rtf::readRtf(rtf, read, table);
        const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
        const Picture again = pictureOf(read, back.name());
        QCOMPARE(again.kind, PictureKind::Png);
        QCOMPARE(QImage::fromData(again.data).convertToFormat(QImage::Format_ARGB32),
                 shown.image.convertToFormat(QImage::Format_ARGB32));
    }

    void windowsMetafilesStayMetafiles() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextImageFormat f;
        const QByteArray wmf = fixture("shape.wmf");
        f.setName(addPicture(doc, PictureKind::Wmf, wmf, QSize(64, 48)));
        cursor.insertImage(f);
        QVERIFY(!pictureOf(doc, f.name()).image.isNull());
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QVERIFY(rtf.contains("\\wmetafile8"));
        QTextDocument read;
        rtf::readRtf(rtf, read, table);
        const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
        // RTF holds the metafile without its placeable header.
        QCOMPARE(pictureOf(read, back.name()).data, wmf.mid(22));
    }

    void imagesWithoutFileBytesGoOutAsPng() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextImageFormat f;
        f.setName(addPicture(doc, sample(7, 4)));
        cursor.insertImage(f);
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QVERIFY(rtf.contains("\\pngblip\\picw7\\pich4\\picwgoal105\\pichgoal60"));
        QTextDocument read;
        rtf::readRtf(rtf, read, table);
        const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
        QCOMPARE(QImage::fromData(pictureOf(read, back.name()).data)
                     .convertToFormat(QImage::Format_RGB32),
                 sample(7, 4));
    }
};

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
