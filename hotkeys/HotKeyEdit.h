#pragma once

#include "hotkeys/ShortCut.h"

#include <QLineEdit>

namespace hl::hotkeys {

// A field that shows the key combination the user presses in it. It keeps 8 bits of key,
// completes a combination without modifier, or with Shift alone, with its default modifiers,
// and adds Alt to one without it (see globalShortCut).
// Backspace or Delete alone empties it (code 0); Tab moves on as in any field.
class HotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    HotKeyEdit(ShortCut defaultModifiers, QWidget* parent = nullptr);

    ShortCut hotKey() const { return code_; }
    // Shows code less the key bits above 8, with Alt added where it lacks it.
    void setHotKey(ShortCut code);

signals:
    void hotKeyChanged(ShortCut code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    ShortCut defaultModifiers_;
    ShortCut code_ = 0;
};

} // namespace hl::hotkeys
