/*
 * Qt Test suite that writes a QTextDocument to RTF with rtf::writeRtf, reads it back with
 * rtf::readRtf and checks that text, styles and pictures survive. The helpers in the anonymous
 * namespace build bitmap files byte by byte, either bit-field layouts with real pixels or headers
 * that only declare a size, and collect the image formats of a document in order. Most tests write
 * and read with one StyleTable, so unchanged style counts show that reading matched styles instead
 * of adding them. A second write is often compared byte for byte with the first, and picture bytes
 * are checked through pictureOf.
 */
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

#include <bit>
#include <cstdlib>

using namespace hl;

using namespace hl::test;

namespace {

struct BitmapLayout {
    quint32 header = 40;     // 40, or 108 for a header that holds the masks itself
    quint32 compression = 3; // bit fields
    // Bits per pixel; bitmapFile divides it by 8 for the bytes each pixel takes, so 16 gives 2 and
    // 32 gives 4.
    quint16 bits = 16;
    QList<quint32> masks; // red, green, blue and, in a 108-byte header, alpha
    int gap = 0;          // bytes some writers leave before the pixels
};

// Appends the low `size` bytes of value, least significant first: 0x1234 with size 2 appends 0x34
// then 0x12, and any higher bytes are dropped.
void appendLittle(QByteArray& out, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Scales an 8-bit component to the width of mask, rounding to nearest, and moves it to the mask's
// position; it expects a non-zero mask with contiguous bits. For mask 0x07E0, shift is 5 and top
// is 63, so 255 gives (16065+127)/255 = 63, which becomes 0x07E0. A component of 128 gives
// 8191/255 = 32, which becomes 0x400.
quint32 fieldValue(int component, quint32 mask) {
    const int shift = std::countr_zero(mask);
    const quint32 top = mask >> shift;
    return (quint32(component) * top + 127) / 255 << shift;
}

// A bitmap file written by hand: Qt writes no bit-field bitmaps.
QByteArray bitmapFile(const BitmapLayout& layout, const QImage& image) {
    // The info header is built first because its final size, padding and gap included, sets both
    // offsets in the 14-byte file header.
    QByteArray info;
    appendLittle(info, layout.header, 4);
    appendLittle(info, image.width(), 4);
    appendLittle(info, image.height(), 4);
    // One colour plane.
    appendLittle(info, 1, 2);
    appendLittle(info, layout.bits, 2);
    appendLittle(info, layout.compression, 4);
    info.append(20, '\0'); // image size, resolution, colours used and important
    // The fixed fields so far take 40 bytes, so the masks land right after them: past a 40-byte
    // header, or inside a 108-byte one at offset 40.
    for (const quint32 mask : layout.masks)
        appendLittle(info, mask, 4);
    // Only a header larger than what was written gets zero padding: 108 with four masks (56 bytes)
    // gets 52, while 40 with three masks (52 bytes) gets none.
    if (info.size() < qsizetype(layout.header))
        info.append(qsizetype(layout.header) - info.size(), '\0');
    // The gap counts in info.size(), so the pixel offset written below points past it.
    info.append(layout.gap, '\0');
    QByteArray pixels;
    const int bytes = layout.bits / 8;
    // Rows go bottom to top, which is what a positive height in the header declares.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            quint32 v = fieldValue(qRed(c), layout.masks[0]) |
                        fieldValue(qGreen(c), layout.masks[1]) |
                        fieldValue(qBlue(c), layout.masks[2]);
            // A fourth mask is an alpha field and is always filled with full opacity.
            if (layout.masks.size() > 3)
                v |= fieldValue(255, layout.masks[3]);
            appendLittle(pixels, v, bytes);
        }
        // Pads each row to a multiple of 4 bytes; earlier rows are already aligned, so the total
        // size tells the padding. Three 16-bit pixels (6 bytes) get 2 zero bytes, while three
        // 32-bit pixels (12 bytes) get none.
        while (pixels.size() % 4)
            pixels.append('\0');
    }
    QByteArray file("BM");
    // The file size is the 14-byte file header plus the info header and the pixels.
    appendLittle(file, quint32(14 + info.size() + pixels.size()), 4);
    appendLittle(file, 0, 4);
    // The offset of the pixel data.
    appendLittle(file, quint32(14 + info.size()), 4);
    return file + info + pixels;
}

// A bitmap whose header declares this size, followed by a few bytes of pixels only: what a
// picture costs to draw is read from its header, never by decoding it.
QByteArray declaredBitmap(QSize size) {
    QByteArray file("BM");
    // The declared file size of 58 matches the four pixel bytes actually appended, not what the
    // declared width and height would need.
    appendLittle(file, 14 + 40 + 4, 4);
    appendLittle(file, 0, 4);
    appendLittle(file, 14 + 40, 4);
    appendLittle(file, 40, 4);
    appendLittle(file, quint32(size.width()), 4);
    appendLittle(file, quint32(size.height()), 4);
    appendLittle(file, 1, 2);
    // 24 bits per pixel, after one plane.
    appendLittle(file, 24, 2);
    // Zeros for compression, image size, resolution and colour counts, which completes the 40-byte
    // header (16 bytes written before it plus 24).
    file.append(24, '\0');
    return file + QByteArray(4, '\x7f');
}

// Walks every block and every fragment in document order, so the result lines up with the order in
// which pictures were inserted; picturesOverABudgetKeepTheirBytes relies on this to pair each
// image with files[i].
QList<QTextImageFormat> imagesOf(const QTextDocument& document) {
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
    return images;
}

// A 3×2 image: red, green and blue on the top row, then white, black and cyan. Each channel is 0
// or 255, so fieldValue maps it exactly to 0 or the field's full value, whatever the width of the
// mask.
QImage primaries() {
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(0, 255, 255)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return image;
}

} // namespace

// Registers BitmapLayout with the meta-type system so that QTest::addColumn and QFETCH can carry
// it.
Q_DECLARE_METATYPE(BitmapLayout)

class TestRtfRoundTrip : public QObject {
    Q_OBJECT

private slots:
    // The style counts are taken after the first write, so they measure only what reading adds.
    // The dumps are split into lines so that a mismatch is reported at the first line that
    // differs.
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

    // A table that starts empty must learn every text style from the RTF. After that first read, a
    // second write and read with the same table must add no styles and give the same bytes.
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

    // The underline kind is carried as an int and cast back to TextStyle::Underline in the test.
    void textStylesComeBack_data() {
        QTest::addColumn<bool>("overline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<int>("underline");
        QTest::newRow("overline") << true << false << int(TextStyle::NoUnderline);
        QTest::newRow("overline, struck and underlined")
            << true << true << int(TextStyle::SingleUnderline);
        QTest::newRow("no overline") << false << true << int(TextStyle::DoubleUnderline);
    }

    // Starts from text style 0 with the decoration flags changed. The \hloverline control word
    // must appear exactly when overline is set, and a fresh table must rebuild the same style and
    // the same Qt overline.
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
        // The first fragment of the first block, which holds the whole single-format line.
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

    // An EMF is drawn for display but is written as a PNG of that drawing. It reads back as kind
    // Png. Both images are converted to ARGB32 so that only their pixels are compared.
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

    // notShown is the number of placeholders expected. In the last row, only the sixth 7000×7000
    // picture goes over the budget that the six pictures share.
    void picturesOverABudgetKeepTheirBytes_data() {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("notShown");
        QTest::newRow("a small one") << QList<QSize>{{3, 2}} << 0;
        QTest::newRow("one over the cap for a picture") << QList<QSize>{{10000, 10000}} << 1;
        QTest::newRow("six that pass the document's budget together")
            << QList<QSize>(6, QSize(7000, 7000)) << 1;
    }

    // declaredBitmap makes the large sizes cost only a few bytes. The check on placeholder says
    // that the budget is spent in document order, so only the last notShown pictures stand as
    // placeholders.
    void picturesOverABudgetKeepTheirBytes() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, notShown);
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QList<QByteArray> files;
        for (const QSize size : sizes) {
            files.append(declaredBitmap(size));
            QTextImageFormat f;
            f.setName(addPicture(doc, PictureKind::Bmp, files.last(), QSize()));
            f.setWidth(100);
            f.setHeight(100);
            cursor.insertImage(f);
        }
        QCOMPARE(picturesNotShown(doc), notShown);
        QCOMPARE(picturesNotShownMessage(doc).isEmpty(), notShown == 0);
        // Stored and read again, every picture comes back byte for byte, shown or not.
        QTextDocument read;
        rtf::readRtf(rtf::writeRtf(doc, table), read, table);
        const QList<QTextImageFormat> images = imagesOf(read);
        QCOMPARE(images.size(), files.size());
        for (int i = 0; i < images.size(); ++i) {
            const Picture back = pictureOf(read, images[i].name());
            QCOMPARE(back.data, files[i]);
            QCOMPARE(back.placeholder, i >= files.size() - notShown);
        }
        QCOMPARE(picturesNotShown(read), notShown);
    }

    void hugeMetafilesAreNotDrawn() {
        // A hundred tiny metafiles, each declaring a million twips a side.
        const QByteArray wmf = fixture("shape.wmf").mid(22);
        QByteArray rtf("{\\rtf1\\ansi ");
        for (int i = 0; i < 100; ++i)
            rtf += "{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal1000000\\pichgoal1000000 " +
                   wmf.toHex() + "}\\par\n";
        rtf += "}";
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf(rtf, doc, table);
        // Drawn while within the budget for metafiles; the rest stand as placeholders.
        QVERIFY(picturesNotShown(doc) >= 90);
        QTextDocument read;
        rtf::readRtf(rtf::writeRtf(doc, table), read, table);
        const QList<QTextImageFormat> images = imagesOf(read);
        QCOMPARE(images.size(), 100);
        for (const QTextImageFormat& image : images)
            QCOMPARE(pictureOf(read, image.name()).data, wmf);
    }

    // The WMF must draw before writing. It must go out as \wmetafile8 instead of being turned into
    // another format.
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

    void bitFieldBitmapsKeepTheirPixels_data() {
        QTest::addColumn<BitmapLayout>("layout");
        QTest::newRow("16 bits, 5-6-5 masks after the header")
            << BitmapLayout{40, 3, 16, {0xF800, 0x07E0, 0x001F}, 0};
        QTest::newRow("16 bits, 5-5-5 masks after the header")
            << BitmapLayout{40, 3, 16, {0x7C00, 0x03E0, 0x001F}, 0};
        // Red sits in the low byte and blue in the third, the reverse of the usual order.
        QTest::newRow("32 bits, masks in reverse order")
            << BitmapLayout{40, 3, 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0};
        // Four masks, the last one alpha, held inside the header itself.
        QTest::newRow("32 bits, masks inside a 108-byte header")
            << BitmapLayout{108, 3, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0};
        QTest::newRow("a gap before the pixels")
            << BitmapLayout{40, 3, 16, {0xF800, 0x07E0, 0x001F}, 6};
    }

    // A bitmap inserted into a page goes into the stored RTF without its file header; read
    // back, the rebuilt header must point past the masks to the same pixels.
    void bitFieldBitmapsKeepTheirPixels() {
        QFETCH(BitmapLayout, layout);
        using Channel = int (*)(QRgb);
        const QImage expected = primaries();
        const QByteArray file = bitmapFile(layout, expected);
        const CheckedPicture checked = checkPicture(file, PictureKind::Bmp);
        // On failure, checkPicture's message is printed.
        QVERIFY2(checked.ok(), qPrintable(checked.fault));
        // Qt's own decoding of the hand-built file must match within 8 per channel. A 5-bit
        // field's maximum of 31, if simply shifted left by 3, gives 248, which is 7 short of 255.
        const QImage original = QImage::fromData(file).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                for (const Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)})
                    QVERIFY(std::abs(channel(original.pixel(x, y)) -
                                     channel(expected.pixel(x, y))) <= 8);

        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        insertPicture(cursor, checked);
        const QByteArray rtf = rtf::writeRtf(doc, table);
        QTextDocument read;
        rtf::readRtf(rtf, read, table);
        const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
        const Picture picture = pictureOf(read, back.name());
        QCOMPARE(picture.kind, PictureKind::Bmp);
        // After the round trip, the pixels must decode to the same image as the original file.
        QCOMPARE(QImage::fromData(picture.data).convertToFormat(QImage::Format_RGB32), original);
        // Byte for byte, so that readers less forgiving than Qt's find the pixels too.
        BitmapLayout packed = layout;
        packed.gap = 0;
        QCOMPARE(picture.data, bitmapFile(packed, expected));
    }

    void imagesWithoutFileBytesGoOutAsPng() {
        StyleTable table;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextImageFormat f;
        f.setName(addPicture(doc, sample(7, 4)));
        cursor.insertImage(f);
        const QByteArray rtf = rtf::writeRtf(doc, table);
        // A 7×4 image is given a display size of 105×60 twips, which is 15 twips per pixel, or
        // 1440/96.
        QVERIFY(rtf.contains("\\pngblip\\picw7\\pich4\\picwgoal105\\pichgoal60"));
        QTextDocument read;
        rtf::readRtf(rtf, read, table);
        const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
        QCOMPARE(QImage::fromData(pictureOf(read, back.name()).data)
                     .convertToFormat(QImage::Format_RGB32),
                 sample(7, 4));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
