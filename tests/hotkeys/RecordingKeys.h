#pragma once

#include "platform/GlobalKeys.h"

#include <map>

namespace hl::test {

// Global keys that only record what is registered under which identifier; presses are
// reported with press().
class RecordingKeys final : public GlobalKeys {
public:
    explicit RecordingKeys(Kind kind = Kind::X11)
        : kind_(kind) {}
    Kind kind() const override { return kind_; }
    void registerKey(quint32 id, const QString&, const QString&,
                     const KeyCombination& combination) override {
        registered[id] = combination;
    }
    void unregisterKey(quint32 id) override { registered.erase(id); }
    void press(quint32 id) { emit activated(id); }

    std::map<quint32, KeyCombination> registered;

private:
    Kind kind_;
};

} // namespace hl::test
