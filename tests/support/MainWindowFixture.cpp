/*
 * Builds and tears down the main window for tests. start makes the home and the scripted prompts
 * before the window, so the window is created over them. stop destroys in the reverse order:
 * window, prompts, home. restart replaces only the window.
 */
#include "tests/support/MainWindowFixture.h"

#include "diary/page/DiaryPage.h"
#include "tests/support/KnownConnection.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace hl::test {

MainWindowFixture::MainWindowFixture() {
    // XDG_RUNTIME_DIR is set in the constructor, before any window exists, so the window's runtime
    // files go to this fixture's own temporary folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void MainWindowFixture::start() {
    home = std::make_unique<TestHome>();
    prompts = std::make_unique<ScopedPrompts>();
    restart();
}

void MainWindowFixture::restart() {
    // The old window is destroyed before the new one is built, so two windows never exist at once.
    window.reset();
    window = std::make_unique<TfrmMain>();
    // The probe is set before FormCreate, so startup already treats the program as offline.
    window->connectionProbe = knownConnection(false);
    QVERIFY(window->FormCreate());
    window->show();
    window->FormActivate();
}

// The QVERIFYs here return only from this function, so a caller goes on after a failure unless it
// checks QTest::currentTestFailed.
void MainWindowFixture::unlockDiary() {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->PageControl1->setCurrentIndex(TfrmMain::Diary);
    window->txtPassword->setText(QStringLiteral("7351928046"));
    QTest::keyClick(window->txtPassword, Qt::Key_Return);
    QVERIFY(!window->diaryPage->isLocked());
}

void MainWindowFixture::stop() {
    window.reset();
    prompts.reset();
    home.reset();
}

} // namespace hl::test
