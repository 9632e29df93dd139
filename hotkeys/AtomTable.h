#pragma once

#include <QString>

#include <map>

namespace hl::hotkeys {

// Names turned into 16-bit numbers that stay the same for as long as a name is referenced:
// adding a name again gives the same number and one more reference; the number is freed when
// its last reference is released. Names match without regard to letter case.
class AtomTable {
public:
    // Numbers of named atoms start here, above any key or small number they could be mixed with.
    static constexpr quint16 kFirstAtom = 0xC000;

    // The name's atom with one more reference; 0 when the table is full.
    quint16 add(const QString& name);
    // Releases one reference; an atom not in the table is ignored.
    void release(quint16 atom);
    int references(quint16 atom) const;
    // The atom of a name, 0 when the name has none.
    quint16 find(const QString& name) const;

private:
    struct Entry {
        QString name;
        int references = 0;
    };
    std::map<quint16, Entry> atoms_;
};

} // namespace hl::hotkeys
