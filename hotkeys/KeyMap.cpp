/*
 * Translates keys between three namings: Qt key codes from key presses, the virtual-key codes
 * inside a ShortCut, and X keysyms with their names for the window system. Letters, digits and
 * function keys are computed from ranges. Every other key is looked up in kNamedKeys, and shifted
 * punctuation that Qt reports under its own key is sent back to its unshifted key through
 * kAliases. shortCutFromQt goes from a key press to a code, shortCutText from a code to display
 * text, and keyCombination turns a HotKey into what GlobalKeys grabs.
 */
#include "hotkeys/KeyMap.h"

#include <QKeySequence>

namespace hl::hotkeys {

namespace {

// One key under all its names. keysymName is null in the Key values built from ranges, where
// keysymName() derives the name instead; keypad marks keys Qt reports with KeypadModifier, whose
// Qt key repeats a main-keyboard key.
struct Key {
    quint16 vk;
    quint32 keysym;
    const char* keysymName;
    int qtKey;
    bool keypad;
};

// Searched linearly and the first match wins. The keypad entries share Qt keys with digit and
// punctuation keys (KP_5 and '5' are both Qt::Key_5), so any lookup by Qt key must filter on
// keypad.
constexpr Key kNamedKeys[] = {
    {0x08, 0xFF08, "BackSpace", Qt::Key_Backspace, false},
    {0x09, 0xFF09, "Tab", Qt::Key_Tab, false},
    {0x0D, 0xFF0D, "Return", Qt::Key_Return, false},
    {0x13, 0xFF13, "Pause", Qt::Key_Pause, false},
    {0x1B, 0xFF1B, "Escape", Qt::Key_Escape, false},
    {0x20, 0x0020, "space", Qt::Key_Space, false},
    {0x21, 0xFF55, "Prior", Qt::Key_PageUp, false},
    {0x22, 0xFF56, "Next", Qt::Key_PageDown, false},
    {0x23, 0xFF57, "End", Qt::Key_End, false},
    {0x24, 0xFF50, "Home", Qt::Key_Home, false},
    {0x25, 0xFF51, "Left", Qt::Key_Left, false},
    {0x26, 0xFF52, "Up", Qt::Key_Up, false},
    {0x27, 0xFF53, "Right", Qt::Key_Right, false},
    {0x28, 0xFF54, "Down", Qt::Key_Down, false},
    {0x2C, 0xFF61, "Print", Qt::Key_Print, false},
    {0x2D, 0xFF63, "Insert", Qt::Key_Insert, false},
    {0x2E, 0xFFFF, "Delete", Qt::Key_Delete, false},
    {0x5D, 0xFF67, "Menu", Qt::Key_Menu, false},
    {0x60, 0xFFB0, "KP_0", Qt::Key_0, true},
    {0x61, 0xFFB1, "KP_1", Qt::Key_1, true},
    {0x62, 0xFFB2, "KP_2", Qt::Key_2, true},
    {0x63, 0xFFB3, "KP_3", Qt::Key_3, true},
    {0x64, 0xFFB4, "KP_4", Qt::Key_4, true},
    {0x65, 0xFFB5, "KP_5", Qt::Key_5, true},
    {0x66, 0xFFB6, "KP_6", Qt::Key_6, true},
    {0x67, 0xFFB7, "KP_7", Qt::Key_7, true},
    {0x68, 0xFFB8, "KP_8", Qt::Key_8, true},
    {0x69, 0xFFB9, "KP_9", Qt::Key_9, true},
    {0x6A, 0xFFAA, "KP_Multiply", Qt::Key_Asterisk, true},
    {0x6B, 0xFFAB, "KP_Add", Qt::Key_Plus, true},
    {0x6C, 0xFFAC, "KP_Separator", Qt::Key_Comma, true},
    {0x6D, 0xFFAD, "KP_Subtract", Qt::Key_Minus, true},
    {0x6E, 0xFFAE, "KP_Decimal", Qt::Key_Period, true},
    {0x6F, 0xFFAF, "KP_Divide", Qt::Key_Slash, true},
    {0xBA, 0x003B, "semicolon", Qt::Key_Semicolon, false},
    {0xBB, 0x003D, "equal", Qt::Key_Equal, false},
    {0xBC, 0x002C, "comma", Qt::Key_Comma, false},
    {0xBD, 0x002D, "minus", Qt::Key_Minus, false},
    {0xBE, 0x002E, "period", Qt::Key_Period, false},
    {0xBF, 0x002F, "slash", Qt::Key_Slash, false},
    {0xC0, 0x0060, "grave", Qt::Key_QuoteLeft, false},
    {0xDB, 0x005B, "bracketleft", Qt::Key_BracketLeft, false},
    {0xDC, 0x005C, "backslash", Qt::Key_Backslash, false},
    {0xDD, 0x005D, "bracketright", Qt::Key_BracketRight, false},
    {0xDE, 0x0027, "apostrophe", Qt::Key_Apostrophe, false},
    {0xE2, 0x003C, "less", Qt::Key_Less, false},
};

// Keys Qt reports under another name: shifted characters of the US layout, and keys that are
// one key to the window system.
constexpr std::pair<int, quint16> kAliases[] = {
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Backtab, 0x09},    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},         {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},   {Qt::Key_ParenLeft, '9'},   {Qt::Key_ParenRight, '0'},
    {Qt::Key_Colon, 0xBA},     {Qt::Key_Plus, 0xBB},       {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Greater, 0xBE},   {Qt::Key_Question, 0xBF},   {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Bar, 0xDC},        {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_QuoteDbl, 0xDE},
};

// Letters, digits and function keys follow ranges; the rest comes from the table.
std::optional<Key> keyForVirtualKey(quint16 vk) {
    // Example: 'Q' (0x51) gives keysym 'q' (0x71) and Qt::Key_Q; the keysym is the lowercase
    // letter.
    if (vk >= 'A' && vk <= 'Z')
        return Key{vk, quint32(vk - 'A' + 'a'), nullptr, Qt::Key_A + (vk - 'A'), false};
    if (vk >= '0' && vk <= '9')
        return Key{vk, vk, nullptr, Qt::Key_0 + (vk - '0'), false};
    // The 24 function keys: 0x74 gives keysym 0xFFBE + 4 and Qt::Key_F5.
    if (vk >= 0x70 && vk <= 0x87)
        return Key{vk, quint32(0xFFBE + vk - 0x70), nullptr, Qt::Key_F1 + (vk - 0x70), false};
    for (const Key& key : kNamedKeys) {
        if (key.vk == vk)
            return key;
    }
    return std::nullopt;
}

// The window-system name is the table's name, else "F1" to "F24" for function keys, else the
// keysym as one character, which for the computed letters and digits is the character itself ("q",
// "5").
QString keysymName(const Key& key) {
    if (key.keysymName)
        return QString::fromLatin1(key.keysymName);
    if (key.vk >= 0x70 && key.vk <= 0x87)
        return QStringLiteral("F%1").arg(key.vk - 0x70 + 1);
    return QString(QChar(char16_t(key.keysym)));
}

} // namespace

// Keypad keys are tried first only when the press carried KeypadModifier, and a keypad key missing
// from the table falls through to the main-keyboard search. Example: Qt::Key_Asterisk with keypad
// gives 0x6A; without it no non-keypad entry matches, so kAliases gives '8'.
quint16 virtualKeyForQtKey(int qtKey, bool keypad) {
    if (keypad) {
        for (const Key& key : kNamedKeys) {
            if (key.keypad && key.qtKey == qtKey)
                return key.vk;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint16('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint16('0' + (qtKey - Qt::Key_0));
    // F1 to F24, the same 24 codes that keyForVirtualKey accepts.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint16(0x70 + (qtKey - Qt::Key_F1));
    for (const Key& key : kNamedKeys) {
        if (!key.keypad && key.qtKey == qtKey)
            return key.vk;
    }
    // Aliases come last, so a key's own entry wins: Qt::Key_Plus finds no non-keypad entry and
    // becomes 0xBB, the table's "equal" key.
    for (const auto& [alias, vk] : kAliases) {
        if (alias == qtKey)
            return vk;
    }
    return 0;
}

// Only Shift, Ctrl and Alt are kept; other modifiers such as Meta are dropped, and KeypadModifier
// only steers the key lookup. Example: Shift+'?' gives vk 0xBF and code 0x20BF.
ShortCut shortCutFromQt(QKeyCombination combination) {
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const quint16 vk =
        virtualKeyForQtKey(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
    // Modifiers alone or an unknown key give no code at all, rather than a code with modifiers and
    // key 0.
    if (vk == 0)
        return 0;
    ShortCut code = vk;
    if (modifiers.testFlag(Qt::ShiftModifier))
        code |= kShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        code |= kCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        code |= kAlt;
    return code;
}

// hotKey.key can hold up to 13 bits; any value outside keyForVirtualKey's ranges and table gives
// nothing.
std::optional<KeyCombination> keyCombination(HotKey hotKey) {
    const std::optional<Key> key = keyForVirtualKey(hotKey.key);
    if (!key)
        return std::nullopt;
    KeyCombination combination;
    combination.keysym = key->keysym;
    combination.keysymName = keysymName(*key);
    // Each flag is tested on its own, so other bits in modifiers are ignored.
    combination.shift = hotKey.modifiers & MOD_SHIFT;
    combination.ctrl = hotKey.modifiers & MOD_CONTROL;
    combination.alt = hotKey.modifiers & MOD_ALT;
    return combination;
}

// For known keys, the text is Qt's native rendering of the combination, so Qt decides the
// separators and the order of the modifiers.
QString shortCutText(ShortCut code) {
    if (code == 0)
        return QStringLiteral("None");
    Qt::KeyboardModifiers modifiers;
    if (code & kShift)
        modifiers |= Qt::ShiftModifier;
    if (code & kCtrl)
        modifiers |= Qt::ControlModifier;
    if (code & kAlt)
        modifiers |= Qt::AltModifier;
    const quint16 vk = code & kKeyMask;
    const std::optional<Key> key = keyForVirtualKey(vk);
    if (!key) {
        // A code no capture field produces, read from Main.ini: the key named by its number.
        QString text;
        // A fixed order of Ctrl, Alt, Shift: code 0x8100 (Alt, key 0x100) reads "Alt+Key 256".
        if (code & kCtrl)
            text += QStringLiteral("Ctrl+");
        if (code & kAlt)
            text += QStringLiteral("Alt+");
        if (code & kShift)
            text += QStringLiteral("Shift+");
        return text + QStringLiteral("Key %1").arg(vk);
    }
    // The code holds only the virtual key, so the keypad flag is restored from the table;
    // otherwise KP_5 would render as the plain digit key.
    if (key->keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key->qtKey)))
        .toString(QKeySequence::NativeText);
}

} // namespace hl::hotkeys
