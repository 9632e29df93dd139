/*
 * Converts the text styles of a selection, or of the caret, through the shared style table.
 * convertTextStyle changes a copy of one style and answers the same number, the lowest equal
 * entry, or a newly appended one. applyStyleConversion first records the selection's pieces, then
 * asks the converter once per style number met and rewrites each piece in one edit block. The
 * code-based converter reads PendingFontName and PendingFontSize when it runs, so they must be set
 * before converting with ConversionFontName or ConversionFontSize.
 */
#include "diary/StyleConversion.h"

#include "diary/DocumentStyles.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace hl {

QString PendingFontName;
int PendingFontSize = 0;

// Any other code leaves the candidate as it is, so the second overload answers StyleNo itself.
int convertTextStyle(StyleTable& table, int StyleNo, int UserData) {
    return convertTextStyle(table, StyleNo, [UserData](TextStyle& candidate) {
        if (UserData == ConversionFontName)
            candidate.fontName = PendingFontName;
        else if (UserData == ConversionFontSize)
            candidate.size = PendingFontSize;
    });
}

int convertTextStyle(StyleTable& table, int StyleNo, const TextStyleChange& change) {
    TextStyle candidate = table.textStyle(StyleNo);
    change(candidate);
    // Testing against the original first keeps StyleNo when nothing changed, even if a lower entry
    // has the same format: converting style 7, equal in format to style 0, with no change answers
    // 7, not 0.
    if (table.textStyle(StyleNo).sameFormat(candidate))
        return StyleNo;
    if (const int no = table.findTextStyle(candidate); no >= 0)
        return no;
    // The copy may come from a standard entry; a style made by conversion is never standard.
    candidate.standard = false;
    return table.appendTextStyle(candidate);
}

namespace {

// A run's style number; runs that never got one are matched against the table first.
int styleNoOf(const QTextCharFormat& format, StyleTable& table) {
    // A missing or out-of-range number falls back to a format match, which may append a style to
    // the table.
    const int no = textStyleNo(format);
    if (no >= 0 && no < table.textStyleCount())
        return no;
    return table.textStyleFor(textStyleOf(format));
}

// The run's format with another style's attributes; the link and the image data stay.
QTextCharFormat restyled(QTextCharFormat format, const StyleTable& table, int no) {
    // The format is taken by value, so the caller's copy stays as it was.
    applyTextStyle(format, table.textStyle(no));
    format.setProperty(TextStyleNoProperty, no);
    return format;
}

} // namespace

void applyStyleConversion(QTextCursor& cursor, StyleTable& table, int UserData,
                          const StyleConverter& converter) {
    // Each style number is answered by the converter at most once per call, however many runs
    // carry it.
    QHash<int, int> answers;
    auto answer = [&](int styleNo) {
        auto it = answers.find(styleNo);
        if (it == answers.end())
            it = answers.insert(styleNo, converter(styleNo, UserData));
        return it.value();
    };

    // With no selection only the caret's format changes, and with it the text typed next.
    if (!cursor.hasSelection()) {
        const QTextCharFormat current = cursor.charFormat();
        cursor.setCharFormat(restyled(current, table, answer(styleNoOf(current, table))));
        return;
    }

    struct Piece {
        int start;
        int end;
        QTextCharFormat format;
    };
    // Pieces are gathered before any change, because setting formats while walking would reshape
    // the fragments being walked.
    std::vector<Piece> pieces;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QTextDocument* document = cursor.document();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clamps each fragment to the selection: for a selection 5–12, a fragment 0–8 gives
            // piece 5–8 and a fragment 8–20 gives 8–12.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end)
                pieces.push_back({start, end, fragment.charFormat()});
        }
    }
    // A separate cursor leaves the user's cursor and selection alone; the edit block makes the
    // whole conversion one undo step.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Piece& piece : pieces) {
        const int no = answer(styleNoOf(piece.format, table));
        edit.setPosition(piece.start);
        edit.setPosition(piece.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(restyled(piece.format, table, no));
    }
    edit.endEditBlock();
}

void applyTextStyleChange(QTextCursor& cursor, StyleTable& table, const TextStyleChange& change) {
    // The code 0 is passed but unused; change is captured by reference, which holds because the
    // conversion runs before this call returns.
    applyStyleConversion(cursor, table, 0, [&](int StyleNo, int) {
        return convertTextStyle(table, StyleNo, change);
    });
}

} // namespace hl
