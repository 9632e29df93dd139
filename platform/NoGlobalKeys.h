#pragma once

#include "platform/GlobalKeys.h"

namespace hl {

// Where the window system offers no way to reach keys pressed in other applications: nothing
// is registered and nothing is ever reported. Tests derive recording doubles from it.
class NoGlobalKeys : public GlobalKeys {
public:
    using GlobalKeys::GlobalKeys;
    Kind kind() const override { return Kind::None; }
    Outcome registerKey(quint32, const QString&, const QString&, const KeyCombination&) override {
        return Outcome::Done;
    }
    void unregisterKey(quint32) override {}
};

} // namespace hl
