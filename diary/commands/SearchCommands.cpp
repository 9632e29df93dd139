/*
 * Builds the Edit rows for find and replace. Each handler gets the editor's find dialog from
 * FindDialog::of and starts it; Replace passes true to start, and Find and Find Next pass false as
 * the row's flag for changing text.
 */
#include "diary/commands/EditorCommand.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/FindDialog.h"

namespace hl {

QList<EditorCommandRow> searchCommandRows() {
    const QString edit = QStringLiteral("RVE Edit");
    return {
        {QStringLiteral("actFind"), edit, QStringLiteral("&Find..."),
         QKeySequence(QStringLiteral("Ctrl+F")),
         [](EditorCommandContext& c) { FindDialog::of(&c.editor, c.window)->start(); }, false},
        {QStringLiteral("actFindNext"), edit, QStringLiteral("Find &Next"),
         QKeySequence(QStringLiteral("F3")),
         [](EditorCommandContext& c) {
             // F3 repeats the last search when there is one, and otherwise opens the dialog as
             // Find does.
             FindDialog* dialog = FindDialog::of(&c.editor, c.window);
             if (dialog->hasSearch())
                 dialog->findNext();
             else
                 dialog->start();
         },
         false},
        {QStringLiteral("actReplace"), edit, QStringLiteral("&Replace..."),
         QKeySequence(QStringLiteral("Ctrl+H")),
         [](EditorCommandContext& c) { FindDialog::of(&c.editor, c.window)->start(true); }},
    };
}

} // namespace hl
