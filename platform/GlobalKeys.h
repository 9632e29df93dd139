#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace hl {

// A key combination as the window system names it: an X keysym and its name, with modifiers.
struct KeyCombination {
    quint32 keysym = 0;
    QString keysymName;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// Key combinations that reach the program whichever application has the keyboard focus. A
// combination is registered under an identifier, and its press is reported with it.
class GlobalKeys : public QObject {
    Q_OBJECT
public:
    // None: nothing reaches the program. XWayland: X11 grabs on a Wayland desktop without the
    // portal, which see only the keys typed into X11 windows.
    enum class Kind { None, X11, XWayland, Portal };

    // What came of a registration. Done where the combination is handed to a desktop that
    // binds it later.
    enum class Outcome { Done, HeldElsewhere, NoSuchKey };

    using QObject::QObject;

    virtual Kind kind() const = 0;
    // Registers combination under id, replacing what id held. HeldElsewhere: another program
    // holds the combination; NoSuchKey: the keyboard has no key for it. Either way id holds
    // nothing.
    virtual Outcome registerKey(quint32 id, const QString& name, const QString& description,
                                const KeyCombination& combination) = 0;
    virtual void unregisterKey(quint32 id) = 0;

    // The grabs of the window system the program runs on: X11 grabs on an X11 session, the
    // desktop portal on a Wayland session that offers it, X11 grabs through XWayland on one
    // that does not, otherwise none.
    static std::unique_ptr<GlobalKeys> create();

signals:
    void activated(quint32 id);
};

} // namespace hl
