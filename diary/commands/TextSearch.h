#pragma once

#include <QTextDocument>

class QTextCursor;

namespace hl {

// Whether the cursor's selection is exactly one occurrence of the text, under the flags' case
// and whole-word rules.
bool selectionMatches(const QTextCursor& cursor, const QString& text,
                      QTextDocument::FindFlags flags);

// Every occurrence of `text` in the document becomes `replacement`, in the format of the text
// it replaces; one undo step. The number replaced.
int replaceAll(QTextDocument& document, const QString& text, const QString& replacement,
               QTextDocument::FindFlags flags);

} // namespace hl
