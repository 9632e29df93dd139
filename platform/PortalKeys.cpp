/*
 * Hands global key combinations to the desktop's GlobalShortcuts portal over the session D-Bus.
 * registerKey and unregisterKey only edit shortcuts_ and schedule one bind for the next event-loop
 * turn. bind closes any session and asks for a new one, then sessionCreated binds every held
 * shortcut in it; each step's answer arrives as a Response signal on a request object that
 * request() listens to. Presses come back as Activated signals, matched to an id by session and
 * shortcut name. The desktop binds later, so registration reports Done and refusals are only
 * logged.
 */
#include "platform/PortalKeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <QTimer>

namespace {

// One entry of a BindShortcuts call: the shortcut's id and its properties.
struct PortalShortcut {
    // The portal's shortcut id, which is the name given to registerKey.
    QString id;
    QVariantMap properties;
};

// Marshals as a D-Bus struct of a string and a property map, the element type of the BindShortcuts
// list; the reader below mirrors it.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Declared outside hl because the type lives in the file's top-level anonymous namespace.
Q_DECLARE_METATYPE(PortalShortcut)

namespace hl {

namespace {

Q_LOGGING_CATEGORY(lcPortalKeys, "hearthledger.hotkeys.portal")

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr int kProbeTimeoutMs = 3000;

QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

} // namespace

PortalKeys::PortalKeys(QObject* parent)
    : GlobalKeys(parent) {
    // Registered before any call marshals a QList<PortalShortcut>.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Listens for Activated from every session; shortcutActivated drops the ones from other
    // sessions.
    bus().connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(shortcutActivated(QDBusMessage)));
}

PortalKeys::~PortalKeys() {
    closeSession();
}

// Reading the interface's version property succeeds only when the portal offers GlobalShortcuts.
// This blocks for up to three seconds.
bool PortalKeys::offered() {
    if (!bus().isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    return bus().call(get, QDBus::Block, kProbeTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Builds the preferred trigger in the order Ctrl, Alt, Shift: Ctrl+Alt with the keysym name "q"
// gives "CTRL+ALT+q".
QString PortalKeys::trigger(const KeyCombination& combination) {
    QString text;
    if (combination.ctrl)
        text += QStringLiteral("CTRL+");
    if (combination.alt)
        text += QStringLiteral("ALT+");
    if (combination.shift)
        text += QStringLiteral("SHIFT+");
    return text + combination.keysymName;
}

GlobalKeys::Outcome PortalKeys::registerKey(quint32 id, const QString& name,
                                            const QString& description,
                                            const KeyCombination& combination) {
    // Replaces any entry with the same id; the whole set is bound again, not just this one.
    shortcuts_[id] = Shortcut{name, description, trigger(combination)};
    scheduleBind();
    return Outcome::Done;
}

void PortalKeys::unregisterKey(quint32 id) {
    // An unknown id changes nothing and causes no rebind.
    if (shortcuts_.erase(id))
        scheduleBind();
}

// Start-up registers three combinations in a row: they are bound together, once.
void PortalKeys::scheduleBind() {
    // Several changes made before the event loop runs collapse into one bind.
    if (bindScheduled_)
        return;
    bindScheduled_ = true;
    QTimer::singleShot(0, this, &PortalKeys::bind);
}

void PortalKeys::bind() {
    // Cleared first, so a change made while this bind is under way schedules another bind.
    bindScheduled_ = false;
    // The old session, and every earlier binding with it, goes before a new one is asked for; with
    // nothing held, no new session is made.
    closeSession();
    if (shortcuts_.empty())
        return;
    QVariantMap options;
    // tokens_ is shared with the request tokens, so each token in the process is distinct.
    options.insert(QStringLiteral("session_handle_token"),
                   QStringLiteral("hearthledger%1").arg(++tokens_));
    request(QStringLiteral("CreateSession"), {}, options, SLOT(sessionCreated(uint, QVariantMap)));
}

void PortalKeys::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                         const char* slot) {
    // The answer comes as a signal on a request object whose path follows from our bus name
    // and a token; listening starts before the call so that no answer is missed.
    const QString token = QStringLiteral("hearthledger%1").arg(++tokens_);
    // The unique bus name without its leading colon and with dots turned into underscores: ":1.42"
    // gives "1_42".
    QString sender = bus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    // Only the latest request is followed: a Response to an earlier request that is still pending
    // no longer reaches its slot.
    if (!pendingRequest_.isEmpty())
        bus().disconnect(kService, pendingRequest_, kRequestInterface, QStringLiteral("Response"),
                         this, nullptr);
    pendingRequest_ = path;
    bus().connect(kService, path, kRequestInterface, QStringLiteral("Response"), this, slot);

    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // The options map always travels as the last argument.
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    // Only errors of the call itself are logged here; its result comes through the Response
    // signal.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [method](auto* finished) {
        if (finished->isError())
            qCWarning(lcPortalKeys, "%s: %s", qPrintable(method),
                      qPrintable(finished->error().message()));
        finished->deleteLater();
    });
}

void PortalKeys::sessionCreated(uint response, const QVariantMap& results) {
    // A nonzero response means the desktop refused; no session is kept, and nothing is bound until
    // the next change.
    if (response != 0) {
        qCWarning(lcPortalKeys, "the desktop refused a global shortcuts session (%u)", response);
        return;
    }
    session_ = results.value(QStringLiteral("session_handle")).toString();
    QList<PortalShortcut> shortcuts;
    // Entries go in ascending id order, since that is how std::map iterates.
    for (const auto& [id, shortcut] : shortcuts_) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), shortcut.description);
        properties.insert(QStringLiteral("preferred_trigger"), shortcut.trigger);
        shortcuts.append(PortalShortcut{shortcut.name, properties});
    }
    // The arguments are the session handle, the shortcuts and an empty parent-window string,
    // followed by the options that request appends.
    request(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
        {}, SLOT(shortcutsBound(uint, QVariantMap)));
}

void PortalKeys::shortcutsBound(uint response, const QVariantMap& results) {
    Q_UNUSED(results);
    if (response != 0)
        qCWarning(lcPortalKeys, "the desktop did not bind the hot keys (%u)", response);
}

void PortalKeys::shortcutActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    // The first argument is the session handle and the second the shortcut id.
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    const QString shortcut = arguments.at(1).toString();
    // Presses from a closed or foreign session are ignored.
    if (session != session_)
        return;
    for (const auto& [id, bound] : shortcuts_) {
        // The first id whose name matches is the one reported.
        if (bound.name == shortcut) {
            emit activated(id);
            return;
        }
    }
}

void PortalKeys::closeSession() {
    if (session_.isEmpty())
        return;
    // Sent without waiting for a reply. Clearing session_ makes later presses from that session
    // fail the check in shortcutActivated.
    bus().send(QDBusMessage::createMethodCall(kService, session_,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    session_.clear();
}

} // namespace hl
