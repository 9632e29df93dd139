#pragma once

#include "diary/commands/TextFormatting.h"

#include <QColor>

namespace hl {

class DBRichEdit;

// The editor's formatting, through its style table: the selection's text styles (or the
// caret's, for the text typed next) and the paragraphs the selection touches.
void changeText(DBRichEdit& editor, const TextStyleChange& change);
void changeParagraphs(DBRichEdit& editor, const ParaStyleChange& change);

// The text colour and background of the selection; an invalid colour is automatic.
void setTextColor(DBRichEdit& editor, const QColor& color);
void setTextBackColor(DBRichEdit& editor, const QColor& color);

} // namespace hl
