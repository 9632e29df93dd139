/*
 * Two accessibility checks for widget tests. unnamedControls walks every descendant of a root and
 * keeps buttons, line edits, spin boxes, combo boxes, scroll areas and tab bars. It drops those
 * hidden, in popups, built into another control or accepted by skip. It reports each remaining
 * control whose accessible name is empty or matches an internal-looking pattern. accessibleText
 * walks the accessible tree from a root and joins every text it exposes, one per line.
 */
#include "tests/support/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>

namespace hl::test {

QStringList unnamedControls(const QWidget& root, const std::function<bool(const QWidget&)>& skip) {
    // A name counts as internal when it starts with "qt_", is a capitalised word ending in digits
    // ("AdvToolBar1"), or starts with lower-case letters followed by a capital ("btnFind"). The
    // last branch isn't anchored at the end, so it matches any name of that start.
    static const QRegularExpression internal(
        QStringLiteral("^(qt_|[A-Z][A-Za-z]+[0-9]+$|[a-z]+[A-Z])"));
    QStringList unnamed;
    for (QWidget* control : root.findChildren<QWidget*>()) {
        const bool reached =
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QAbstractScrollArea*>(control) || qobject_cast<QTabBar*>(control);
        // A parent that is a combo box, spin box or scroll area, or a grandparent that is a scroll
        // area, marks a part that its owner names, such as an edit line or scroll bars. Popup
        // windows are drop-down lists.
        const QWidget* parent = control->parentWidget();
        if (!reached || control->isHidden() || control->window()->windowType() == Qt::Popup ||
            qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent) ||
            qobject_cast<const QAbstractScrollArea*>(parent) ||
            (parent && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) ||
            (skip && skip(*control)))
            continue;
        // On Linux Qt gives a pick list's current entry as its name; its own name is the one
        // set on it.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        // A control with no accessible interface gets an empty name and is reported.
        const QString name = qobject_cast<QComboBox*>(control) ? control->accessibleName()
                             : face                            ? face->text(QAccessible::Name)
                                                               : QString();
        if (name.trimmed().isEmpty() || internal.match(name).hasMatch())
            unnamed.append(QStringLiteral("%1 (%2): \"%3\"")
                               .arg(control->objectName(),
                                    QString::fromLatin1(control->metaObject()->className()), name));
    }
    return unnamed;
}

namespace {

// Recursion stops below depth 64, so a very deep tree can't exhaust the stack. Each node adds four
// entries even when they are empty, so the joined text may hold blank lines.
void collectAccessibleText(QAccessibleInterface* node, QStringList& out, int depth) {
    if (!node || depth > 64)
        return;
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
        out.append(node->text(kind));
    if (QAccessibleTextInterface* text = node->textInterface())
        out.append(text->text(0, text->characterCount()));
    for (int i = 0; i < node->childCount(); ++i)
        collectAccessibleText(node->child(i), out, depth + 1);
}

} // namespace

QString accessibleText(QWidget* root) {
    QStringList out;
    collectAccessibleText(QAccessible::queryAccessibleInterface(root), out, 0);
    return out.join(QLatin1Char('\n'));
}

} // namespace hl::test
