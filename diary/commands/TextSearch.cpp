/*
 * Tests whether a selection is exactly one match of a search text, and replaces every match in a
 * document as a single undo step. Both search forward whatever the flags ask.
 */
#include "diary/commands/TextSearch.h"

#include <QTextCursor>

namespace hl {

bool selectionMatches(const QTextCursor& cursor, const QString& text,
                      QTextDocument::FindFlags flags) {
    // Gives false for no selection, an empty search text, or a cursor with no document.
    if (!cursor.hasSelection() || text.isEmpty() || !cursor.document())
        return false;
    QTextCursor from(cursor);
    from.setPosition(cursor.selectionStart());
    const QTextCursor found =
        cursor.document()->find(text, from, flags & ~QTextDocument::FindBackward);
    return !found.isNull() && found.selectionStart() == cursor.selectionStart() &&
           found.selectionEnd() == cursor.selectionEnd();
}

int replaceAll(QTextDocument& document, const QString& text, const QString& replacement,
               QTextDocument::FindFlags flags) {
    if (text.isEmpty())
        return 0;
    flags &= ~QTextDocument::FindBackward;
    int count = 0;
    QTextCursor edit(&document);
    QTextCursor at(&document);
    for (;;) {
        const QTextCursor found = document.find(text, at, flags);
        if (found.isNull())
            break;
        // The edit block opens at the first match, so a search that finds nothing leaves no empty
        // undo step.
        if (count == 0)
            edit.beginEditBlock();
        // On past the replacement, which may hold the text again.
        edit.setPosition(found.selectionStart());
        edit.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
        edit.insertText(replacement);
        at.setPosition(edit.position());
        ++count;
    }
    if (count > 0)
        edit.endEditBlock();
    return count;
}

} // namespace hl
