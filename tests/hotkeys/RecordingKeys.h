#pragma once

#include "platform/GlobalKeys.h"

#include <map>
#include <set>

namespace hl::test {

// Global keys that only record what is registered under which identifier; presses are
// reported with press(). Keysyms in heldElsewhere are refused as another program's.
class RecordingKeys final : public GlobalKeys {
public:
    explicit RecordingKeys(Kind kind = Kind::X11)
        : kind_(kind) {}
    Kind kind() const override { return kind_; }
    Outcome registerKey(quint32 id, const QString&, const QString&,
                        const KeyCombination& combination) override {
        registered.erase(id);
        if (heldElsewhere.count(combination.keysym))
            return Outcome::HeldElsewhere;
        registered[id] = combination;
        return Outcome::Done;
    }
    void unregisterKey(quint32 id) override { registered.erase(id); }
    void press(quint32 id) { emit activated(id); }

    std::map<quint32, KeyCombination> registered;
    std::set<quint32> heldElsewhere;

private:
    Kind kind_;
};

} // namespace hl::test
