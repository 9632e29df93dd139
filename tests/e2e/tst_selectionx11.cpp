// What other programs on the display read of the diary's selections, on a real X server. Run by
// xsession.py, which starts the server; xclip reads the selections as any other program would.

#include "app/Unit1.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "store/DataSet.h"
#include "tests/support/MainWindowFixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextCursor>
#include <QtTest>

using namespace hl;

namespace {

struct Read {
    bool ok = false;
    QByteArray out;
};

// xclip's answer for one selection. The program serves the selection from its event loop, so
// the loop runs while xclip waits for it.
Read xclip(const QString& selection, const QString& target = {}) {
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"), selection};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    QProcess process;
    process.start(QStringLiteral("xclip"), arguments);
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(20);
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAllStandardOutput()};
}

} // namespace

class TestSelectionX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void primarySelectionIsPlainTextAndGoesWithTheLock();
    void copiedTextStaysOnTheClipboard();

private:
    TfrmMain& w() { return *f_.window; }
    DBRichEdit& editor() { return *w().diaryPage->DBRichEdit1; }
    // The diary unlocked on a page reading "Private words here", the first two words selected
    // with Shift+Right as a user selects them.
    void selectWords();

    hl::test::MainWindowFixture f_;
};

void TestSelectionX11::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run through xsession.py)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is not installed (scripts/install-deps.sh test)");
}

void TestSelectionX11::init() {
    f_.start();
}

void TestSelectionX11::cleanup() {
    f_.stop();
}

void TestSelectionX11::selectWords() {
    f_.unlockDiary();
    editor().selectAll();
    QTest::keyClicks(&editor(), QStringLiteral("Private words here"));
    editor().moveCursor(QTextCursor::Start);
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(&editor(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(editor().textCursor().selectedText(), QStringLiteral("Private words"));
}

void TestSelectionX11::primarySelectionIsPlainTextAndGoesWithTheLock() {
    selectWords();
    QTRY_VERIFY(QGuiApplication::clipboard()->ownsSelection());
    const Read targets = xclip(QStringLiteral("primary"), QStringLiteral("TARGETS"));
    QVERIFY(targets.ok);
    QVERIFY2(!targets.out.contains("rtf"), targets.out.constData());
    QVERIFY2(!targets.out.contains("image"), targets.out.constData());
    QCOMPARE(xclip(QStringLiteral("primary")).out, QByteArray("Private words"));
    QVERIFY(xclip(QStringLiteral("primary"), QStringLiteral("text/rtf")).out.isEmpty());

    w().PageControl1->setCurrentIndex(0);
    QVERIFY(w().diaryPage->isLocked());
    QVERIFY(!QGuiApplication::clipboard()->ownsSelection());
    QVERIFY(!xclip(QStringLiteral("primary")).out.contains("Private"));
}

void TestSelectionX11::copiedTextStaysOnTheClipboard() {
    selectWords();
    editor().copy();
    QVERIFY(xclip(QStringLiteral("clipboard"), QStringLiteral("TARGETS")).out.contains("text/rtf"));
    // An explicit copy is the user's to keep: locking leaves the clipboard alone.
    w().PageControl1->setCurrentIndex(0);
    QCOMPARE(xclip(QStringLiteral("clipboard")).out, QByteArray("Private words"));
}

QTEST_MAIN(TestSelectionX11)
#include "tst_selectionx11.moc"
