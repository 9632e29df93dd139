#pragma once

#include "hotkeys/AtomTable.h"
#include "hotkeys/HotKeySettings.h"
#include "platform/GlobalKeys.h"

#include <QObject>

#include <array>
#include <map>

namespace hl::hotkeys {

// What became of a slot's combination when it was last applied.
enum class SlotStatus {
    Off,           // no combination (code 0), or not applied yet
    Active,        // registered
    NoKey,         // the code names no key
    SameAsSlot,    // another slot holds the combination
    HeldElsewhere, // another program holds it
    NoSuchKey,     // the keyboard has no key for it
};

// The run-time state of one slot.
struct HotKeySlot {
    // The code last loaded from or stored to Main.ini; applying writes only when it changes.
    ShortCut AppliedCode = 0;
    // The slot's atom, under which its combination is registered and its presses arrive.
    quint32 HotKeyId = 0;
    SlotStatus status = SlotStatus::Off;
    // The code last applied, and for SameAsSlot the slot that holds it.
    ShortCut code = 0;
    int sameAs = 0;
};

// The three hot-key slots: loading from Main.ini, applying (registering and storing), telling
// which slot a press belongs to, and withdrawal. No window: the setup group puts it behind its
// controls.
class HotKeySlots : public QObject {
    Q_OBJECT
public:
    HotKeySlots(GlobalKeys& keys, QString settingsPath, QObject* parent = nullptr);

    // The stored texts of slots 1 to 3, defaults where Main.ini has none.
    QStringList readSettings() const;
    // Takes a stored text as the slot's applied code and gives the code. Throws DataError when
    // the text is not a whole number.
    ShortCut load(int slot, const QString& text);
    // Registers the slot's combination and, when code differs from the applied one, stores it:
    // appliedCodeChanged is emitted, then Main.ini is written (DataError when that fails; the
    // code counts as applied all the same).
    void apply(int slot, ShortCut code);
    // The slot a press with this identifier belongs to; 0 for none.
    int slotForId(quint32 id) const;
    // Why the slot's combination does not act, for the user; empty when it does or is off.
    QString statusText(int slot) const;
    // Whether a press of the slot's combination reaches the program whichever application has
    // the keyboard.
    bool reachesProgram(int slot) const;
    // Ends the three registrations and releases one reference of each slot's atom.
    void withdraw();

    const HotKeySlot& slot(int slot) const { return slots_.at(slot - 1); }
    const AtomTable& atoms() const { return atoms_; }
    GlobalKeys& keys() const { return keys_; }
    const QString& settingsPath() const { return settingsPath_; }

signals:
    void appliedCodeChanged(int slot, const QString& text);
    // Emitted each time the slot is applied.
    void statusChanged(int slot);

private:
    SlotStatus registerSlot(int slot, ShortCut code);

    GlobalKeys& keys_;
    QString settingsPath_;
    AtomTable atoms_;
    std::array<HotKeySlot, kSlotCount> slots_{};
    // What each identifier holds, so that a combination is held by one identifier only.
    std::map<quint32, KeyCombination> registered_;
};

} // namespace hl::hotkeys
