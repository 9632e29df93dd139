#pragma once

#include "diary/StyleTable.h"

#include <QByteArray>

class QTextDocument;

namespace hl::rtf {

// The document as RTF: fonts, colours, a style sheet of the document's text and paragraph
// styles, lists, tables, links, pictures and the paper size and margins. Every non-ASCII
// character goes out as \uN followed by a code-page-1252 stand-in ('?' where it has none).
QByteArray writeRtf(const QTextDocument& document, const StyleTable& table);

} // namespace hl::rtf
