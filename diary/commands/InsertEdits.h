#pragma once

#include "diary/StyleTable.h"

#include <QByteArray>
#include <QString>

class QTextCursor;

namespace hl::edits {

// What the insert commands do to a document, apart from any window. Each replaces the
// selection where it inserts, and is one undo step.

// An empty paragraph drawn as a line across the page; the text after the caret goes on in a
// paragraph of its own.
void insertHorizontalLine(QTextCursor& cursor);
// A new paragraph at the caret that starts a new printed page.
void insertPageBreak(QTextCursor& cursor);
// The paragraphs of the selection, or the caret's, start no new page. False when none did.
bool removePageBreak(QTextCursor& cursor);
// The text (the address where it is empty) as a link to the address; the text typed next is
// no link.
void insertHyperlink(QTextCursor& cursor, const QString& text, const QString& address,
                     StyleTable& styles);
// The links of the selection, or of the whole document when nothing is selected, become
// plain text that keeps its look.
void removeHyperlinks(QTextCursor& cursor, StyleTable& styles);

// A file's content at the caret: RTF read with the engine (formats mapped onto the style
// table), anything else as text (UTF-8, or code page 1252 when it is not valid UTF-8). A text
// longer than a page holds comes in cut: the answer then says so, for the user.
QString insertFileContent(QTextCursor& cursor, const QByteArray& bytes, StyleTable& styles);

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxInsertedFileBytes = 32 * 1024 * 1024;
// Reads a file for insertion; an empty fault when it was read.
QByteArray readInsertedFile(const QString& path, QString& fault);

} // namespace hl::edits
