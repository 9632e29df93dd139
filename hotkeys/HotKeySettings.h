#pragma once

#include "hotkeys/ShortCut.h"

#include <QString>
#include <QStringList>

namespace hl::hotkeys {

inline constexpr int kSlotCount = 3;

// What tells the three slots apart. Slots are numbered 1 to 3.
struct SlotInfo {
    const char* entry;       // in the "HotKeys" section of Main.ini
    const char* atomName;    // names the slot's registration
    const char* description; // what the hot key does, for a desktop that lists it
    ShortCut defaultCode;
    ShortCut defaultModifiers; // added by the capture field to an incomplete combination
};
const SlotInfo& slotInfo(int slot);

// The texts of the three entries of Main.ini at path; a missing or unreadable file or a missing
// entry gives the slot's default. A present entry gives its text, also when it is empty.
QStringList readHotKeyTexts(const QString& path);

// A stored text as a shortcut code: a signed 32-bit whole number, of which the low 16 bits
// count. Throws DataError naming the text when it is not a whole number.
ShortCut parseHotKeyText(const QString& text);

// Writes one slot's entry, keeping the rest of the file as it was; creates the file when it is
// missing. Throws DataError "Unable to write to" the path, and why, when the file cannot be
// written.
void writeHotKeyText(const QString& path, int slot, const QString& text);

} // namespace hl::hotkeys
