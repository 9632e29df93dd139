#pragma once

#include "diary/DocumentStyles.h"
#include "diary/StyleTable.h"

#include <QByteArrayView>

class QTextCursor;
class QTextDocument;

namespace hl::rtf {

// The most text one read takes in; what follows is left out. A page this long is a book of
// two thousand pages, and the editor lays it out in a few seconds.
inline constexpr qsizetype kMaxDocumentCharacters = 4 * 1024 * 1024;

struct ReadResult {
    bool rtfHeader = false; // the input began with {\rtf
    bool textCut = false;   // there was more text than kMaxDocumentCharacters
    bool parametersRead = false;
    DocumentParameters parameters;
};

// Replaces the document's content with the RTF's. Each character and paragraph format read
// is mapped onto the style table: an equal entry, or a new one appended. Malformed input is
// read as far as it goes; nothing in it can make the reader crash, hang or grow without
// bound.
ReadResult readRtf(QByteArrayView rtf, QTextDocument& document, StyleTable& table);

// Inserts the RTF at the cursor, as a paste does: the first paragraph joins the cursor's.
ReadResult insertRtf(QByteArrayView rtf, QTextCursor& cursor, StyleTable& table);

} // namespace hl::rtf
