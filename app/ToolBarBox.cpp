/*
 * Builds the tool-bar boxes: a frame holding a column of horizontal rows, each row keeping its
 * controls between two stretches, with an optional small caption under the rows. addButton and
 * addSpacer create the child widgets and hand them to addWidget, which places them in the chosen
 * row. Spacers carry a marker property that isSpacer reads. The accessibility factory, installed
 * when the first box is built, uses that marker to show each box to a screen reader as a tool bar
 * whose children leave the spacers out.
 */
#include "app/ToolBarBox.h"

#include "app/ToggleToolButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl {

namespace {

// Name of the dynamic property that marks a spacer; addSpacer sets it and isSpacer reads it.
constexpr char kSpacer[] = "hlSpacer";

// A tool bar whose children are its controls, without the pieces that only space them out.
class AccessibleToolBar : public QAccessibleWidget {
public:
    explicit AccessibleToolBar(QWidget* bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    // childCount, child and indexOfChild each rebuild the list from the widget's children, so
    // their indexes always agree and include controls added later.
    int childCount() const override { return int(controls().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = controls();
        // An index outside the list gives no interface.
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A null child gives -1, and so does one whose object is not a widget or is a spacer,
        // since it is not in the list.
        return child ? int(controls().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> controls() const {
        QList<QWidget*> list;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            // The cast drops non-widget children such as the layouts; top-level windows and marked
            // spacers are left out too.
            if (control && !control->isWindow() && !ToolBarBox::isSpacer(control))
                list.append(control);
        }
        return list;
    }
};

// Only a ToolBarBox widget gets the custom interface; returning nullptr leaves every other object
// to Qt's other factories and default interfaces.
QAccessibleInterface* accessibleToolBar(const QString& className, QObject* object) {
    if (className == QLatin1String(ToolBarBox::staticMetaObject.className()) &&
        object->isWidgetType())
        return new AccessibleToolBar(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ToolBarBox::ToolBarBox(const QString& objectName, const QString& caption, const QString& spokenName,
                       int rows, QWidget* parent)
    : QFrame(parent) {
    // A function-local static is initialised only once, so the factory is installed on the first
    // box built and then serves every box.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleToolBar);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(objectName);
    setAccessibleName(spokenName.isEmpty() ? caption : spokenName);
    setFrameShape(QFrame::StyledPanel);
    // The bars without a caption are as wide as their buttons, so that they fit the window.
    const int gap = caption.isEmpty() ? 0 : 1;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2 * gap, gap, 2 * gap, gap);
    column->setSpacing(1);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(gap);
        // Two empty stretches: addWidget inserts before the last one, so the controls stay centred
        // between them.
        row->addStretch();
        row->addStretch();
        column->addLayout(row);
        rows_.append(row);
    }
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignHCenter);
        QFont font = label->font();
        font.setPixelSize(10);
        label->setFont(font);
        column->addWidget(label);
    }
    // The last stretch keeps the rows and the caption at the top of the box.
    column->addStretch();
}

QToolButton* ToolBarBox::addButton(const QString& objectName, const QString& hint,
                                   const QString& glyph, int row, bool checkable) {
    // checkable only chooses the ToggleToolButton class here.
    auto* button = checkable ? new ToggleToolButton(this) : new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setText(glyph);
    button->setAutoRaise(true);
    // buildToolBars may widen this afterwards for an entry with its own width.
    button->setFixedSize(22, 20);
    addWidget(button, row);
    return button;
}

QWidget* ToolBarBox::addSpacer(const QString& objectName, ToolKind kind, int width, int row) {
    QWidget* spacer = nullptr;
    if (kind == ToolKind::Separator) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        spacer = line;
    } else {
        auto* blank = new QToolButton(this);
        blank->setAutoRaise(true);
        spacer = blank;
    }
    spacer->setObjectName(objectName);
    spacer->setProperty(kSpacer, true);
    // No focus, so Tab moves past spacers to the next real control.
    spacer->setFocusPolicy(Qt::NoFocus);
    spacer->setFixedSize(width, 20);
    addWidget(spacer, row);
    return spacer;
}

bool ToolBarBox::isSpacer(const QWidget* widget) {
    return widget->property(kSpacer).toBool();
}

void ToolBarBox::addWidget(QWidget* widget, int row) {
    // row must be below the row count given to the constructor. In an empty row count() is 2, so
    // the widget goes to index 1, between the stretches; the next goes to 2, after it, so widgets
    // keep their order of addition.
    QHBoxLayout* layout = rows_.at(row);
    // Between the two stretches, so each row stays centred.
    layout->insertWidget(layout->count() - 1, widget);
}

} // namespace hl
