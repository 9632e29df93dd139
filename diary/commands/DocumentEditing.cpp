/*
 * Makes the document changes behind the picture and paragraph commands, working on a QTextCursor
 * without a window. Picture functions take the one-character cursor found by pictureAt and rewrite
 * its image format. Paragraph functions go through changeParagraphs. It wraps every block change
 * in one edit block, so the whole selection undoes as a single step. It also records each changed
 * style's number from the StyleTable in the block format.
 */
#include "diary/commands/DocumentEditing.h"

#include "diary/DocumentStyles.h"

#include <QTextBlock>
#include <QTextDocument>

#include <functional>

namespace hl {

namespace {

bool isPicture(const QTextCursor& oneCharacter) {
    return oneCharacter.charFormat().isImageFormat();
}

// Gives each paragraph of the selection its style changed by `change`, as the equal entry of
// the table.
bool changeParagraphs(QTextCursor& cursor, StyleTable& table,
                      const std::function<void(ParaStyle&)>& change) {
    QTextDocument* document = cursor.document();
    if (!document)
        return false;
    // First and last blocks come from the selection's bounds. With no selection, both are the
    // caret's block.
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (;; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const int no = paraStyleNo(format);
        // The table entry is used when the block's stored number is in range. Otherwise the style
        // is rebuilt from the block's own format, so a missing or out-of-range number still yields
        // a style.
        ParaStyle style =
            no >= 0 && no < table.paraStyleCount() ? table.paraStyle(no) : paraStyleOf(format);
        change(style);
        QTextBlockFormat changed = format;
        applyParaStyle(changed, style);
        // The table gives the number of the equal entry, appending one when there is none. Later
        // reads then find the changed style by number.
        changed.setProperty(ParaStyleNoProperty, table.paraStyleFor(style));
        QTextCursor at(block);
        at.setBlockFormat(changed);
        // The test comes after the change, so the last block is changed too.
        if (block == last || !block.isValid())
            break;
    }
    cursor.endEditBlock();
    return true;
}

} // namespace

QTextCursor pictureAt(const QTextCursor& cursor) {
    QTextCursor picture(cursor);
    if (cursor.hasSelection()) {
        // A selection counts only when it is exactly one character long. Selecting a picture
        // together with a letter gives a null cursor.
        if (cursor.selectionEnd() - cursor.selectionStart() != 1)
            return {};
        picture.setPosition(cursor.selectionStart());
        picture.setPosition(cursor.selectionEnd(), QTextCursor::KeepAnchor);
        return isPicture(picture) ? picture : QTextCursor();
    }
    // charFormat() is the format of the character before the position.
    for (const int start : {cursor.position(), cursor.position() - 1}) {
        // The character after the caret is tried first, then the one before it. start + 1 must
        // stay below characterCount: with 5 characters, starts 0 to 3 can be selected.
        if (start < 0 || start + 1 >= cursor.document()->characterCount())
            continue;
        picture.setPosition(start);
        picture.setPosition(start + 1, QTextCursor::KeepAnchor);
        if (isPicture(picture))
            return picture;
    }
    return {};
}

int pictureFlow(const QTextCursor& picture) {
    // intProperty gives 0 when the property is absent.
    return picture.charFormat().intProperty(PictureFlowProperty);
}

bool setPictureFlow(QTextCursor& picture, int flow) {
    if (picture.isNull() || !isPicture(picture))
        return false;
    QTextImageFormat format = picture.charFormat().toImageFormat();
    // An in-line picture carries no flow property at all. Only the other flows are stored on the
    // format.
    if (flow == FlowInLine)
        format.clearProperty(PictureFlowProperty);
    else
        format.setProperty(PictureFlowProperty, flow);
    picture.setCharFormat(format);
    return true;
}

bool setPictureSize(QTextCursor& picture, double width, double height) {
    // Zero or negative sizes are refused, and the format is left unchanged.
    if (picture.isNull() || !isPicture(picture) || width <= 0 || height <= 0)
        return false;
    QTextImageFormat format = picture.charFormat().toImageFormat();
    format.setWidth(width);
    format.setHeight(height);
    picture.setCharFormat(format);
    return true;
}

bool setParagraphClear(QTextCursor& cursor, StyleTable& table, ParaStyle::Clear clear) {
    return changeParagraphs(cursor, table, [clear](ParaStyle& s) { s.clear = clear; });
}

bool hasParagraphClear(const QTextCursor& cursor, ParaStyle::Clear clear) {
    // Reads the clear value from the caret's block format, not from the style table.
    return paraStyleOf(cursor.blockFormat()).clear == clear;
}

bool setParagraphBackground(QTextCursor& cursor, StyleTable& table, const QColor& color) {
    return changeParagraphs(cursor, table, [color](ParaStyle& s) { s.background = color; });
}

} // namespace hl
