/*
 * Holds the fixed description of each slot and moves hot-key texts between the HotKeys section of
 * Main.ini and shortcut codes. Reading falls back to each slot's default code. Writing loads the
 * whole file first, sets one entry and saves. Any failure to load or save becomes a DataError
 * naming the path.
 */
#include "hotkeys/HotKeySettings.h"

#include "store/DataError.h"
#include "store/IniFile.h"

namespace hl::hotkeys {

namespace {

const QString kSection = QStringLiteral("HotKeys");
// The longest entry text the settings reader gives back.
constexpr qsizetype kMaxEntryLength = 2047;

// Each default is Ctrl+Alt plus a letter, and Ctrl+Alt is also what a capture field adds to an
// incomplete combination.
constexpr SlotInfo kSlots[kSlotCount] = {
    {"Key1", "MyHotKey_1", "Start the screen saver", kCtrl | kAlt | 'S', kCtrl | kAlt},
    {"Key2", "MyHotKey_2", "Bring back Hearthledger", kCtrl | kAlt | 'O', kCtrl | kAlt},
    {"Key3", "MyHotKey_3", "Hide Hearthledger", kCtrl | kAlt | 'H', kCtrl | kAlt},
};

} // namespace

const SlotInfo& slotInfo(int slot) {
    Q_ASSERT(slot >= 1 && slot <= kSlotCount);
    return kSlots[slot - 1];
}

QStringList readHotKeyTexts(const QString& path) {
    IniFile ini(path);
    const bool loaded = ini.load();
    QStringList texts;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotInfo& info = slotInfo(slot);
        const QString fallback = QString::number(info.defaultCode);
        // An entry longer than kMaxEntryLength is cut to that length.
        texts.append(
            loaded ? ini.value(kSection, QLatin1String(info.entry), fallback).left(kMaxEntryLength)
                   : fallback);
    }
    return texts;
}

ShortCut parseHotKeyText(const QString& text) {
    bool ok = false;
    // Parsed in base 10, so a text such as "0x10" fails, as does any value outside the signed
    // 32-bit range.
    const qint32 value = text.toInt(&ok, 10);
    if (!ok)
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // Only the low 16 bits are kept: -1 becomes 0xFFFF and 65537 becomes 1.
    return ShortCut(quint32(value) & 0xFFFF);
}

void writeHotKeyText(const QString& path, int slot, const QString& text) {
    IniFile ini(path);
    const auto unable = [&path](const QString& reason) {
        return DataError(QStringLiteral("Unable to write to %1. %2").arg(path, reason));
    };
    // A file that cannot be read cannot be written without losing what it holds.
    if (!ini.load())
        throw unable(ini.errorString());
    ini.setValue(kSection, QLatin1String(slotInfo(slot).entry), text);
    try {
        ini.save();
    } catch (const FileError& e) {
        throw unable(e.reason());
    }
}

} // namespace hl::hotkeys
