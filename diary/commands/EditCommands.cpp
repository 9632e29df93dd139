#include "diary/commands/EditorCommand.h"

#include "diary/page/DBRichEdit.h"

namespace hl {

QList<EditorCommandRow> editCommandRows() {
    const QString edit = QStringLiteral("RVE Edit");
    return {
        {QStringLiteral("actCut"), edit, QStringLiteral("Cu&t"),
         QKeySequence(QStringLiteral("Ctrl+X")), [](EditorCommandContext& c) { c.editor.cut(); }},
        {QStringLiteral("actCopy"), edit, QStringLiteral("&Copy"),
         QKeySequence(QStringLiteral("Ctrl+C")), [](EditorCommandContext& c) { c.editor.copy(); },
         false},
        {QStringLiteral("actPaste"), edit, QStringLiteral("&Paste"),
         QKeySequence(QStringLiteral("Ctrl+V")), [](EditorCommandContext& c) { c.editor.paste(); }},
        {QStringLiteral("actSelectAll"), edit, QStringLiteral("Select &All"),
         QKeySequence(QStringLiteral("Ctrl+A")),
         [](EditorCommandContext& c) { c.editor.selectAll(); }, false},
        {QStringLiteral("actUndo"), edit, QStringLiteral("&Undo"),
         QKeySequence(QStringLiteral("Ctrl+Z")), [](EditorCommandContext& c) { c.editor.undo(); }},
        {QStringLiteral("actRedo"), edit, QStringLiteral("&Redo"),
         QKeySequence(QStringLiteral("Ctrl+Y")), [](EditorCommandContext& c) { c.editor.redo(); }},
    };
}

} // namespace hl
