#pragma once

#include "diary/StyleTable.h"

#include <QString>

class QTextDocument;

namespace hl {

enum class ExportFormat { None, Rtf, Html, Text, Pdf };

// The format a file name asks for by its extension, in any letter case: .rtf, .htm or .html,
// .txt, .pdf; None for any other.
ExportFormat exportFormatOf(const QString& fileName);

// Writes the document to the file in that format. Every file is written whole or not at all:
// a failed write leaves what was there before. HTML puts the pictures beside the page as
// "img1.png", "img2.jpg", ..., replacing files of those names, and refers to them with their
// sizes. PDF lays the page out on A4. The fault for the user, or an empty text.
QString exportDocument(const QTextDocument& document, const StyleTable& styles, const QString& path,
                       ExportFormat format);

} // namespace hl
