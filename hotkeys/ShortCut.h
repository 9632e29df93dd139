#pragma once

#include <QtGlobal>

namespace hl::hotkeys {

// A key combination as one 16-bit code, the form stored in Main.ini and held by the capture
// fields: a Windows virtual-key code in bits 0 to 12 and the modifiers above it.
using ShortCut = quint16;

inline constexpr ShortCut kKeyMask = 0x1FFF;
inline constexpr ShortCut kShift = 0x2000;
inline constexpr ShortCut kCtrl = 0x4000;
inline constexpr ShortCut kAlt = 0x8000;
inline constexpr ShortCut kModifierMask = kShift | kCtrl | kAlt;

// The modifier flags of a registered hot key. Their order differs from the code's: Shift is the
// lowest modifier bit of a code but the highest of these flags.
inline constexpr quint32 MOD_ALT = 0x0001;
inline constexpr quint32 MOD_CONTROL = 0x0002;
inline constexpr quint32 MOD_SHIFT = 0x0004;

struct HotKey {
    quint16 key = 0;
    quint32 modifiers = 0;
    friend bool operator==(const HotKey&, const HotKey&) = default;
};

HotKey ShortCutToHotKey(ShortCut code);

// A global hot key always holds Alt: Ctrl, Shift or no modifier alone are every program's
// editing and typing keys, which a grab would take away from all of them. Alt is added to a
// code without it; 0 (no hot key) stays 0. (A code has no bit for the Super key.)
ShortCut globalShortCut(ShortCut code);

// What a capture field makes of a code put into it: only 8 bits of key are kept, and it is
// made a global hot key.
ShortCut fieldCode(ShortCut code);

// What a capture field makes of a combination the user presses: one without a modifier, or
// with Shift alone, gets the field's default modifiers added; then as fieldCode.
ShortCut normalisedCapture(ShortCut code, ShortCut defaultModifiers);

} // namespace hl::hotkeys
