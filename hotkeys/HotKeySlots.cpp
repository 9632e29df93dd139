#include "hotkeys/HotKeySlots.h"

#include "hotkeys/KeyMap.h"

#include <QLoggingCategory>

namespace hl::hotkeys {

namespace {
Q_LOGGING_CATEGORY(lcHotKeys, "hearthledger.hotkeys")
}

HotKeySlots::HotKeySlots(GlobalKeys& keys, QString settingsPath, QObject* parent)
    : QObject(parent)
    , keys_(keys)
    , settingsPath_(std::move(settingsPath)) {}

QStringList HotKeySlots::readSettings() const {
    return readHotKeyTexts(settingsPath_);
}

ShortCut HotKeySlots::load(int slot, const QString& text) {
    const ShortCut code = parseHotKeyText(text);
    slots_.at(slot - 1).AppliedCode = code;
    return code;
}

void HotKeySlots::apply(int slot, ShortCut code) {
    HotKeySlot& state = slots_.at(slot - 1);
    state.HotKeyId = atoms_.add(QLatin1String(slotInfo(slot).atomName));
    registerSlot(slot, code);
    if (code == state.AppliedCode)
        return;
    state.AppliedCode = code;
    const QString text = QString::number(code);
    emit appliedCodeChanged(slot, text);
    writeHotKeyText(settingsPath_, slot, text);
}

void HotKeySlots::registerSlot(int slot, ShortCut code) {
    const quint32 id = slots_.at(slot - 1).HotKeyId;
    // A new combination replaces the one the slot held, so that the old one stops acting.
    keys_.unregisterKey(id);
    registered_.erase(id);
    const std::optional<KeyCombination> combination = keyCombination(ShortCutToHotKey(code));
    // A key code without a key registers nothing that can be pressed.
    if (!combination)
        return;
    for (const auto& [other, held] : registered_) {
        if (held == *combination) {
            qCWarning(lcHotKeys, "%s is already hot key %d; hot key %d does not get it",
                      qPrintable(shortCutText(code)), slotForId(other), slot);
            return;
        }
    }
    registered_[id] = *combination;
    keys_.registerKey(id, QLatin1String(slotInfo(slot).atomName),
                      QLatin1String(slotInfo(slot).description), *combination);
}

int HotKeySlots::slotForId(quint32 id) const {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (id != 0 && slots_.at(slot - 1).HotKeyId == id)
            return slot;
    }
    return 0;
}

void HotKeySlots::withdraw() {
    for (HotKeySlot& state : slots_) {
        if (registered_.erase(state.HotKeyId))
            keys_.unregisterKey(state.HotKeyId);
        atoms_.release(quint16(state.HotKeyId & 0xFFFF));
    }
}

} // namespace hl::hotkeys
