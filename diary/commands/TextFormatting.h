#pragma once

#include "diary/StyleConversion.h"
#include "diary/StyleTable.h"

#include <QTextListFormat>

#include <functional>

class QTextCursor;

namespace hl {

// What the editor's text and paragraph commands do to a document, without a window. Every
// change goes through the style table: each text or paragraph style met is changed once and
// the text takes the equal style found or appended.

// The style of the text at the caret, and of the caret's paragraph.
TextStyle caretTextStyle(const QTextCursor& cursor);
ParaStyle caretParaStyle(const QTextCursor& cursor);

using ParaStyleChange = std::function<void(ParaStyle&)>;
// Changes every paragraph the selection touches (the caret's paragraph without a selection).
void applyParaStyleChange(QTextCursor& cursor, StyleTable& table, const ParaStyleChange& change);

// What a dialog changed from before to after, as a change for every style in the selection:
// an attribute the user left alone stays as each style has it.
TextStyleChange textStyleDifference(const TextStyle& before, const TextStyle& after);
ParaStyleChange paraStyleDifference(const ParaStyle& before, const ParaStyle& after);

// The next size of the usual list above (direction 1) or below (-1) the given one, within
// the sizes a page can store.
double steppedFontSize(double size, int direction);
// The size one point larger or smaller, within the sizes a page can store.
double pointFontSize(double size, int direction);
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 1638; // RTF keeps half points in 16 bits

// Left indent steps of a quarter inch, at most 200 pixels (3000 twips).
constexpr int kIndentStepTwips = 360;
constexpr int kMaxIndentTwips = 3000;

// Letter case of the selection (or the word at the caret) in turn: lower case to each word
// capitalised, to upper case, to lower case; mixed text goes to upper case first. The
// formatting of every letter stays.
void changeCase(QTextCursor& cursor);

// Sets the writing direction of the selected text (or of the text typed next at the caret):
// the text goes between the Unicode isolate marks of that direction, which the layout
// honours and the stored page keeps as characters. Marks already around the selection are
// replaced, never nested.
void setTextDirection(QTextCursor& cursor, Qt::LayoutDirection direction);
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kRightToLeftIsolate = 0x2067;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Puts the selected paragraphs in a list of this style, or takes them out of it when they
// are all in one already.
void toggleList(QTextCursor& cursor, QTextListFormat::Style style);
// The list style of the caret's paragraph; ListStyleUndefined outside a list.
QTextListFormat::Style listStyleAt(const QTextCursor& cursor);
// Sets the list style of the selected paragraphs; ListStyleUndefined takes them out of lists.
void setListStyle(QTextCursor& cursor, QTextListFormat::Style style);

} // namespace hl
