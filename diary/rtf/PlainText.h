#pragma once

#include <QString>

class QTextDocument;

namespace hl::rtf {

// The document's text: paragraphs on their own lines, the cells of a table row separated by
// tabs, each row on its own line; pictures and hidden text leave nothing.
QString plainText(const QTextDocument& document);

} // namespace hl::rtf
