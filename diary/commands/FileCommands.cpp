/*
 * Builds the File menu's command rows, each tying an action name, the "RVE File" category, a
 * caption and a shortcut to a handler that acts on an EditorCommandContext. New, Save and Page
 * Setup call the matching hook only when it is set, and the three print rows hand the current
 * document to theirs the same way. Open and the two writers go through the prompts: Open reads a
 * chosen file into a freshly made page, while Save As and Export ask for a path and hand the whole
 * document to exportDocument.
 */
#include "diary/commands/EditorCommand.h"

#include "diary/commands/DocumentExport.h"
#include "diary/commands/InsertEdits.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QTextCursor>

namespace hl {

namespace {

// Caption and pattern pairs, each part split from the next by '|', in the form passed to
// saveFileName.
const QString kSaveAsFilter = QStringLiteral("RTF Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt");
const QString kExportFilter =
    QStringLiteral("RTF (*.rtf)|*.rtf|HTML (*.html;*.htm)|*.html;*.htm|Plain text "
                   "(*.txt)|*.txt|PDF (*.pdf)|*.pdf");

// Opening a file never replaces the page shown: the page is stored as it is, and the file
// becomes a new page of its own after the new page's date stamp.
void openFile(EditorCommandContext& c) {
    // Without a newPage hook there is no page to receive the file, so Open does nothing and does
    // not even ask for a file.
    if (!c.hooks.newPage)
        return;
    const std::optional<QByteArray> bytes = chooseTextFile(c, QStringLiteral("Open"));
    if (!bytes)
        return;
    // The new page is made only once bytes are in hand, so cancelling the choice leaves the pages
    // as they were; the file then goes into a block added after whatever the new page already
    // holds.
    c.hooks.newPage();
    QTextCursor cursor(c.editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    // A non-empty string coming back is shown to the user as a message, after the caret has been
    // placed after the insertion.
    const QString cut = edits::insertFileContent(cursor, *bytes, c.styles);
    c.editor.setTextCursor(cursor);
    if (!cut.isEmpty())
        c.prompts.message(cut);
}

void writeFile(EditorCommandContext& c, const QString& title, const QString& filter,
               ExportFormat unnamed) {
    QString path = c.prompts.saveFileName(title, filter, QString());
    if (path.isEmpty())
        return;
    ExportFormat format = exportFormatOf(path);
    // Save As passes Rtf, so a path whose extension names no format gets ".rtf" appended and is
    // written as RTF; Export passes None and hands such a path on unchanged, showing any fault
    // exportDocument returns.
    if (format == ExportFormat::None && unnamed != ExportFormat::None) {
        path += QStringLiteral(".rtf");
        format = unnamed;
    }
    if (const QString fault = exportDocument(*c.editor.document(), c.styles, path, format);
        !fault.isEmpty())
        c.prompts.error(fault);
}

void withHook(const std::function<void(const QTextDocument&)>& hook, EditorCommandContext& c) {
    if (hook)
        hook(*c.editor.document());
}

} // namespace

QList<EditorCommandRow> fileCommandRows() {
    const QString file = QStringLiteral("RVE File");
    return {
        {QStringLiteral("actNew"), file, QStringLiteral("&New"),
         QKeySequence(QStringLiteral("Ctrl+N")),
         [](EditorCommandContext& c) {
             if (c.hooks.newPage)
                 c.hooks.newPage();
         }},
        {QStringLiteral("actOpen"), file, QStringLiteral("&Open..."),
         QKeySequence(QStringLiteral("Ctrl+O")), openFile},
        {QStringLiteral("actSave"), file, QStringLiteral("&Save"),
         QKeySequence(QStringLiteral("Ctrl+S")),
         [](EditorCommandContext& c) {
             if (c.hooks.savePage)
                 c.hooks.savePage();
         }},
        {QStringLiteral("actSaveAs"),
         file,
         QStringLiteral("Save &As..."),
         {},
         [](EditorCommandContext& c) {
             writeFile(c, QStringLiteral("Save As"), kSaveAsFilter, ExportFormat::Rtf);
         },
         false},
        {QStringLiteral("actExport"),
         file,
         QStringLiteral("&Export..."),
         {},
         [](EditorCommandContext& c) {
             writeFile(c, QStringLiteral("Export"), kExportFilter, ExportFormat::None);
         },
         false},
        {QStringLiteral("actPrint"), file, QStringLiteral("&Print..."),
         QKeySequence(QStringLiteral("Ctrl+P")),
         [](EditorCommandContext& c) { withHook(c.hooks.print, c); }, false},
        {QStringLiteral("actPrintPreview"),
         file,
         QStringLiteral("P&rint Preview..."),
         {},
         [](EditorCommandContext& c) { withHook(c.hooks.printPreview, c); },
         false},
        {QStringLiteral("actQuickPrint"),
         file,
         QStringLiteral("&Print"),
         {},
         [](EditorCommandContext& c) { withHook(c.hooks.printNow, c); },
         false},
        {QStringLiteral("actPageSetup"),
         file,
         QStringLiteral("Pa&ge Setup..."),
         {},
         [](EditorCommandContext& c) {
             if (c.hooks.pageSetup)
                 c.hooks.pageSetup();
         },
         false},
    };
}

} // namespace hl
