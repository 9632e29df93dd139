/*
 * Checks the picture conversion and loading functions from records/Photographs.h against fixture
 * files and hand-built bad files. ConvertPictureToBitmap writes a BMP that the tests read back and
 * measure, and loadPicture is checked at the file's own size. Failures are expected as DataError
 * exceptions. refusal captures their text so both functions can be compared on the same input.
 * Every written file goes into one temporary directory owned by the test object, so rows overwrite
 * the same names in turn.
 */
#include "records/Photographs.h"
#include "store/DataError.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace hl;
using namespace hl::records;

namespace {

// Fixtures are looked up under the source tree named by the HL_SOURCE_DIR environment variable. If
// it is unset, the path starts at /tests/fixtures/pictures from the file system root.
QString fixture(const QString& name) {
    return qEnvironmentVariable("HL_SOURCE_DIR") + QStringLiteral("/tests/fixtures/pictures/") +
           name;
}

// The picture written at path, read back as a BMP whatever its name says.
QImage readBitmap(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The "BM" signature is checked first, so only a real BMP is measured. Anything else gives a
    // null image, whose size matches no expected row, so a converter that merely copied its input
    // fails.
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("BM"))
        return {};
    return QImage::fromData(bytes, "BMP");
}

// Runs action and returns the text of a DataError it throws, or an empty string if it returns
// normally. Any other exception is not caught here. A DataError with empty text looks the same as
// no throw, which is why refusals also checks that the text is non-empty.
QString refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataError& e) {
        return e.text();
    }
    return {};
}

// Yellow as drawn in the middle of every fixture, within what JPEG and scaling change.
bool isYellowish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) > 160 && qBlue(pixel) < 90;
}

} // namespace

class TestPhotographs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scaledSizes_data();
    void scaledSizes();
    void eachKind_data();
    void eachKind();
    void photographBoxReadsEveryKind_data();
    void photographBoxReadsEveryKind();
    void refusals_data();
    void refusals();
    void tooLargeIsRefusedBeforeDecoding();
    void unwritableDestination();
    void whichFilesAreConverted_data();
    void whichFilesAreConverted();

private:
    // One temporary directory serves the whole test object and is removed when the object is
    // destroyed. initTestCase fails the run early if the directory could not be created.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestPhotographs::initTestCase() {
    QVERIFY(dir_.isValid());
}

// Expected sizes fit the source inside 314 x 235 with its proportions kept: the limiting side
// takes its bound and the other side drops its fraction. For example, 640x480 is width-bound, and
// 480*314/640 = 235.5 gives 235; 480x640 is height-bound, and 480*235/640 = 176.25 gives 176.
// Small sources are enlarged too, so 100x50 becomes 314x157. 2000x1 would come to 0.157 high but
// keeps one pixel row.
void TestPhotographs::scaledSizes_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("640x480") << QSize(640, 480) << QSize(314, 235);
    QTest::newRow("480x640") << QSize(480, 640) << QSize(176, 235);
    QTest::newRow("1000x1000") << QSize(1000, 1000) << QSize(235, 235);
    QTest::newRow("3000x2000") << QSize(3000, 2000) << QSize(314, 209);
    QTest::newRow("100x50 enlarged") << QSize(100, 50) << QSize(314, 157);
    QTest::newRow("a thin line keeps one pixel") << QSize(2000, 1) << QSize(314, 1);
}

// The source is saved as PNG so that it goes through the scaling path; a BMP source is not
// converted, as whichFilesAreConverted shows.
void TestPhotographs::scaledSizes() {
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    QImage picture(source, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString png = path(QStringLiteral("sized.png"));
    QVERIFY(picture.save(png));
    const QString bmp = path(QStringLiteral("sized.bmp"));
    ConvertPictureToBitmap(bmp, png);
    QCOMPARE(readBitmap(bmp).size(), expected);
}

void TestPhotographs::eachKind_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("expected");
    // JPEG, PNG, TIFF and metafiles are scaled; GIF and icons keep their own size.
    QTest::newRow("jpeg 64x48") << "photo.jpg" << QSize(314, 235);
    QTest::newRow("png 48x64") << "portrait.png" << QSize(176, 235);
    // The TIFF is height-bound: 30*235/60 = 117.5 becomes 117.
    QTest::newRow("tiff 30x60") << "scan.tiff" << QSize(117, 235);
    QTest::newRow("gif") << "banner.gif" << QSize(40, 30);
    QTest::newRow("icon") << "icon.ico" << QSize(32, 32);
    QTest::newRow("bitmap") << "plain.bmp" << QSize(50, 20);
    // Metafiles: wider than high, so 314 wide and the height in proportion to their own size.
    QTest::newRow("wmf") << "drawing.wmf" << QSize();
    QTest::newRow("emf") << "drawing.emf" << QSize();
}

void TestPhotographs::eachKind() {
    QFETCH(QString, file);
    QFETCH(QSize, expected);
    // The metafile expectation uses integer division, so a 200x100 drawing would give 314 x 157.
    if (!expected.isValid()) {
        const QSize own = loadPicture(fixture(file)).size();
        QVERIFY(own.width() > own.height());
        expected = QSize(314, own.height() * 314 / own.width());
    }
    const QString bmp = path(QStringLiteral("Pic.bmp"));
    ConvertPictureToBitmap(bmp, fixture(file));
    // The bitmap is a copy of what the database keeps encrypted: its owner's only.
    const auto userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFile::permissions(bmp) & ~userBits, QFile::ReadOwner | QFile::WriteOwner);
    const QImage result = readBitmap(bmp);
    QCOMPARE(result.size(), expected);
    // The centre pixel must still be yellow, so the picture was actually decoded and drawn rather
    // than only sized. Its hexadecimal value is printed on failure.
    QVERIFY2(
        isYellowish(result.pixel(expected.width() / 2, expected.height() / 2)),
        qPrintable(QString::number(result.pixel(expected.width() / 2, expected.height() / 2), 16)));
}

void TestPhotographs::photographBoxReadsEveryKind_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copyAs");
    QTest::addColumn<QSize>("expected");
    // The box shows a file at its own size, choosing the decoder by extension in any case.
    QTest::newRow("bmp") << "plain.bmp"
                         << "a.bmp" << QSize(50, 20);
    QTest::newRow("BMP") << "plain.bmp"
                         << "b.BMP" << QSize(50, 20);
    QTest::newRow("JPG") << "photo.jpg"
                         << "c.JPG" << QSize(64, 48);
    QTest::newRow("jpeg") << "photo.jpg"
                          << "d.jpeg" << QSize(64, 48);
    QTest::newRow("Png") << "portrait.png"
                         << "e.Png" << QSize(48, 64);
    QTest::newRow("GIF") << "banner.gif"
                         << "f.GIF" << QSize(40, 30);
    QTest::newRow("ICO") << "icon.ico"
                         << "g.ICO" << QSize(32, 32);
    QTest::newRow("tif") << "scan.tiff"
                         << "h.tif" << QSize(30, 60);
    QTest::newRow("TIFF") << "scan.tiff"
                          << "i.TIFF" << QSize(30, 60);
    QTest::newRow("WMF") << "drawing.wmf"
                         << "j.WMF" << QSize();
    QTest::newRow("Emf") << "drawing.emf"
                         << "k.Emf" << QSize();
}

void TestPhotographs::photographBoxReadsEveryKind() {
    QFETCH(QString, file);
    QFETCH(QString, copyAs);
    QFETCH(QSize, expected);
    const QString copy = path(copyAs);
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(fixture(file), copy));
    const QImage picture = loadPicture(copy);
    QVERIFY(!picture.isNull());
    if (expected.isValid())
        QCOMPARE(picture.size(), expected);
    else // a metafile drawn at its own size, twice as wide as high
        QCOMPARE(picture.width() / picture.height(), 2);
    QVERIFY(isYellowish(picture.pixel(picture.width() / 2, picture.height() / 2)));
}

void TestPhotographs::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown extension")
        << "notes.txt" << QByteArray("hello") << "Unknown picture file extension (.txt)";
    QTest::newRow("no extension") << "picture" << QByteArray("hello")
                                  << "Unknown picture file extension (.)";
    // An empty message accepts any non-empty text from the decoder, since only the
    // unknown-extension texts are fixed.
    QTest::newRow("text named png") << "fake.png" << QByteArray("not a picture") << QString();
    QTest::newRow("text named jpg") << "fake.jpg" << QByteArray("not a picture") << QString();
    QTest::newRow("text named gif") << "fake.gif" << QByteArray("not a picture") << QString();
    QTest::newRow("text named wmf")
        << "fake.wmf" << QByteArray("not a picture at all, really not") << QString();
    QTest::newRow("text named emf") << "fake.emf" << QByteArray(200, 'x') << QString();
    // The empty content of this row is replaced in refusals by the start of the real EMF fixture.
    QTest::newRow("cut-off emf") << "cut.emf" << QByteArray() << QString();
}

void TestPhotographs::refusals() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString source = path(name);
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the first 60 bytes of the real metafile are kept, which ends the file inside its header
    // record.
    if (name == QLatin1String("cut.emf")) {
        QFile whole(fixture(QStringLiteral("drawing.emf")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        content = whole.read(60);
    }
    file.write(content);
    file.close();
    const QString bmp = path(QStringLiteral("refused.bmp"));
    // Any bitmap left by an earlier row is removed, so the final check proves that this conversion
    // created none.
    QFile::remove(bmp);
    // Both entry points are run on the same file, so their texts can be checked against each other
    // and against message.
    const QString convertText = refusal([&] { ConvertPictureToBitmap(bmp, source); });
    const QString loadText = refusal([&] { loadPicture(source); });
    // The decoder's own message where one is expected; always some message and no file.
    QVERIFY(!convertText.isEmpty());
    QVERIFY(!loadText.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(convertText, message);
        QCOMPARE(loadText, message);
    }
    QVERIFY(!QFile::exists(bmp));
}

void TestPhotographs::tooLargeIsRefusedBeforeDecoding() {
    // A PNG claiming 30000 x 30000 pixels (3.6 GB decoded) with no pixel data.
    const auto put32 = [](QByteArray& to, quint32 v) {
        // Writes v most significant byte first, the byte order PNG uses for chunk lengths, image
        // sizes and CRCs.
        for (int i = 3; i >= 0; --i)
            to.append(char((v >> (8 * i)) & 0xff));
    };
    // Builds one PNG chunk: the data length, then the type and data, then the CRC-32 of type and
    // data, which a decoder checks before trusting the header.
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        quint32 crc = 0xffffffffu;
        // Bitwise reflected CRC-32. The term 0u - (crc & 1u) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is XORed in only then. The result is complemented
        // when the chunk is written.
        for (char byte : body) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        QByteArray out;
        put32(out, quint32(data.size()));
        out.append(body);
        put32(out, ~crc);
        return out;
    };
    QByteArray header;
    put32(header, 30000);
    put32(header, 30000);
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    // Signature, header, an empty data chunk and the end chunk: enough for a reader to learn the
    // size, with nothing to decode.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                           chunk("IDAT", {}) + chunk("IEND", {});
    const QString source = path(QStringLiteral("huge.png"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    const QString expected = QStringLiteral("The picture is too large to load: 30000 x 30000");
    const QString loaded = refusal([&] { loadPicture(source); });
    // Only the start of the text is compared, so more detail may follow it.
    QVERIFY2(loaded.startsWith(expected), qPrintable(loaded));
    const QString converted =
        refusal([&] { ConvertPictureToBitmap(path(QStringLiteral("huge.bmp")), source); });
    QVERIFY2(converted.startsWith(expected), qPrintable(converted));
}

void TestPhotographs::unwritableDestination() {
    // A folder where the bitmap should go cannot be opened as a file.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("blocked.bmp")));
    const QString destination = path(QStringLiteral("blocked.bmp"));
    const QString text =
        refusal([&] { ConvertPictureToBitmap(destination, fixture(QStringLiteral("photo.jpg"))); });
    // The message must begin with the destination in quotes, followed by a full stop and a space.
    QVERIFY2(text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(destination)),
             qPrintable(text));
    QVERIFY(text.size() > destination.size() + 22); // the system's reason follows
}

void TestPhotographs::whichFilesAreConverted_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("converted");
    // Extensions are matched in any case. BMP files are kept as they are, and a name without an
    // extension is not converted.
    for (const char* name : {"a.jpg", "a.JPG", "a.jpeg", "a.png", "a.gif", "a.ico", "a.wmf",
                             "a.emf", "a.tif", "a.TIFF"})
        QTest::newRow(name) << name << true;
    for (const char* name : {"a.bmp", "a.BMP", "a.txt", "a"})
        QTest::newRow(name) << name << false;
}

void TestPhotographs::whichFilesAreConverted() {
    QFETCH(QString, file);
    QFETCH(bool, converted);
    QCOMPARE(convertsToBitmap(file), converted);
}

QTEST_MAIN(TestPhotographs)
#include "tst_photographs.moc"
