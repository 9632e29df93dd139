#pragma once

#include "platform/GlobalKeys.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <map>

namespace hl {

// Global keys through the desktop portal's GlobalShortcuts interface, for Wayland sessions,
// where X11 grabs do not reach other applications. The combinations are bound in one portal
// session with each one's combination as the preferred trigger; the desktop may let the user
// choose another. A change binds them all anew in a new session.
class PortalKeys final : public GlobalKeys {
    Q_OBJECT
public:
    explicit PortalKeys(QObject* parent = nullptr);
    ~PortalKeys() override;

    // Whether the session bus has a portal with the GlobalShortcuts interface.
    static bool offered();
    // A combination as the portal's trigger text ("CTRL+ALT+h").
    static QString trigger(const KeyCombination& combination);

    Kind kind() const override { return Kind::Portal; }
    Outcome registerKey(quint32 id, const QString& name, const QString& description,
                        const KeyCombination& combination) override;
    void unregisterKey(quint32 id) override;

private slots:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    // Activated(session, shortcut id, timestamp, options).
    void shortcutActivated(const QDBusMessage& message);

private:
    struct Shortcut {
        QString name;
        QString description;
        QString trigger;
    };
    void scheduleBind();
    void bind();
    void closeSession();
    // Calls a portal method that answers through a request object, whose Response signal goes
    // to slot.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 const char* slot);

    std::map<quint32, Shortcut> shortcuts_;
    QString session_;
    QString pendingRequest_;
    bool bindScheduled_ = false;
    int tokens_ = 0;
};

} // namespace hl
