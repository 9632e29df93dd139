/*
 * Chooses the GlobalKeys back end from the Qt platform name and the session type.
 */
#include "platform/GlobalKeys.h"

#include "platform/NoGlobalKeys.h"
#include "platform/PortalKeys.h"
#include "platform/X11Keys.h"

#include <QGuiApplication>

namespace hl {

std::unique_ptr<GlobalKeys> GlobalKeys::create() {
    const QString platform = QGuiApplication::platformName();
    // Under XWayland, X11 grabs see only the keys typed into X11 windows.
    const bool wayland = platform == QLatin1String("wayland") ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    // The portal is tried only on a Wayland session running the wayland or xcb platform. Otherwise
    // the X11 back end is used whenever an X11 connection exists, marked XWayland on a Wayland
    // session.
    if (wayland && (platform == QLatin1String("wayland") || platform == QLatin1String("xcb")) &&
        PortalKeys::offered())
        return std::make_unique<PortalKeys>();
    if (X11Keys::connection())
        return std::make_unique<X11Keys>(wayland ? Kind::XWayland : Kind::X11);
    return std::make_unique<NoGlobalKeys>();
}

} // namespace hl
