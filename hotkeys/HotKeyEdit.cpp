#include "hotkeys/HotKeyEdit.h"

#include "hotkeys/KeyMap.h"

#include <QKeyEvent>

namespace hl::hotkeys {

HotKeyEdit::HotKeyEdit(ShortCut defaultModifiers, QWidget* parent)
    : QLineEdit(parent)
    , defaultModifiers_(defaultModifiers) {
    // The text only ever shows the code: no pasting (also of the X selection with the middle
    // button), no dropping, no input method. Key presses still arrive.
    setReadOnly(true);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setText(shortCutText(code_));
}

void HotKeyEdit::setHotKey(ShortCut code) {
    code = fieldCode(code);
    const bool changed = code != code_;
    code_ = code;
    setText(shortCutText(code_));
    if (changed)
        emit hotKeyChanged(code_);
}

bool HotKeyEdit::event(QEvent* event) {
    // Combinations the window uses as shortcuts are captured here, not run.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && !modifiers) {
        setHotKey(0);
        return;
    }
    const ShortCut code = shortCutFromQt(event->keyCombination());
    // Modifiers alone and keys without a code wait for a key that has one.
    if (code != 0)
        setHotKey(normalisedCapture(code, defaultModifiers_));
    event->accept();
}

void HotKeyEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

} // namespace hl::hotkeys
