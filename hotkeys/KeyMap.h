#pragma once

#include "hotkeys/ShortCut.h"
#include "platform/GlobalKeys.h"

#include <QKeyCombination>
#include <QString>

#include <optional>

namespace hl::hotkeys {

// Every key a capture field can produce (letters, digits, F1 to F24, navigation and editing
// keys, the keypad and the punctuation of a US layout) under its three names: the Windows
// virtual-key code stored in a shortcut code, the X keysym the window system grabs, and the
// Qt key a key press reports.

// The virtual key of a pressed key; 0 when the key has none (modifiers alone, unknown keys).
// Shifted punctuation (Qt reports '?' for Shift+'/') maps to its key.
quint16 virtualKeyForQtKey(int qtKey, bool keypad);

// The shortcut code of a key press; 0 when the key has no virtual key.
ShortCut shortCutFromQt(QKeyCombination combination);

// The combination a hot key stands for on the window system; nothing for a key code without
// a key (0, or codes no capture field produces).
std::optional<KeyCombination> keyCombination(HotKey hotKey);

// The combination as the user reads it ("Ctrl+Alt+O"); "None" for code 0.
QString shortCutText(ShortCut code);

} // namespace hl::hotkeys
