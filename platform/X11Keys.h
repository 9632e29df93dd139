#pragma once

#include "platform/GlobalKeys.h"

#include <QAbstractNativeEventFilter>

#include <map>
#include <vector>

struct xcb_connection_t;

namespace hl {

// Global keys on an X11 display: a grab on the root window per combination, repeated for each
// state of NumLock, CapsLock and ScrollLock, and a native event filter that reports their
// presses.
class X11Keys final : public GlobalKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Needs the application's X11 connection (see connection()). kind tells whether the X
    // server is the desktop's own (X11) or XWayland.
    explicit X11Keys(Kind kind = Kind::X11, QObject* parent = nullptr);
    ~X11Keys() override;

    // The application's X11 connection; null on other platforms (offscreen, Wayland).
    static xcb_connection_t* connection();

    Kind kind() const override { return kind_; }
    Outcome registerKey(quint32 id, const QString& name, const QString& description,
                        const KeyCombination& combination) override;
    void unregisterKey(quint32 id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;
    };
    void readModifierMasks();
    quint8 keycodeFor(quint32 keysym) const;
    std::vector<quint16> lockVariants() const;
    void ungrab(const Grab& grab);

    Kind kind_;
    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    quint16 altMask_ = 0;
    quint16 numLockMask_ = 0;
    quint16 scrollLockMask_ = 0;
    std::map<quint32, Grab> grabs_;
};

} // namespace hl
