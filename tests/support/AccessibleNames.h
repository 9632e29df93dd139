#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace hl::test {

// The controls under root that a user can reach but a screen reader would announce with no
// name, or with the program's internal one (such as "AdvToolBar1" or "btnFind"), each as
// "objectName (class): "name"". Controls never shown, drop-down lists and the parts that a
// control names itself (a pick list's line, a view's scroll bars) are left out, and so is
// whatever skip accepts.
QStringList unnamedControls(const QWidget& root,
                            const std::function<bool(const QWidget&)>& skip = {});

// Everything the window under root tells assistive tools, hidden objects included: every
// name, value, description and help text and every text, one per line.
QString accessibleText(QWidget* root);

} // namespace hl::test
