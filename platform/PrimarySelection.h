#pragma once

namespace hl::primary_selection {

// The X11 primary selection, which every program on the display can read at any moment, not
// only when the user pastes. Gives it up when this program holds it, as when what it holds
// has just been locked away; does nothing where the platform has no such selection.
void release();

} // namespace hl::primary_selection
