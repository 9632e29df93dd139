/*
 * A checkable tool button whose accessible interface reports it as checkable, with its checked and
 * pressed state. That interface offers toggle and press actions, both of which click the button.
 * The factory that supplies the interface is installed once, on the first construction. Qt asks
 * the factory by class name, and it returns null for every other class, leaving those to other
 * factories.
 */
#include "app/ToggleToolButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace hl {

namespace {

class AccessibleToggle : public QAccessibleWidget {
public:
    explicit AccessibleToggle(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // When the base gives no name, the button's text is used, for example on an icon-only
        // button that still has text set.
        if (text.isEmpty() && t == QAccessible::Name)
            text = button()->text();
        return text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        // The actions are listed only while the button is enabled. doAction likewise ignores them
        // when it is disabled.
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* accessibleToggle(const QString& className, QObject* object) {
    if (className == QLatin1String(ToggleToolButton::staticMetaObject.className()))
        return new AccessibleToggle(static_cast<ToggleToolButton*>(object));
    return nullptr;
}

} // namespace

ToggleToolButton::ToggleToolButton(QWidget* parent)
    : QToolButton(parent) {
    // A function-local static runs its initializer once, so the factory is installed on the first
    // construction only.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleToggle);
        return true;
    }();
    Q_UNUSED(accessible);
    setCheckable(true);
}

} // namespace hl
