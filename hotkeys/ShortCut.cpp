/*
 * Converts the 16-bit ShortCut code into a HotKey and applies the capture fields' rules for which
 * codes they accept.
 */
#include "hotkeys/ShortCut.h"

namespace hl::hotkeys {

// Moves the three modifier bits into MOD_ flags: 0xC051 (Ctrl+Alt, key 0x51) gives key 0x51 and
// modifiers 0x3.
HotKey ShortCutToHotKey(ShortCut code) {
    HotKey hotKey;
    hotKey.key = code & kKeyMask;
    if (code & kShift)
        hotKey.modifiers |= MOD_SHIFT;
    if (code & kCtrl)
        hotKey.modifiers |= MOD_CONTROL;
    if (code & kAlt)
        hotKey.modifiers |= MOD_ALT;
    return hotKey;
}

ShortCut globalShortCut(ShortCut code) {
    return code == 0 ? code : ShortCut(code | kAlt);
}

ShortCut fieldCode(ShortCut code) {
    return globalShortCut(ShortCut((code & kModifierMask) | (code & 0xFF)));
}

// Example: Shift+A (0x2041) with defaults kCtrl|kAlt gives 0xE041, while Ctrl+A (0x4041) keeps its
// own modifiers and only gains Alt, giving 0xC041.
ShortCut normalisedCapture(ShortCut code, ShortCut defaultModifiers) {
    const ShortCut modifiers = code & kModifierMask;
    if (modifiers == 0 || modifiers == kShift)
        code |= defaultModifiers;
    return fieldCode(code);
}

} // namespace hl::hotkeys
