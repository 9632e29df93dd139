/*
 * Activates the screen saver by sending SetActive(true) to the session bus's
 * org.freedesktop.ScreenSaver service. It falls back to forcing the X server's own screen saver
 * through the application's xcb connection, either when the service is absent or when the
 * asynchronous call returns an error.
 */
#include "platform/ScreenSaver.h"

#include "platform/X11Keys.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <xcb/xcb.h>

namespace hl {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");

void forceX11ScreenSaver() {
    // Null off X11, so there the fallback does nothing.
    if (xcb_connection_t* connection = X11Keys::connection()) {
        xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_ACTIVE);
        xcb_flush(connection);
    }
}

} // namespace

void startScreenSaver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) {
        forceX11ScreenSaver();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       kService, QStringLiteral("SetActive"));
    call << true;
    // Not waited for: a desktop that is slow to answer must not freeze the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // Runs later from the event loop, once the reply or the error arrives. The watcher is deleted
    // in either case.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](auto* finished) {
        if (finished->isError())
            forceX11ScreenSaver();
        finished->deleteLater();
    });
}

} // namespace hl
