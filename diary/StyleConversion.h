#pragma once

#include "diary/StyleTable.h"

#include <QString>
#include <functional>

class QTextCursor;

namespace hl {

// The user's last choice in the font list and the size box, carried to the conversion.
// Empty and 0 until the first choice.
extern QString PendingFontName;
extern int PendingFontSize;

// Conversion codes sent by the diary tool bar.
enum ConversionCode {
    ConversionFontName = 4, // the font name becomes PendingFontName
    ConversionFontSize = 6, // the size becomes PendingFontSize
};

// The style that replaces style StyleNo under conversion code UserData: StyleNo itself when
// the result equals it, else the first equal style from 0 upwards, else a new non-standard
// entry appended to the table.
int convertTextStyle(StyleTable& table, int StyleNo, int UserData);

// The same search for style StyleNo with any change made to a copy of it: the editor's
// formatting commands convert through this, so every format stays numbered in the table.
using TextStyleChange = std::function<void(TextStyle&)>;
int convertTextStyle(StyleTable& table, int StyleNo, const TextStyleChange& change);

using StyleConverter = std::function<int(int StyleNo, int UserData)>;

// The editor's conversion: for each text style met in the selection, or for the caret's style
// when nothing is selected, asks the converter once and gives the text the returned style.
// A bare caret takes the returned style for the text typed next.
void applyStyleConversion(QTextCursor& cursor, StyleTable& table, int UserData,
                          const StyleConverter& converter);

// The conversion with a change instead of a code: one change per text style met.
void applyTextStyleChange(QTextCursor& cursor, StyleTable& table, const TextStyleChange& change);

} // namespace hl
