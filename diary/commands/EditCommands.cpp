/*
 * Builds the edit group of editor commands: cut, copy, paste, paste as text, paste special, select
 * all, undo and redo. Most rows forward straight to the editor. Paste Special lists only the forms
 * the clipboard offers at that moment, in a fixed order, and pastes the chosen one through
 * pasteAs. Copy and Select All pass false for changesText, so they still work on a read-only
 * editor.
 */
#include "diary/commands/EditorCommand.h"

#include "diary/PasteFormats.h"
#include "diary/commands/EditorDialogs.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace hl {

namespace {

void pasteAs(EditorCommandContext& c, PasteFormat format) {
    // With no clipboard data, nothing is pasted.
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        c.editor.pasteAs(*data, format);
}

void pasteSpecial(EditorCommandContext& c) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The forms in the order the dialog lists them.
    const std::pair<PasteFormat, QString> choices[] = {
        {PasteFormat::Rtf, QStringLiteral("RTF")},
        {PasteFormat::UnicodeText, QStringLiteral("Unicode text")},
        {PasteFormat::Bitmap, QStringLiteral("Bitmap")},
        {PasteFormat::Metafile, QStringLiteral("Metafile")},
    };
    QList<PasteFormat> offered;
    QStringList names;
    // offered and names grow together, so index i of the dialog's list is offered[i]. Null
    // clipboard data offers nothing.
    for (const auto& [format, name] : choices)
        if (data && offers(*data, format)) {
            offered.append(format);
            names.append(name);
        }
    if (offered.isEmpty()) {
        // An empty clipboard, or one holding none of these forms, gets a message instead of the
        // dialog.
        c.prompts.message(QStringLiteral("The clipboard holds nothing a page can take."));
        return;
    }
    PasteSpecialDialog dialog(names, c.window);
    // chosen() is negative when no row is current, so nothing is pasted then.
    if (c.prompts.runDialog(dialog) != QDialog::Accepted || dialog.chosen() < 0)
        return;
    // The clipboard may have changed while the dialog was open: the form is asked for again.
    pasteAs(c, offered[dialog.chosen()]);
}

} // namespace

// The shortcuts are built from portable text such as "Ctrl+X", which Qt maps to the platform's
// keys.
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
        {QStringLiteral("actPasteAsText"), edit, QStringLiteral("Paste as &Text"),
         QKeySequence(QStringLiteral("Shift+Ctrl+V")),
         [](EditorCommandContext& c) { pasteAs(c, PasteFormat::UnicodeText); }},
        {QStringLiteral("actPasteSpecial"),
         edit,
         QStringLiteral("Paste &Special..."),
         {},
         pasteSpecial},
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
