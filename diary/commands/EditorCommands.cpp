/*
 * Creates one QAction per command row, across every group. rows_ and ActionList1 are filled in the
 * same order, so index i of one matches index i of the other, and updateStates relies on this. A
 * triggered action runs its row by name. run picks the target editor: the focused registered
 * editor, else defaultEditor. It skips text-changing rows on a read-only editor, then refreshes
 * the checked states. On each focus change the object follows the new target's caret and format
 * signals, so checkable actions track the caret.
 */
#include "diary/commands/EditorCommands.h"

#include "dbcontrols/UserAction.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QApplication>

namespace hl {

EditorCommands::EditorCommands(QWidget* window, StyleTable& styles, QObject* parent)
    : QObject(parent)
    , window_(window)
    , styles_(styles) {
    // The group order fixes the order of rows_ and so of the actions.
    for (const auto& group :
         {fileCommandRows(), editCommandRows(), searchCommandRows(), textCommandRows(),
          paragraphCommandRows(), insertCommandRows(), documentCommandRows(), tableCommandRows()})
        rows_.append(group);
    for (const EditorCommandRow& row : rows_) {
        auto* action = new QAction(row.caption, this);
        action->setObjectName(row.name);
        action->setProperty("category", row.category);
        action->setShortcut(row.shortcut);
        // Only while an editor that holds the actions has the focus.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setCheckable(row.isOn != nullptr);
        if (!row.status.isEmpty())
            action->setStatusTip(row.status);
        // The lambda captures the name, not the row, and looks the row up again each time it runs.
        connect(action, &QAction::triggered, this,
                [this, name = row.name] { runUserAction([&] { run(name); }); });
        ActionList1.append(action);
    }
    // Every focus change in the application re-evaluates the target, which may be defaultEditor's
    // editor or null.
    connect(qApp, &QApplication::focusChanged, this, [this] { followEditor(target()); });
}

void EditorCommands::addEditor(DBRichEdit* editor) {
    editors_.append(editor);
    editor->addActions(ActionList1);
}

QAction* EditorCommands::action(const QString& name) const {
    for (QAction* action : ActionList1)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

DBRichEdit* EditorCommands::target() const {
    QWidget* focus = QApplication::focusWidget();
    // editors_ holds QPointers, so an editor that has been destroyed reads as null and is skipped.
    for (const QPointer<DBRichEdit>& editor : editors_)
        if (editor && editor == focus)
            return editor;
    return defaultEditor();
}

void EditorCommands::run(const QString& name) {
    // The first row with that name runs. An unknown name does nothing.
    for (const EditorCommandRow& row : rows_)
        if (row.name == name)
            return run(row);
}

void EditorCommands::run(const EditorCommandRow& row) {
    DBRichEdit* editor = target();
    // A skipped command still refreshes the states, so a checkable action clicked on a read-only
    // editor returns to the caret's state.
    if (!editor || !row.run || (row.changesText && editor->isReadOnly())) {
        updateStates();
        return;
    }
    EditorCommandContext context{*editor, styles_, Prompts::current(), window_, hooks};
    row.run(context);
    updateStates();
}

void EditorCommands::followEditor(DBRichEdit* editor) {
    // Following the same editor again returns early, avoiding duplicate connections.
    if (editor == followed_)
        return;
    // Drops every connection from the old editor to this object before the new ones are made.
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = editor;
    if (editor) {
        connect(editor, &QTextEdit::cursorPositionChanged, this, &EditorCommands::updateStates);
        connect(editor, &QTextEdit::currentCharFormatChanged, this, &EditorCommands::updateStates);
    }
    updateStates();
}

void EditorCommands::updateStates() {
    DBRichEdit* editor = target();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].isOn)
            continue;
        // With no target editor, every checkable action is unchecked.
        const bool on = editor && rows_[i].isOn(editor->textCursor());
        QAction* action = ActionList1[i];
        // toggled, not triggered: following the caret runs no command.
        if (action->isChecked() != on)
            action->setChecked(on);
    }
}

} // namespace hl
