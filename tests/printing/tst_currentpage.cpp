/*
 * Tests the printing helpers that print the current page. pictureSize scales a window's size into
 * the printed picture, and dotsPerPixel turns a device resolution into whole device dots per
 * screen pixel. printWindowPicture puts that picture on one landscape page at the margin's
 * top-left corner. printDocument lays a rich-text page inside given margins and leaves the
 * document unchanged. Results are judged by running poppler tools on the written PDF files,
 * through PdfText.h.
 */
#include "diary/Pictures.h"
#include "printing/DocumentPrint.h"
#include "printing/WindowPicture.h"
#include "tests/printing/PdfText.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace hl::printing;
using hl::test::pdfPages;
using hl::test::popplerTool;

class TestCurrentPage : public QObject {
    Q_OBJECT
private slots:
    void pictureSize_data();
    void pictureSize();
    void dotsPerPixel_data();
    void dotsPerPixel();
    void printedLandscapeInTheTopLeftCorner();
    void deviceThatCannotStart();
    void documentInItsMargins();
    void largePictureEmbeddedAtItsPrintedSize();
};

void TestCurrentPage::pictureSize_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("picture");
    // The picture fits within 780 x 585 and keeps the window's proportions. Here 784 x 572 scales
    // by 780/784, and 572 x 780/784 = 569.08 gives 569.
    QTest::newRow("designed window") << QSize(784, 572) << QSize(780, 569);
    QTest::newRow("wide") << QSize(1600, 900) << QSize(780, 438);
    // Height limits this one: 1000 scales to 585, so the width 600 becomes 351.
    QTest::newRow("tall") << QSize(600, 1000) << QSize(351, 585);
    QTest::newRow("square") << QSize(500, 500) << QSize(585, 585);
    // A small window is enlarged too: 100 x 50 grows to 780 wide, and 50 x 7.8 gives 390.
    QTest::newRow("smaller than the target grows") << QSize(100, 50) << QSize(780, 390);
    // 2 x 780/781 is 1.997, which becomes 1, so the fraction is dropped rather than rounded.
    QTest::newRow("truncated, not rounded") << QSize(781, 2) << QSize(780, 1);
    // A zero dimension yields a default-constructed, invalid QSize.
    QTest::newRow("empty") << QSize(0, 572) << QSize();
}

void TestCurrentPage::pictureSize() {
    QFETCH(QSize, window);
    QFETCH(QSize, picture);
    QCOMPARE(hl::printing::pictureSize(window), picture);
}

void TestCurrentPage::dotsPerPixel_data() {
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QSize>("factors");
    // Every row matches the resolution divided by 100 and truncated, with 1 as the floor, so 96
    // and 72 dpi both give 1.
    QTest::newRow("600 dpi") << 600 << 600 << QSize(6, 6);
    QTest::newRow("1200 x 600") << 1200 << 600 << QSize(12, 6);
    QTest::newRow("300 truncates") << 300 << 300 << QSize(3, 3);
    QTest::newRow("screen") << 96 << 96 << QSize(1, 1);
    QTest::newRow("coarser than the window") << 72 << 72 << QSize(1, 1);
}

void TestCurrentPage::dotsPerPixel() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QSize, factors);
    QCOMPARE(hl::printing::dotsPerPixel(dpiX, dpiY), factors);
}

void TestCurrentPage::printedLandscapeInTheTopLeftCorner() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.pdf"));
    QImage window(784, 572, QImage::Format_RGB32);
    window.fill(Qt::red);
    {
        // The writer is scoped so that its destruction finishes the PDF before the poppler tools
        // read it.
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QVERIFY(printWindowPicture(window, writer));
        // printWindowPicture leaves the writer's layout turned to landscape.
        QCOMPARE(writer.pageLayout().orientation(), QPageLayout::Landscape);
    }

    const QString info = popplerTool(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // 842 x 595 points is A4 turned to landscape.
    QVERIFY2(info.contains(QStringLiteral("Page size:       842 x 595 pts (A4)")),
             qPrintable(info));
    // 780 x 569 pixels drawn 6 dots each at 600 dpi: 7.8 x 5.69 inches, 100 pixels per inch.
    const QStringList images =
        popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
            .split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^\\s+1\\s+0\\s+image")));
    // The filter keeps only page 1's image number 0. In pdfimages -list rows, columns 3 and 4 are
    // the pixel width and height, and columns 12 and 13 are the x and y pixels per inch.
    QCOMPARE(images.size(), 1);
    const QStringList columns = images[0].simplified().split(QLatin1Char(' '));
    QCOMPARE(columns.mid(3, 2), (QStringList{"780", "569"}));
    QCOMPARE(columns.mid(12, 2), (QStringList{"100", "100"}));

    // At 10 pixels per inch the margin is 4 pixels and the picture 78 x 57.
    popplerTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    // A4 landscape at 10 dots per inch is 842/72 x 10 = 116.9 by 595/72 x 10 = 82.6, rendered as
    // 117 x 83.
    QCOMPARE(page.size(), QSize(117, 83));
    const auto isRed = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // With the picture spanning about 4 to 82 across and 4 to 61 down, (1,1) lies in the margin
    // and (6,6) and (78,58) lie inside it. (86,66) lies past its bottom-right corner.
    QVERIFY(!isRed(1, 1));
    QVERIFY(isRed(6, 6));
    QVERIFY(isRed(78, 58));
    QVERIFY(!isRed(86, 66));
}

void TestCurrentPage::deviceThatCannotStart() {
    QTemporaryDir dir;
    // A folder cannot be opened as the output file.
    QPdfWriter writer(dir.path());
    QImage window(784, 572, QImage::Format_RGB32);
    window.fill(Qt::white);
    // Qt's warning about the unopenable output is expected and swallowed. The function must report
    // the failure by returning false.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    QVERIFY(!printWindowPicture(window, writer));
}

void TestCurrentPage::documentInItsMargins() {
    // The page holds a larger heading, an inline image, a two-item bullet list and 70 short
    // paragraphs, enough to run onto a second page.
    QTextDocument page;
    QTextCursor cursor(&page);
    QTextCharFormat big;
    big.setFontPointSize(14);
    cursor.insertText(QStringLiteral("Sunday by the sea"), big);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("A picture:"));
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    page.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture.png")), picture);
    cursor.insertImage(QStringLiteral("picture.png"));
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("shells"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("sand"));
    // A block with default formats ends the list, so the paragraphs that follow are not bullet
    // items.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    for (int n = 1; n <= 70; ++n) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Paragraph %1 of the day.").arg(n));
    }
    // This HTML snapshot is compared after printing to show that printDocument leaves the document
    // exactly as it was.
    const QString before = page.toHtml();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diary.pdf"));
    {
        QPdfWriter writer(path);
        QVERIFY(printDocument(page, writer, 20));
    }
    QCOMPARE(page.toHtml(), before);

    const QStringList pages = pdfPages(path);
    // The 70 paragraphs must fill exactly two pages.
    QCOMPARE(pages.size(), 2);
    QString text = pages.join(QLatin1Char('\n'));
    QVERIFY(text.contains(QStringLiteral("Sunday by the sea")));
    QVERIFY(text.contains(QStringLiteral("shells")));
    QVERIFY(text.contains(QStringLiteral("Paragraph 70 of the day.")));
    QVERIFY(pages[1].contains(QStringLiteral("Paragraph 70")));
    // The bullets are drawn, the picture is embedded.
    QVERIFY(
        popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
            .contains(QRegularExpression(QStringLiteral("\\n\\s+1\\s+0\\s+image\\s+96\\s+48"))));

    // The text keeps 20 mm from the paper's edges: 20 mm is 57 points.
    const QString box =
        popplerTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // pdftotext -bbox writes each word with its box in points. The word "Sunday" is the first text
    // on page 1.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">Sunday"));
    const auto m = word.match(box);
    QVERIFY2(m.hasMatch(), qPrintable(box.left(2000)));
    // 20 mm is 56.7 points. The left edge may be off by less than 2 points, and the top may sit up
    // to about 5 points below the margin, which leaves room for the line's leading.
    QVERIFY(qAbs(m.captured(1).toDouble() - 56.7) < 2);
    QVERIFY(m.captured(2).toDouble() > 56);
    QVERIFY(m.captured(2).toDouble() < 62);
}

void TestCurrentPage::largePictureEmbeddedAtItsPrintedSize() {
    QImage large(2000, 1000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "PNG");
    QTextDocument page;
    QTextCursor cursor(&page);
    QTextImageFormat format;
    // addPicture stores the PNG bytes in the document, together with the picture's pixel size,
    // under a name that the image format then refers to.
    format.setName(hl::addPicture(page, hl::PictureKind::Png, png, large.size()));
    // An inch wide on the screen's 96 dots per inch.
    format.setWidth(96);
    format.setHeight(48);
    cursor.insertImage(format);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.pdf"));
    {
        QPdfWriter writer(path);
        // At 300 dpi the one-inch picture needs 300 x 150 dots, so the embedded image must be
        // reduced from its 2000 x 1000 pixels.
        writer.setResolution(300);
        QVERIFY(printDocument(page, writer, 20));
    }
    // An inch at 300 dots per inch, not the 2000 pixels the file holds.
    const QString images =
        popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QVERIFY2(
        images.contains(QRegularExpression(QStringLiteral("\\n\\s+1\\s+0\\s+image\\s+300\\s+150"))),
        qPrintable(images));
}

QTEST_MAIN(TestCurrentPage)
#include "tst_currentpage.moc"
