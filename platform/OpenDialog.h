#pragma once

#include "platform/Prompts.h"

#include <QString>

namespace hl {

// The window's one open-file dialog. Its title and filter stay as they were last set, so a
// caller that sets neither shows whatever the previous caller chose.
struct OpenDialog {
    QString title;
    // Pairs of "choice shown|patterns listed", joined by '|'; patterns joined by ';'.
    QString filter;
    QString fileName;

    // Shows the dialog; false when it was cancelled or gave no file name.
    bool execute() {
        fileName = Prompts::current().openFileName(title, filter);
        return !fileName.isEmpty();
    }
};

} // namespace hl
