#pragma once

#include "diary/StyleTable.h"

#include <QColor>
#include <QTextCursor>

namespace hl {

// What the editor's document commands do to a document, without a window. Each is one undo
// step; false when there is nothing to act on.

// A cursor selecting the picture the user means: the one selected, else the one just after
// or before the caret; null when there is none.
QTextCursor pictureAt(const QTextCursor& cursor);

// Where the picture stands against the text (kept with the page; this editor draws every
// picture in its line).
int pictureFlow(const QTextCursor& picture);
bool setPictureFlow(QTextCursor& picture, int flow);
// The picture's shown size in pixels.
bool setPictureSize(QTextCursor& picture, double width, double height);

// Every paragraph of the selection starts below pictures floating at the given side; each
// paragraph takes the equal entry of the style table, appended where there is none.
bool setParagraphClear(QTextCursor& cursor, StyleTable& table, ParaStyle::Clear clear);
bool hasParagraphClear(const QTextCursor& cursor, ParaStyle::Clear clear);

// The background of the paragraphs of the selection, through the style table likewise; an
// invalid colour clears it.
bool setParagraphBackground(QTextCursor& cursor, StyleTable& table, const QColor& color);

} // namespace hl
