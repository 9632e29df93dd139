#pragma once

#include "app/ToolPanel.h"

#include <QFrame>
#include <QIcon>

class QHBoxLayout;
class QToolButton;

namespace hl {

// A tool bar of the tool panel: rows of buttons with an optional caption centred under them.
// Disabling the box makes every control on it unusable. A screen reader hears it as a tool bar
// named by its caption, or by spokenName where it has none.
class ToolBarBox : public QFrame {
    Q_OBJECT
public:
    ToolBarBox(const QString& objectName, const QString& caption, const QString& spokenName,
               int rows, QWidget* parent);

    QToolButton* addButton(const QString& objectName, const QString& hint, const QString& glyph,
                           int row = 0, bool checkable = false);
    void addWidget(QWidget* widget, int row = 0);
    // A separator line or a blank button that only spaces the controls out: it takes no focus
    // and a screen reader does not see it.
    QWidget* addSpacer(const QString& objectName, ToolKind kind, int width, int row = 0);
    static bool isSpacer(const QWidget* widget);

private:
    QList<QHBoxLayout*> rows_;
};

} // namespace hl
