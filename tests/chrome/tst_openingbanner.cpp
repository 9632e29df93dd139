/*
 * Checks the opening banner in four parts: the animation resource is copied byte for byte to a
 * private runtime folder, a copy that cannot be written raises a FileError, the banner plays that
 * copy, and broken files or clicks are handled. Each test works in its own QTemporaryDir, so no
 * files are shared between tests. The playback tests call writeAnimationCopy before load, because
 * load reads a file on disk and not the embedded resource.
 */
#include "chrome/OpeningBanner.h"
#include "store/DataError.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QTest>

using namespace hl;

namespace {

// Reads the embedded animation. If the resource cannot be opened the result is an empty array, so
// a comparison fails instead of the test crashing.
QByteArray resourceBytes() {
    QFile file(QString::fromLatin1(kAnimationResource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a file on disk. A missing file gives an empty array, which copyIsByteExact catches with
// its isEmpty check before comparing.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QVERIFY or QCOMPARE failing here returns only from this helper. The failure is still recorded
// and the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Grabbed widgets and movie frames can differ in pixel format, so both sides are converted to
// RGB32 before pixels are compared.
QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestOpeningBanner : public QObject {
    Q_OBJECT
private slots:
    void copyLivesInThePrivateRuntimeFolder() {
        QTemporaryDir runtime;
        // Owner-only permissions mimic a real runtime folder. The later mask check then tests the
        // hearthledger subfolder that animationCopyPath creates, not this one.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString path = animationCopyPath();
        // The variable is restored before any comparison, because a failing QCOMPARE returns from
        // the slot and would leave it pointing at a folder that no longer exists.
        qputenv("XDG_RUNTIME_DIR", previous);

        QCOMPARE(path, runtime.path() + QStringLiteral("/hearthledger/Hearthledger.gif"));
        // The mask 0x0077 covers every group and other permission bit, so a result of 0 means the
        // folder is readable and writable by its owner alone.
        QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, 0);
        QVERIFY(QFileInfo(path).dir().exists());
    }

    // The second row leaves a 4 MiB file of 'x' in the way, so the copy must replace a longer file
    // without keeping its tail. The third row needs two missing folders created.
    void copyIsByteExact_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("previous");
        QTest::newRow("new file") << "Hearthledger.gif" << QByteArray();
        QTest::newRow("longer old copy replaced")
            << "Hearthledger.gif" << QByteArray(4 * 1024 * 1024, 'x');
        QTest::newRow("missing folders created") << "a/b/Hearthledger.gif" << QByteArray();
    }
    void copyIsByteExact() {
        QFETCH(QString, relative);
        QFETCH(QByteArray, previous);
        QTemporaryDir dir;
        const QString path = dir.filePath(relative);
        if (!previous.isEmpty())
            writeFile(path, previous);

        writeAnimationCopy(path);

        // The expected bytes come from the source tree through HL_SOURCE_DIR. The test therefore
        // checks both that the embedded resource matches its source file and that the copy matches
        // it.
        const QByteArray expected = fileBytes(qEnvironmentVariable("HL_SOURCE_DIR") +
                                              QStringLiteral("/chrome/resources/Hearthledger.gif"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(resourceBytes(), expected);
        QCOMPARE(fileBytes(path), expected);
        // Only the copy itself is left: no temporary file of the atomic write.
        QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files), QStringList{"Hearthledger.gif"});
    }

    void unwritableCopyThrows_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("obstacle");
        // Root ignores permissions, so the obstacles are files and folders in the way.
        QTest::newRow("folder is a file") << "runtime/Hearthledger.gif"
                                          << "runtime";
        QTest::newRow("parent folder is a file") << "a/runtime/Hearthledger.gif"
                                                 << "a";
        // The trailing slash makes the test create a folder at the copy's own path. cleanPath then
        // strips the slash, so the path names that folder.
        QTest::newRow("copy is a folder") << "Hearthledger.gif/" << QString();
    }
    void unwritableCopyThrows() {
        QFETCH(QString, relative);
        QFETCH(QString, obstacle);
        QTemporaryDir dir;
        if (obstacle.isEmpty())
            QVERIFY(QDir(dir.path()).mkdir(relative));
        else
            writeFile(dir.filePath(obstacle), "not a folder");
        // The cleaned path is the text the error message is expected to contain.
        const QString path = QDir::cleanPath(dir.filePath(relative));

        // QFAIL is reached only when no exception is thrown. Exception types other than FileError
        // leave the slot and fail the test.
        try {
            writeAnimationCopy(path);
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        }
        // A file in the way of the copy must come through unchanged, keeping its original bytes.
        if (!obstacle.isEmpty())
            QCOMPARE(fileBytes(dir.filePath(obstacle)), QByteArray("not a folder"));
    }

    void animationPlaysAtItsOwnSizeFromTheCorner() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hearthledger.gif"));
        writeAnimationCopy(path);
        QWidget window;
        // The 460 x 190 banner inside this window is smaller than the 480 x 192 frame checked
        // below, so any scaling or centring would change the grabbed pixels.
        window.resize(784, 572);
        auto* banner = new OpeningBanner(&window);
        banner->setGeometry(100, 150, 460, 190);
        window.show();
        // Waiting for exposure ensures the later grab renders real content.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        banner->load(path);

        QCOMPARE(banner->objectName(), QStringLiteral("Panel40"));
        QCOMPARE(banner->imScreen->objectName(), QStringLiteral("imScreen"));
        QCOMPARE(banner->imScreen->accessibleName(), QStringLiteral("Opening animation"));
        QCOMPARE(banner->imScreen->geometry(), banner->rect());
        QCOMPARE(banner->imScreen->movie(), banner->movie());
        QCOMPARE(banner->movie()->state(), QMovie::Running);
        QCOMPARE(banner->movie()->frameCount(), 38);
        // A loop count of -1 means QMovie repeats the animation forever.
        QCOMPARE(banner->movie()->loopCount(), -1);
        const QImage frame = banner->movie()->currentImage();
        QCOMPARE(frame.size(), QSize(480, 192));
        // Neither scaled nor centred: the panel shows the frame's top-left 460 x 190 pixels.
        QCOMPARE(rgb(banner->imScreen->grab().toImage()), rgb(frame.copy(0, 0, 460, 190)));
    }

    // Reads the resource directly, frame by frame, adding one delay per frame read. 37 frames of
    // 100 ms followed by one of 200 ms gives the 38 frames that frameCount reports in the playback
    // test.
    void frameTiming() {
        QImageReader reader(QString::fromLatin1(kAnimationResource));
        QList<int> delays;
        while (reader.canRead()) {
            reader.read();
            delays.append(reader.nextImageDelay());
        }
        QList<int> expected(37, 100);
        expected.append(200);
        QCOMPARE(delays, expected);
    }

    void brokenFileLeavesAnEmptyBanner_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("text") << QByteArray("not a picture") << true;
        // The first 800 bytes of the real GIF keep a valid header but cut off the frames. This row
        // is evaluated when the data is built, so an unreadable resource would make it the same as
        // the empty row.
        QTest::newRow("damaged after the header") << resourceBytes().left(800) << true;
    }
    void brokenFileLeavesAnEmptyBanner() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hearthledger.gif"));
        if (exists)
            writeFile(path, content);
        QWidget window;
        window.resize(784, 572);
        auto* banner = new OpeningBanner(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // After the failed load no movie or pixmap is left on the label, yet a left click still
        // hides the banner, so a broken animation never leaves a panel that cannot be dismissed.
        QVERIFY_THROWS_EXCEPTION(DataError, banner->load(path));

        QVERIFY(banner->imScreen->movie() == nullptr);
        QVERIFY(banner->imScreen->pixmap().isNull());
        QTest::mouseClick(banner->imScreen, Qt::LeftButton);
        QVERIFY(banner->isHidden());
    }

    // A failed load after a good one clears the label's movie. The banner's movie object still
    // exists, since it is dereferenced below, but it must be stopped.
    void brokenLoadAfterAGoodOneEmptiesTheBanner() {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("Hearthledger.gif"));
        const QString bad = dir.filePath(QStringLiteral("bad.gif"));
        writeAnimationCopy(good);
        writeFile(bad, "not a picture");
        OpeningBanner banner;
        banner.load(good);

        QVERIFY_THROWS_EXCEPTION(DataError, banner.load(bad));

        QVERIFY(banner.imScreen->movie() == nullptr);
        QCOMPARE(banner.movie()->state(), QMovie::NotRunning);
    }

    // Left clicks hide the banner whether they land on the image or on the panel itself. A right
    // click leaves the banner shown.
    void click_data() {
        QTest::addColumn<bool>("onImage");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("image, left") << true << Qt::LeftButton << true;
        QTest::newRow("panel, left") << false << Qt::LeftButton << true;
        QTest::newRow("image, right") << true << Qt::RightButton << false;
    }
    void click() {
        QFETCH(bool, onImage);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, hidden);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hearthledger.gif"));
        writeAnimationCopy(path);
        QWidget window;
        window.resize(784, 572);
        auto* banner = new OpeningBanner(&window);
        banner->load(path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The cast gives the two branches of the conditional operator a common pointer type. QTest
        // sends the click straight to the chosen widget, even where the image covers the panel.
        QWidget* target = onImage ? static_cast<QWidget*>(banner->imScreen) : banner;
        QTest::mouseClick(target, button);

        QCOMPARE(banner->isHidden(), hidden);
        // Only the banner hides; its parent window stays shown.
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestOpeningBanner)
#include "tst_openingbanner.moc"
