#pragma once

#include "platform/Connectivity.h"

#include <optional>

namespace hl::test {

// A connection test answered at once, as by a desktop that knows whether it is online.
inline ConnectionProbe knownConnection(bool online) {
    ConnectionProbe probe;
    probe.desktop = [online] { return std::optional<bool>(online); };
    return probe;
}

} // namespace hl::test
