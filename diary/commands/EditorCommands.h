#pragma once

#include "diary/commands/EditorCommand.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

namespace hl {

class DBRichEdit;
class StyleTable;

// The editor's command set: one QAction per command, each acting on the rich-text editor that
// has the keyboard focus, or else on the one the window names (the diary's, while its tab is
// chosen and open). The window adds the actions to its menus and tool bars; each editor gets
// them too, so their shortcuts work while it has the focus.
class EditorCommands : public QObject {
    Q_OBJECT
public:
    EditorCommands(QWidget* window, StyleTable& styles, QObject* parent = nullptr);

    // The editors the commands may act on; their shortcuts work while they have the focus.
    void addEditor(DBRichEdit* editor);
    // The editor the commands act on when no editor has the focus; null: none.
    std::function<DBRichEdit*()> defaultEditor = [] { return nullptr; };
    EditorHooks hooks;

    // The command with this objectName, or null.
    QAction* action(const QString& name) const;
    // The editor a command would act on now, or null.
    DBRichEdit* target() const;
    // Runs the named command now, as its action would.
    void run(const QString& name);

    // Every command, in order.
    QList<QAction*> ActionList1;

private:
    void run(const EditorCommandRow& row);
    void updateStates();
    void followEditor(DBRichEdit* editor);

    QWidget* window_;
    StyleTable& styles_;
    QList<EditorCommandRow> rows_;
    QList<QPointer<DBRichEdit>> editors_;
    QPointer<DBRichEdit> followed_;
};

} // namespace hl
