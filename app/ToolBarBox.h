#pragma once

#include <QFrame>
#include <QIcon>

class QHBoxLayout;
class QToolButton;

namespace hl {

// A tool bar of the tool panel: rows of buttons with an optional caption centred under them.
// Disabling the box makes every control on it unusable.
class ToolBarBox : public QFrame {
    Q_OBJECT
public:
    ToolBarBox(const QString& objectName, const QString& caption, int rows, QWidget* parent);

    QToolButton* addButton(const QString& objectName, const QString& hint, const QString& glyph,
                           int row = 0, bool checkable = false);
    void addWidget(QWidget* widget, int row = 0);

private:
    QList<QHBoxLayout*> rows_;
};

} // namespace hl
