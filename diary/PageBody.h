#pragma once

#include "diary/StyleTable.h"

#include <QString>

class QTextDocument;

namespace hl {

// A page body as the database keeps it: RTF held as text. These are the one way a bound
// rich-text editor reads a stored body and writes it back.

// Replaces the document's content with the stored body. RTF is read with the engine, every
// format mapped onto the style table; anything else (plain text, a damaged or foreign value)
// is shown as plain text in the first text and paragraph styles, so nothing stored is hidden.
// Nothing to undo afterwards. False when the body holds more text than a document takes in
// (rtf::kMaxDocumentCharacters): the document then shows its beginning only. A body with a
// run of text longer than kLongestWord and no place to break a line wraps anywhere.
bool readPageBody(const QString& stored, QTextDocument& document, StyleTable& table);

// Lines break at word boundaries only while no word is longer than this: laying out a longer
// one costs time in the square of its length (a second for 64 KB, minutes for a megabyte).
inline constexpr qsizetype kLongestWord = 8192;

// The document as stored: always valid RTF, in code-page 1252 with Unicode escapes, so the
// text is plain ASCII.
QString pageBodyText(const QTextDocument& document, const StyleTable& table);

// Whether the stored value is read as RTF.
bool isRtfBody(const QString& stored);

} // namespace hl
