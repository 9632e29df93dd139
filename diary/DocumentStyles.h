#pragma once

#include "diary/StyleTable.h"

#include <QTextFormat>

class QTextDocument;

namespace hl {

// Properties of our own on the formats of a QTextDocument.
enum DocumentProperty {
    TextStyleNoProperty = QTextFormat::UserProperty + 0x4800, // int, on runs
    ParaStyleNoProperty,                                      // int, on blocks
    HiddenProperty,                                           // bool, on runs
    UnderlineKindProperty,                                    // TextStyle::Underline
    CharsetProperty,                                          // int, on runs
    // Paragraph borders: for each side (top, left, bottom, right) width, style, colour, space.
    BorderProperty,
    BorderPropertyEnd = BorderProperty + 16,
    // Document parameters on the root frame, in twips.
    PaperWidthProperty,
    PaperHeightProperty,
    MarginLeftProperty,
    MarginRightProperty,
    MarginTopProperty,
    MarginBottomProperty,
    ClearProperty,       // ParaStyle::Clear, on blocks
    PictureFlowProperty, // PictureFlow, on pictures
};

// Where a picture stands against the text around it.
enum PictureFlow { FlowInLine, FlowLeft, FlowRight };

// Twips to the document's pixel unit (96 per inch) and back.
inline double twipsToPx(int twips) {
    return twips / 15.0;
}
int pxToTwips(double px);

void applyTextStyle(QTextCharFormat& format, const TextStyle& style);
TextStyle textStyleOf(const QTextCharFormat& format);
void applyParaStyle(QTextBlockFormat& format, const ParaStyle& style);
ParaStyle paraStyleOf(const QTextBlockFormat& format);

// The format of a style with its number attached.
QTextCharFormat charFormatFor(const StyleTable& table, int textStyleNo);
QTextBlockFormat blockFormatFor(const StyleTable& table, int paraStyleNo);

// The style number a run or a paragraph carries, or -1.
int textStyleNo(const QTextFormat& format);
int paraStyleNo(const QTextFormat& format);

// Gives every run and paragraph the number of its equal style, appending entries where
// none is equal.
void assignStyleNumbers(QTextDocument& document, StyleTable& table);

// Paper size and margins, in twips.
struct DocumentParameters {
    int paperWidth = 11906; // A4
    int paperHeight = 16838;
    int marginLeft = 1134;
    int marginRight = 1134;
    int marginTop = 1134;
    int marginBottom = 1134;
    friend bool operator==(const DocumentParameters&, const DocumentParameters&) = default;
};

DocumentParameters documentParameters(const QTextDocument& document);
void setDocumentParameters(QTextDocument& document, const DocumentParameters& parameters);

} // namespace hl
