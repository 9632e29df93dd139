/*
 * Decides reachability without blocking the caller. A ConnectionProbe supplies the desktop's
 * verdict or a host look-up, and testConnection turns either into one deferred call of done. A
 * shared Wait record makes the first of the answer and the time limit win, and a guard object
 * owned by context drops everything once context is deleted.
 */
#include "platform/Connectivity.h"

#include <QHostInfo>
#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace hl {

ConnectionProbe ConnectionProbe::system() {
    ConnectionProbe probe;
    // Unknown reachability, or no backend at all, means no verdict, which sends testConnection on
    // to the look-up.
    probe.desktop = []() -> std::optional<bool> {
        if (!QNetworkInformation::loadDefaultBackend())
            return std::nullopt;
        const auto* info = QNetworkInformation::instance();
        if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
            return std::nullopt;
        return info->reachability() == QNetworkInformation::Reachability::Online;
    };
    probe.lookUp = [](const QString& host, QObject* context, std::function<void(bool)> found) {
        QHostInfo::lookupHost(host, context, [found = std::move(found)](const QHostInfo& info) {
            // Counts as found only with no error and at least one address.
            found(info.error() == QHostInfo::NoError && !info.addresses().isEmpty());
        });
    };
    return probe;
}

void testConnection(const QString& host, QObject* context, std::function<void(bool)> done,
                    const ConnectionProbe& probe, std::chrono::milliseconds limit) {
    // A probe without a desktop part goes straight to the look-up.
    if (const std::optional<bool> known = probe.desktop ? probe.desktop() : std::nullopt) {
        // Still called later, as the look-up's answer would be, so callers see one order.
        QTimer::singleShot(0, context, [done = std::move(done), online = *known] { done(online); });
        return;
    }
    // The first of the answer and the time limit ends the wait; whatever comes later is dropped.
    struct Wait {
        std::function<void(bool)> done;
        bool answered = false;
    };
    auto state = std::make_shared<Wait>(Wait{std::move(done)});
    // A child of context, so it dies with context; as the context of the timer and the look-up,
    // and in the check below, it silences both after that. It is deleted once answered, which also
    // cancels the pending timer.
    QPointer<QObject> guard = new QObject(context);
    auto answer = [state, guard](bool online) {
        if (std::exchange(state->answered, true))
            return;
        if (guard)
            guard->deleteLater();
        state->done(online);
    };
    QTimer::singleShot(limit, guard, [answer] { answer(false); });
    probe.lookUp(host, guard, [guard, answer](bool found) {
        // Checked here too, because a replacement lookUp need not honour its context.
        if (guard)
            answer(found);
    });
}

} // namespace hl
