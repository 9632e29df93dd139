#pragma once

#include "app/Unit1.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QTemporaryDir>

#include <memory>

namespace hl::test {

// The main window of a test: started over a fresh copy of the supplied database, with
// scripted prompts, offline, its lock and animation copy in a runtime folder of the test's
// own. A test class holds one and starts it in init().
class MainWindowFixture {
public:
    MainWindowFixture();

    // A fresh home and prompts, and the window started and shown.
    void start();
    // A new window over the same home and prompts, as after the program was run again.
    void restart();
    void stop();
    // The window active, on the Diary tab, opened with the initial password.
    void unlockDiary();

    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScopedPrompts> prompts;
    std::unique_ptr<TfrmMain> window;

private:
    QTemporaryDir runtime_;
};

} // namespace hl::test
