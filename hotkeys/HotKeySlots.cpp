/*
 * Holds the state of the three slots and registers their combinations with GlobalKeys. apply takes
 * the slot's atom as its registration id, registers the code and reports the status. Only when the
 * code differs from the applied one does apply store it in Main.ini and signal the new text. load
 * sets the applied code that apply compares with, so a loaded code applied unchanged is not
 * written back.
 */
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
    // The slot's atom name always gives the same atom, so repeated applies reuse one registration
    // id.
    state.HotKeyId = atoms_.add(QLatin1String(slotInfo(slot).atomName));
    state.code = code;
    state.sameAs = 0;
    state.status = registerSlot(slot, code);
    emit statusChanged(slot);
    // The status is refreshed even when the code is unchanged; only a change is stored.
    if (code == state.AppliedCode)
        return;
    state.AppliedCode = code;
    const QString text = QString::number(code);
    emit appliedCodeChanged(slot, text);
    // This is written after the signal, so a DataError from writing leaves the new AppliedCode and
    // the holder text in place.
    writeHotKeyText(settingsPath_, slot, text);
}

SlotStatus HotKeySlots::registerSlot(int slot, ShortCut code) {
    HotKeySlot& state = slots_.at(slot - 1);
    const quint32 id = state.HotKeyId;
    // A new combination replaces the one the slot held, so that the old one stops acting.
    keys_.unregisterKey(id);
    registered_.erase(id);
    const std::optional<KeyCombination> combination = keyCombination(ShortCutToHotKey(code));
    // A key code without a key registers nothing that can be pressed.
    if (!combination)
        return code == 0 ? SlotStatus::Off : SlotStatus::NoKey;
    // Slot 2 asking for the combination slot 1 holds gets SameAsSlot with sameAs 1, and GlobalKeys
    // is never asked.
    for (const auto& [other, held] : registered_) {
        if (held == *combination) {
            qCWarning(lcHotKeys, "%s is already hot key %d; hot key %d does not get it",
                      qPrintable(shortCutText(code)), slotForId(other), slot);
            state.sameAs = slotForId(other);
            return SlotStatus::SameAsSlot;
        }
    }
    switch (keys_.registerKey(id, QLatin1String(slotInfo(slot).atomName),
                              QLatin1String(slotInfo(slot).description), *combination)) {
    case GlobalKeys::Outcome::Done:
        // Only a successful registration enters registered_, so later slots are checked only
        // against active ones.
        registered_[id] = *combination;
        return SlotStatus::Active;
    case GlobalKeys::Outcome::HeldElsewhere:
        return SlotStatus::HeldElsewhere;
    case GlobalKeys::Outcome::NoSuchKey:
        return SlotStatus::NoSuchKey;
    }
    return SlotStatus::Off;
}

int HotKeySlots::slotForId(quint32 id) const {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Id 0 matches no slot, so 0 always gives 0.
        if (id != 0 && slots_.at(slot - 1).HotKeyId == id)
            return slot;
    }
    return 0;
}

QString HotKeySlots::statusText(int slot) const {
    const HotKeySlot& state = slots_.at(slot - 1);
    const QString combination = shortCutText(state.code);
    switch (state.status) {
    case SlotStatus::Off:
    case SlotStatus::Active:
        return QString();
    case SlotStatus::NoKey:
        return tr("The stored code names no key; this hot key is off.");
    case SlotStatus::SameAsSlot:
        return tr("%1 is already hot key %2.").arg(combination).arg(state.sameAs);
    case SlotStatus::HeldElsewhere:
        return tr("%1 is taken by another program.").arg(combination);
    case SlotStatus::NoSuchKey:
        return tr("This keyboard has no key for %1.").arg(combination);
    }
    return QString();
}

bool HotKeySlots::reachesProgram(int slot) const {
    const GlobalKeys::Kind kind = keys_.kind();
    // Active counts only on X11 or Portal; any other kind gives false even for an active slot.
    return slots_.at(slot - 1).status == SlotStatus::Active &&
           (kind == GlobalKeys::Kind::X11 || kind == GlobalKeys::Kind::Portal);
}

void HotKeySlots::withdraw() {
    for (HotKeySlot& state : slots_) {
        state.status = SlotStatus::Off;
        // Only ids still registered are unregistered, but each slot's atom reference is released
        // either way.
        if (registered_.erase(state.HotKeyId))
            keys_.unregisterKey(state.HotKeyId);
        atoms_.release(quint16(state.HotKeyId & 0xFFFF));
    }
}

} // namespace hl::hotkeys
