#pragma once

namespace hl {

// Starts the screen saver: through the desktop's org.freedesktop.ScreenSaver service where the
// session bus offers one, otherwise by asking the X server to activate its own. Does nothing
// where neither is there.
void startScreenSaver();

} // namespace hl
