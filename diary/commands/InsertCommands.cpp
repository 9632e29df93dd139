/*
 * Builds the Insert and Miscellaneous command rows of the page editor and the handlers behind
 * them. Each handler first asks the user through the context's prompts for a file, a picture, a
 * link or a symbol, and returns early when the user cancels or a fault occurs. It then hands the
 * document change to atCaret, which runs the change on a copy of the editor's cursor and gives
 * that cursor back. The edits themselves live in the edits namespace, and chooseTextFile is also
 * exported for other commands that read a text or RTF file.
 */
#include "diary/commands/EditorCommand.h"

#include "diary/Pictures.h"
#include "diary/commands/EditorDialogs.h"
#include "diary/commands/InsertEdits.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QFileInfo>
#include <QLineEdit>

namespace hl {

namespace {

// Each filter is a caption followed by its patterns, and every part is separated by a bar.
const QString kFileFilter =
    QStringLiteral("RTF and text files (*.rtf;*.txt)|*.rtf;*.txt|RTF Files (*.rtf)|*.rtf|Text "
                   "Files (*.txt)|*.txt|All Files (*)|*");
const QString kPictureFilter = QStringLiteral(
    "Pictures (*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.emf|Bitmaps "
    "(*.bmp)|*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|Metafiles "
    "(*.wmf;*.emf)|*.wmf;*.emf|All Files (*)|*");

// Runs an edit on the editor's caret and gives the caret back to the editor.
template <typename Edit> void atCaret(EditorCommandContext& c, Edit edit) {
    // The edit works on a copy of the cursor; setting the copy back moves the editor's caret to
    // where the edit left it, and the scroll keeps the caret on screen.
    QTextCursor cursor = c.editor.textCursor();
    edit(cursor);
    c.editor.setTextCursor(cursor);
    c.editor.ensureCursorVisible();
}

// chooseTextFile has already shown any read fault, so an empty answer here only means there is
// nothing to insert.
void insertFile(EditorCommandContext& c) {
    if (const std::optional<QByteArray> bytes = chooseTextFile(c, QStringLiteral("Insert File")))
        atCaret(c, [&](QTextCursor& cursor) {
            // A non-empty answer is the notice that the text came in cut; it is shown after the
            // insertion, not instead of it.
            if (const QString cut = edits::insertFileContent(cursor, *bytes, c.styles);
                !cut.isEmpty())
                c.prompts.message(cut);
        });
}

void insertPicture(EditorCommandContext& c) {
    QString path = c.prompts.openFileName(QStringLiteral("Insert Picture"), kPictureFilter);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets .bmp, so "photo" is read as "photo.bmp".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bmp");
    const CheckedPicture picture = readPictureFile(path, PictureKind::None);
    // A picture that fails its check shows its fault and leaves the document untouched.
    if (!picture.ok())
        return c.prompts.error(picture.fault);
    atCaret(c, [&](QTextCursor& cursor) { hl::insertPicture(cursor, picture); });
}

void insertHyperlink(EditorCommandContext& c) {
    HyperlinkDialog dialog(c.editor.textCursor().selectedText(), c.window);
    if (c.prompts.runDialog(dialog) != QDialog::Accepted)
        return;
    // Only the address is trimmed. An empty address cancels even an accepted dialog, while an
    // empty text lets the edit show the address as the link's text.
    const QString address = dialog.address->text().trimmed();
    if (address.isEmpty())
        return;
    const QString text = dialog.text->text();
    atCaret(c,
            [&](QTextCursor& cursor) { edits::insertHyperlink(cursor, text, address, c.styles); });
}

void insertSymbol(EditorCommandContext& c) {
    SymbolDialog dialog(c.window);
    // An accepted dialog with nothing chosen inserts nothing.
    if (c.prompts.runDialog(dialog) != QDialog::Accepted || dialog.chosen().isEmpty())
        return;
    const QString symbol = dialog.chosen();
    atCaret(c, [&](QTextCursor& cursor) { cursor.insertText(symbol); });
}

} // namespace

// An empty path means the user cancelled. A read fault is shown here, so callers only test for an
// empty optional.
std::optional<QByteArray> chooseTextFile(EditorCommandContext& c, const QString& title) {
    const QString path = c.prompts.openFileName(title, kFileFilter);
    if (path.isEmpty())
        return std::nullopt;
    QString fault;
    QByteArray bytes = edits::readInsertedFile(path, fault);
    if (!fault.isEmpty()) {
        c.prompts.error(fault);
        return std::nullopt;
    }
    return bytes;
}

QList<EditorCommandRow> insertCommandRows() {
    const QString insert = QStringLiteral("RVE Insert");
    const QString misc = QStringLiteral("RVE Miscellaneous");
    // Each row gives the action name, its category, the menu caption with its accelerator, an
    // optional shortcut and the handler. The page-break removal row ignores whether a break was
    // found.
    return {
        {QStringLiteral("actInsertFile"), insert, QStringLiteral("&File..."), {}, insertFile},
        {QStringLiteral("actInsertPicture"),
         insert,
         QStringLiteral("&Picture..."),
         {},
         insertPicture},
        {QStringLiteral("actInsertHorizontalLine"),
         insert,
         QStringLiteral("&Horizontal Line"),
         {},
         [](EditorCommandContext& c) { atCaret(c, edits::insertHorizontalLine); }},
        {QStringLiteral("actInsertHyperlink"),
         insert,
         QStringLiteral("Hypertext &Link..."),
         {},
         insertHyperlink},
        {QStringLiteral("actInsertSymbol"), insert, QStringLiteral("&Symbol..."), {}, insertSymbol},
        {QStringLiteral("actInsertPageBreak"), misc, QStringLiteral("&Insert Page Break"),
         QKeySequence(QStringLiteral("Ctrl+Return")),
         [](EditorCommandContext& c) { atCaret(c, edits::insertPageBreak); }},
        {QStringLiteral("actRemovePageBreak"),
         misc,
         QStringLiteral("&Remove Page Break"),
         {},
         [](EditorCommandContext& c) {
             atCaret(c, [](QTextCursor& cursor) { edits::removePageBreak(cursor); });
         }},
        {QStringLiteral("actRemoveHyperlinks"),
         misc,
         QStringLiteral("&Remove Hyperlinks"),
         {},
         [](EditorCommandContext& c) {
             atCaret(c, [&](QTextCursor& cursor) { edits::removeHyperlinks(cursor, c.styles); });
         }},
    };
}

} // namespace hl
