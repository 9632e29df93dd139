/*
 * Grabs key combinations on the X11 root window through xcb and turns their presses into activated
 * signals. The constructor finds which modifier bits Alt, NumLock and ScrollLock occupy.
 * registerKey maps the keysym to a keycode, grabs it under every combination of the lock bits, and
 * keeps the grab in grabs_ by id. The native event filter matches root-window presses against
 * grabs_ with the lock bits masked out. Grabbing and ungrabbing both use lockVariants, which is
 * built from masks read once, so the two always cover the same set.
 */
#include "platform/X11Keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace hl {

namespace {

Q_LOGGING_CATEGORY(lcX11Keys, "hearthledger.hotkeys.x11")

constexpr quint32 kNumLock = 0xFF7F;
constexpr quint32 kScrollLock = 0xFF14;
constexpr quint32 kAltL = 0xFFE9;
constexpr quint32 kAltR = 0xFFEA;
constexpr quint32 kMetaL = 0xFFE7;
// The error that registerKey expects when another client already holds the combination; only other
// error codes get their own log line.
constexpr quint8 kBadAccess = 10;

// xcb hands out its replies and errors as allocated memory that the caller must free; Reply frees
// it on every return path.
struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Used only for log messages. Modifiers appear in a fixed order: ctrl and shift on keysymName "h"
// give "Ctrl+Shift+h".
QString describe(const KeyCombination& combination) {
    QString text;
    if (combination.ctrl)
        text += QStringLiteral("Ctrl+");
    if (combination.alt)
        text += QStringLiteral("Alt+");
    if (combination.shift)
        text += QStringLiteral("Shift+");
    return text + combination.keysymName;
}

} // namespace

xcb_connection_t* X11Keys::connection() {
    // Gives null when there is no GUI application, or when the application is not on the xcb
    // platform.
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

X11Keys::X11Keys(Kind kind, QObject* parent)
    : GlobalKeys(parent)
    , kind_(kind)
    , connection_(connection()) {
    // A working X11 connection is a precondition; the assert catches a missing one only in debug
    // builds.
    Q_ASSERT(connection_);
    // Takes the first screen's root window. Both the grabs and the press filter rely on this one
    // window.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Must come before any registerKey, because the masks decide both the modifiers that are
    // grabbed and the lock variants.
    readModifierMasks();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Keys::~X11Keys() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // unregisterKey erases the entry it ungrabs, so the loop runs once per grab and then ends.
    while (!grabs_.empty())
        unregisterKey(grabs_.begin()->first);
}

quint8 X11Keys::keycodeFor(quint32 keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Asks for the whole keycode range in one blocking round trip; min 8 and max 255 give 248
    // keycodes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, quint8(count)),
        nullptr));
    // X keycodes start at 8 or above, so 0 can mean "not found" here.
    if (!reply)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    // The unshifted symbol of a key first, so that '1' is not taken for a keypad key.
    for (int column = 0; column < perKeycode; ++column) {
        for (int i = 0; i < count; ++i) {
            // The reply is one row per keycode with perKeycode columns, so keycode i's symbol in a
            // given column sits at i * perKeycode + column.
            if (keysyms[i * perKeycode + column] == keysym)
                return quint8(setup->min_keycode + i);
        }
    }
    return 0;
}

void X11Keys::readModifierMasks() {
    Reply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    // Mod1 is the Alt bit when the mapping cannot be read, or when no Alt or Meta key sits on Mod1
    // to Mod5.
    altMask_ = XCB_MOD_MASK_1;
    if (!reply)
        return;
    const quint8 numLock = keycodeFor(kNumLock);
    const quint8 scrollLock = keycodeFor(kScrollLock);
    // A keysym that the keyboard lacks gives keycode 0. The zero check below keeps that 0 from
    // matching empty slots.
    const quint8 alts[] = {keycodeFor(kAltL), keycodeFor(kAltR), keycodeFor(kMetaL)};
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    bool altFound = false;
    // Modifiers 0 to 2 are Shift, Lock and Control; 3 to 7 are Mod1 to Mod5.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0)
                continue;
            // Modifier 3 gives 1 << 3 = 8, which is Mod1's bit.
            const quint16 mask = quint16(1u << modifier);
            if (keycode == numLock)
                numLockMask_ = mask;
            if (keycode == scrollLock)
                scrollLockMask_ = mask;
            // The first Mod slot that holds any Alt or Meta key decides altMask_; later matches
            // are ignored.
            if (!altFound &&
                std::find(std::begin(alts), std::end(alts), keycode) != std::end(alts)) {
                altMask_ = mask;
                altFound = true;
            }
        }
    }
}

std::vector<quint16> X11Keys::lockVariants() const {
    // Builds every subset of the lock bits that are present by doubling the list for each one.
    // CapsLock (2) plus NumLock on Mod2 (16), with no ScrollLock, gives {0, 2, 16, 18}. A zero
    // mask means that lock is unmapped and adds nothing.
    std::vector<quint16> variants{0};
    for (const quint16 lock : {quint16(XCB_MOD_MASK_LOCK), numLockMask_, scrollLockMask_}) {
        if (lock == 0)
            continue;
        // count is fixed before the loop, so only the earlier entries get the new bit.
        const std::size_t count = variants.size();
        for (std::size_t i = 0; i < count; ++i)
            variants.push_back(variants[i] | lock);
    }
    return variants;
}

GlobalKeys::Outcome X11Keys::registerKey(quint32 id, const QString& name,
                                         const QString& description,
                                         const KeyCombination& combination) {
    Q_UNUSED(name);
    Q_UNUSED(description);
    // Registering an id again first drops its old grab, so an id holds at most one grab, and a
    // failure leaves it with none.
    unregisterKey(id);
    Grab grab;
    grab.keycode = keycodeFor(combination.keysym);
    if (grab.keycode == 0) {
        qCWarning(lcX11Keys, "hot key %s: the keyboard has no such key",
                  qPrintable(describe(combination)));
        return Outcome::NoSuchKey;
    }
    if (combination.shift)
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    if (combination.ctrl)
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    if (combination.alt)
        grab.modifiers |= altMask_;

    std::vector<xcb_void_cookie_t> cookies;
    for (const quint16 variant : lockVariants()) {
        // Checked requests, so each grab's error comes back through its cookie instead of arriving
        // as an event.
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | variant,
                                               grab.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (Reply<xcb_generic_error_t> error{xcb_request_check(connection_, cookie)}) {
            refused = true;
            if (error->error_code != kBadAccess)
                qCWarning(lcX11Keys, "hot key %s: X error %d", qPrintable(describe(combination)),
                          error->error_code);
        }
    }
    if (refused) {
        // All or nothing: a combination that works only with some lock keys would puzzle.
        ungrab(grab);
        qCWarning(lcX11Keys, "hot key %s is held by another program; it does not reach this one",
                  qPrintable(describe(combination)));
        return Outcome::HeldElsewhere;
    }
    grabs_[id] = grab;
    return Outcome::Done;
}

void X11Keys::ungrab(const Grab& grab) {
    for (const quint16 variant : lockVariants())
        xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | variant);
    // xcb_ungrab_key requests are not checked, so the flush sends them out now.
    xcb_flush(connection_);
}

void X11Keys::unregisterKey(quint32 id) {
    const auto it = grabs_.find(id);
    if (it == grabs_.end())
        return;
    const Grab grab = it->second;
    grabs_.erase(it);
    ungrab(grab);
}

bool X11Keys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    Q_UNUSED(result);
    // Only xcb events are inspected; everything else passes on to Qt untouched.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client; masking it off treats
    // such presses like real ones.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Only presses reported on the root window are matched; key events for the program's own
    // windows pass on to Qt.
    if (press->event != root_)
        return false;
    // The lock bits are dropped from state. A press with Ctrl and NumLock (4 | 16) thus reduces to
    // 4 and matches a grab stored with Control alone.
    const quint16 modifiers = press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask_);
    for (const auto& [id, grab] : grabs_) {
        if (grab.keycode == press->detail && grab.modifiers == modifiers) {
            // Acted on from the event loop, not from inside the window system's event handling.
            QMetaObject::invokeMethod(
                this, [this, id = id] { emit activated(id); }, Qt::QueuedConnection);
            // true stops Qt from delivering this press any further.
            return true;
        }
    }
    return false;
}

} // namespace hl
