#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace hl {

// How the connection test learns its answer; tests replace both parts.
struct ConnectionProbe {
    // The desktop's own answer, when it has one.
    std::function<std::optional<bool>()> desktop;
    // Starts a look-up of host and calls found with whether it was found; may never call it.
    std::function<void(const QString& host, QObject* context, std::function<void(bool)> found)>
        lookUp;

    // The desktop's network information, else a host look-up through the system's resolver.
    static ConnectionProbe system();
};

// Whether the computer can reach the internet, without blocking the caller: done(online) is
// called once, on context's thread and never after context is gone. The desktop's answer
// comes at once; otherwise a look-up of host decides, and a look-up that has not answered
// within limit counts as offline.
void testConnection(const QString& host, QObject* context, std::function<void(bool)> done,
                    const ConnectionProbe& probe = ConnectionProbe::system(),
                    std::chrono::milliseconds limit = std::chrono::seconds(1));

} // namespace hl
