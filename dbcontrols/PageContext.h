#pragma once

#include "dbcontrols/Navigator.h"
#include "platform/Prompts.h"

#include <QString>

#include <functional>

namespace hl {

class DataSource;
class DBNavigator;
struct OpenDialog;

// What a tab's page gets from the main window, instead of looking the window's widgets up:
// its data source and navigator, the window's one open-file dialog, the prompts, and the path
// of the window's temporary file (deleted when the window closes).
struct PageContext {
    DataSource* source = nullptr;
    DBNavigator* navigator = nullptr;
    OpenDialog* openDialog = nullptr;
    QString* tempFileName = nullptr;
    // The window's handler of the navigator's buttons, for a page that acts as if one was
    // pressed.
    std::function<void(navigator::Button)> navigatorClick;
    // Asked at each prompt, so that prompts installed later are the ones used.
    Prompts& (*prompts)() = &Prompts::current;
};

} // namespace hl
