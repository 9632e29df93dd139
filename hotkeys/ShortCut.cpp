#include "hotkeys/ShortCut.h"

namespace hl::hotkeys {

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

ShortCut fieldCode(ShortCut code) {
    return ShortCut((code & kModifierMask) | (code & 0xFF));
}

ShortCut normalisedCapture(ShortCut code, ShortCut defaultModifiers) {
    code = fieldCode(code);
    const ShortCut modifiers = code & kModifierMask;
    if (modifiers == 0 || modifiers == kShift)
        code |= defaultModifiers;
    return code;
}

} // namespace hl::hotkeys
