#include "tests/support/MainWindowFixture.h"

#include "tests/support/KnownConnection.h"

#include <QFile>
#include <QTest>

namespace hl::test {

MainWindowFixture::MainWindowFixture() {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void MainWindowFixture::start() {
    home = std::make_unique<TestHome>();
    prompts = std::make_unique<ScopedPrompts>();
    restart();
}

void MainWindowFixture::restart() {
    window.reset();
    window = std::make_unique<TfrmMain>();
    window->connectionProbe = knownConnection(false);
    QVERIFY(window->FormCreate());
    window->show();
    window->FormActivate();
}

void MainWindowFixture::stop() {
    window.reset();
    prompts.reset();
    home.reset();
}

} // namespace hl::test
