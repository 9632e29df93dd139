#pragma once

#include <QToolButton>

namespace hl {

// A checkable tool button that runs a command when clicked (Bold, an alignment). What a screen
// reader's "activate" does (the accessible Toggle or Press action) is a click, as with the
// mouse, so the command runs; a plain tool button would only flip its pressed state there.
class ToggleToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToggleToolButton(QWidget* parent = nullptr);
};

} // namespace hl
