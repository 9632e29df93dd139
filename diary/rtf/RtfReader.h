#pragma once

#include "diary/DocumentStyles.h"
#include "diary/StyleTable.h"

#include <QByteArrayView>

class QTextCursor;
class QTextDocument;

namespace hl::rtf {

struct ReadResult {
    bool rtfHeader = false; // the input began with {\rtf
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
