#pragma once

#include <functional>

namespace hl {

// Runs what a user's click or keystroke asked for. An error must not escape into Qt's event
// loop: it is shown in the standard error box instead, and the rest of the action is skipped.
void runUserAction(const std::function<void()>& action);

} // namespace hl
