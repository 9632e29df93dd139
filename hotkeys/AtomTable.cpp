/*
 * Atoms are held in a map ordered by number, all from kFirstAtom up; find compares every name
 * without regard to case, and add either gives a found atom one more reference or takes the lowest
 * free number.
 */
#include "hotkeys/AtomTable.h"

namespace hl::hotkeys {

quint16 AtomTable::find(const QString& name) const {
    for (const auto& [atom, entry] : atoms_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return atom;
    }
    return 0;
}

quint16 AtomTable::add(const QString& name) {
    if (const quint16 atom = find(name)) {
        ++atoms_[atom].references;
        return atom;
    }
    // Walks the numbers in order from kFirstAtom and stops at the first gap: with 0xC000 and
    // 0xC001 taken, free ends at 0xC002. It is 32 bits wide so that a full table can reach 0x10000
    // and be refused.
    quint32 free = kFirstAtom;
    for (const auto& [atom, entry] : atoms_) {
        if (atom != free)
            break;
        ++free;
    }
    if (free > 0xFFFF)
        return 0;
    atoms_[quint16(free)] = Entry{name, 1};
    return quint16(free);
}

void AtomTable::release(quint16 atom) {
    const auto it = atoms_.find(atom);
    if (it != atoms_.end() && --it->second.references == 0)
        atoms_.erase(it);
}

int AtomTable::references(quint16 atom) const {
    const auto it = atoms_.find(atom);
    return it == atoms_.end() ? 0 : it->second.references;
}

} // namespace hl::hotkeys
