#pragma once

#include "diary/StyleTable.h"

#include <QString>

class QMimeData;
class QTextCursor;

namespace hl {

// The forms a paste can take from the clipboard. Any takes the richest one offered: RTF, then
// text, then a bitmap, then a metafile. Nothing else (HTML, file lists, addresses) comes in, so
// a paste never brings in another program's references to files or addresses.
enum class PasteFormat { Any, Text, UnicodeText, Rtf, Bitmap, Metafile };

// A bitmap with more pixels than this is scaled down to it as it comes in: the page keeps
// every picture in its stored body.
inline constexpr qint64 kMaxPastedPixels = 16'000'000;

struct PasteResult {
    bool inserted = false;
    // For the user: why nothing came in although the clipboard offered the form, or what was
    // changed on the way in.
    QString message;
};

// What the user is told when a text came in cut, being longer than a page takes in.
QString textCutMessage(const QString& from);

// Whether the clipboard offers this form.
bool offers(const QMimeData& data, PasteFormat format);

// Inserts the clipboard's content in that form at the cursor, replacing the selection; RTF is
// read with the engine, every format mapped onto the style table. Nothing is inserted when the
// form is not offered or cannot be read.
PasteResult pasteInto(QTextCursor& cursor, const QMimeData& data, PasteFormat format,
                      StyleTable& styles);

} // namespace hl
