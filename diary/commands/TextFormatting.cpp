/*
 * Does the editor's formatting work on a document: it reads the caret's styles, applies paragraph
 * style changes through the style table, and turns dialog before/after pairs into changes. It also
 * steps font sizes, cycles letter case, wraps text in directional isolate marks, and puts
 * paragraphs into or out of lists. Edits go through a second cursor on the same document inside an
 * edit block, so each command is one undo step, and the caller's cursor is reset afterwards to
 * cover the result. forEachBlock is the paragraph walk that the paragraph and list commands share.
 */
#include "diary/commands/TextFormatting.h"

#include "diary/DocumentStyles.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <cmath>

namespace hl {

TextStyle caretTextStyle(const QTextCursor& cursor) {
    // This is Qt's character format at the cursor position, which is that of the character before
    // it.
    return textStyleOf(cursor.charFormat());
}

ParaStyle caretParaStyle(const QTextCursor& cursor) {
    return paraStyleOf(cursor.blockFormat());
}

namespace {

// The blocks the selection touches, the caret's block without one.
template <typename F> void forEachBlock(const QTextCursor& cursor, F f) {
    QTextDocument* document = cursor.document();
    // The block holding selectionEnd is the last one visited. A selection that ends at the start
    // of a paragraph therefore includes that paragraph.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // isValid stops the walk at the document's end if last is never reached.
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        f(block);
        if (block == last)
            break;
    }
}

} // namespace

void applyParaStyleChange(QTextCursor& cursor, StyleTable& table, const ParaStyleChange& change) {
    // A separate cursor leaves the caller's selection as it is, and the edit block makes all the
    // paragraph changes a single undo step.
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    forEachBlock(cursor, [&](const QTextBlock& block) {
        QTextBlockFormat format = block.blockFormat();
        const int old = paraStyleNo(format);
        ParaStyle style =
            old >= 0 && old < table.paraStyleCount() ? table.paraStyle(old) : paraStyleOf(format);
        change(style);
        // An equal style already in the table is reused, so paragraphs that end up alike share one
        // number.
        const int no = table.paraStyleFor(style);
        applyParaStyle(format, table.paraStyle(no));
        // The format is rebuilt from the table's style and tagged with its number, so the next
        // change starts from the table entry.
        format.setProperty(ParaStyleNoProperty, no);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    });
    edit.endEditBlock();
}

namespace {

bool sameColor(const QColor& a, const QColor& b) {
    // Two colours that are not valid count as equal. A valid and a non-valid colour differ, and
    // valid colours compare by rgba, so a difference in alpha alone counts.
    return a.isValid() == b.isValid() && (!a.isValid() || a.rgba() == b.rgba());
}

// Takes the new value of an attribute the change made, and leaves the others as they are.
template <typename Field, typename Value>
void take(Field& field, const Value& was, const Value& now) {
    // Only operator== is required of the attribute type.
    if (!(was == now))
        field = now;
}

} // namespace

TextStyleChange textStyleDifference(const TextStyle& before, const TextStyle& after) {
    // Example: the dialog's before has bold false and size 12, and its after has bold true and
    // size 12. Each selected style becomes bold and keeps its own size, such as 10 or 14.
    return [before, after](TextStyle& s) {
        take(s.fontName, before.fontName, after.fontName);
        take(s.size, before.size, after.size);
        take(s.bold, before.bold, after.bold);
        take(s.italic, before.italic, after.italic);
        take(s.underline, before.underline, after.underline);
        take(s.strikeOut, before.strikeOut, after.strikeOut);
        take(s.overline, before.overline, after.overline);
        take(s.allCaps, before.allCaps, after.allCaps);
        take(s.vertical, before.vertical, after.vertical);
        if (!sameColor(before.color, after.color))
            s.color = after.color;
        if (!sameColor(before.backColor, after.backColor))
            s.backColor = after.backColor;
    };
}

ParaStyleChange paraStyleDifference(const ParaStyle& before, const ParaStyle& after) {
    return [before, after](ParaStyle& s) {
        take(s.alignment, before.alignment, after.alignment);
        take(s.leftIndent, before.leftIndent, after.leftIndent);
        take(s.rightIndent, before.rightIndent, after.rightIndent);
        take(s.firstIndent, before.firstIndent, after.firstIndent);
        take(s.spaceBefore, before.spaceBefore, after.spaceBefore);
        take(s.spaceAfter, before.spaceAfter, after.spaceAfter);
        // Kind and value go over together, so a changed kind is never paired with a style's old
        // spacing value.
        if (before.lineSpacingKind != after.lineSpacingKind ||
            before.lineSpacing != after.lineSpacing) {
            s.lineSpacingKind = after.lineSpacingKind;
            s.lineSpacing = after.lineSpacing;
        }
        if (!sameColor(before.background, after.background))
            s.background = after.background;
        take(s.borderTop, before.borderTop, after.borderTop);
        take(s.borderLeft, before.borderLeft, after.borderLeft);
        take(s.borderBottom, before.borderBottom, after.borderBottom);
        take(s.borderRight, before.borderRight, after.borderRight);
    };
}

double steppedFontSize(double size, int direction) {
    // The list must stay ascending for upper_bound and lower_bound to work.
    static constexpr std::array<double, 16> sizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                                     20, 22, 24, 26, 28, 36, 48, 72};
    if (direction > 0) {
        // This finds the first listed size larger than size: 12 gives 14, and 13 gives 14.
        const auto it = std::upper_bound(sizes.begin(), sizes.end(), size);
        // Past 72 the size goes up to the next multiple of ten, capped at kMaxFontSize: 72 gives
        // 80, and 85 gives 90.
        return it != sizes.end() ? *it : std::min(kMaxFontSize, std::floor(size / 10) * 10 + 10);
    }
    // This finds the first listed size not below size, and the one before it is the answer: 14
    // gives 12, and 13 gives 12.
    const auto it = std::lower_bound(sizes.begin(), sizes.end(), size);
    if (it == sizes.begin())
        return std::max(kMinFontSize, std::ceil(size) - 1);
    // Above 82 the size drops to the multiple of ten below it: 95 gives 90, and 90 gives 80. Sizes
    // above 72 up to 82 fall through and give 72.
    if (it == sizes.end() && size > sizes.back() + 10)
        return std::ceil(size / 10) * 10 - 10;
    return *(it - 1);
}

double pointFontSize(double size, int direction) {
    // Rounded, then stepped, then kept in range: 11.6 gives 13, and 1 stepping down stays 1.
    return std::clamp(std::round(size) + direction, kMinFontSize, kMaxFontSize);
}

namespace {

enum class Case { Lower, Title, Upper };

QString cased(const QString& text, Case target) {
    // Characters are mapped one for one, so the result has the same length as the text. changeCase
    // relies on this.
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (target == Case::Upper)
            c = c.toUpper();
        else if (target == Case::Lower)
            c = c.toLower();
        else
            c = wordStart ? c.toUpper() : c.toLower();
        // Each character after one that is neither a letter, a digit nor an apostrophe starts a
        // word, so "don't" becomes "Don't" in title case.
        wordStart = !c.isLetterOrNumber() && c != QLatin1Char('\'');
    }
    return out;
}

} // namespace

void changeCase(QTextCursor& cursor) {
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    // The caret may sit where there is no word; then there is nothing to change.
    if (!cursor.hasSelection())
        return;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QTextDocument* document = cursor.document();
    QString text;
    // The text is read one character per document position, so index i matches position from + i.
    for (int i = from; i < to; ++i)
        text.append(document->characterAt(i));
    // Example: "hello" matches lower case and goes to "Hello"; "Hello" matches title case and goes
    // to "HELLO"; "HELLO" matches upper case and goes back to "hello". "hELLo" matches none of
    // them and goes to "HELLO". Text with no letters, such as "123", matches lower case and maps
    // to itself.
    const Case target = text == cased(text, Case::Lower)   ? Case::Title
                        : text == cased(text, Case::Upper) ? Case::Lower
                        : text == cased(text, Case::Title) ? Case::Upper
                                                           : Case::Upper;
    const QString result = cased(text, target);
    // One letter at a time, each with its own format, so the text keeps its look; the
    // mapping is letter for letter, so the positions hold.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (int i = 0; i < result.size(); ++i) {
        // Unchanged characters are left untouched, so they stay out of the edit.
        if (result[i] == text[i])
            continue;
        edit.setPosition(from + i + 1);
        // The format at the position after the character is that character's own format.
        const QTextCharFormat format = edit.charFormat();
        edit.setPosition(from + i);
        edit.setPosition(from + i + 1, QTextCursor::KeepAnchor);
        edit.insertText(QString(result[i]), format);
    }
    edit.endEditBlock();
    cursor.setPosition(from);
    // The text has the same length, so the same range now selects the changed text.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
}

void setTextDirection(QTextCursor& cursor, Qt::LayoutDirection direction) {
    QTextDocument* document = cursor.document();
    const QChar open(direction == Qt::RightToLeft ? kRightToLeftIsolate : kLeftToRightIsolate);
    const QChar close(kPopDirectionalIsolate);
    int from = cursor.selectionStart();
    int to = cursor.selectionEnd();
    QTextCursor edit(document);
    edit.beginEditBlock();
    auto isOpen = [](QChar c) { return c == kLeftToRightIsolate || c == kRightToLeftIsolate; };
    // Marks just inside or just outside the selection belong to it.
    if (from > 0 && to < document->characterCount() - 1 &&
        isOpen(document->characterAt(from - 1)) && document->characterAt(to) == close) {
        --from;
        ++to;
    }
    // The close mark is removed first so that position from stays valid, then the open mark is
    // removed. Example: "hello" at 10..15 with marks at 9 and 15 widens to 9..16 and shrinks back
    // to 9..14 without its marks.
    if (to - from >= 2 && isOpen(document->characterAt(from)) &&
        document->characterAt(to - 1) == close) {
        edit.setPosition(to - 1);
        edit.setPosition(to, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.setPosition(from);
        edit.setPosition(from + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        to -= 2;
    }
    edit.setPosition(to);
    // The new marks take the format of the character before to.
    const QTextCharFormat format = edit.charFormat();
    // Close goes in first at to, so the insert at from cannot move it. Continuing the example, the
    // text ends up at 10..15 between marks at 9 and 15.
    edit.insertText(QString(close), format);
    edit.setPosition(from);
    edit.insertText(QString(open), format);
    edit.endEditBlock();
    if (from == to) {
        // Between the marks, so what is typed next runs in the new direction.
        cursor.setPosition(from + 1);
        return;
    }
    cursor.setPosition(from);
    // The new selection covers the text and both of its marks.
    cursor.setPosition(to + 2, QTextCursor::KeepAnchor);
}

QTextListFormat::Style listStyleAt(const QTextCursor& cursor) {
    const QTextList* list = cursor.currentList();
    // Outside any list the result is ListStyleUndefined.
    return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
}

void setListStyle(QTextCursor& cursor, QTextListFormat::Style style) {
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    QTextList* created = nullptr;
    forEachBlock(cursor, [&](const QTextBlock& block) {
        // Every block first leaves its current list, so the selection always forms one new list,
        // even when its blocks sat in different lists.
        if (QTextList* list = block.textList())
            list->remove(block);
        if (style == QTextListFormat::ListStyleUndefined) {
            // Out of the list, the paragraph keeps no list indent.
            QTextBlockFormat format = block.blockFormat();
            // The block's indent is reset to zero when it leaves the list.
            format.setIndent(0);
            edit.setPosition(block.position());
            edit.setBlockFormat(format);
            return;
        }
        // The first block gets a new list through createList, and each later block joins that same
        // list.
        if (created) {
            created->add(block);
            return;
        }
        edit.setPosition(block.position());
        QTextListFormat format;
        format.setStyle(style);
        // A new list starts at indent level 1.
        format.setIndent(1);
        created = edit.createList(format);
    });
    edit.endEditBlock();
}

void toggleList(QTextCursor& cursor, QTextListFormat::Style style) {
    bool allIn = true;
    forEachBlock(cursor, [&](const QTextBlock& block) {
        const QTextList* list = block.textList();
        // allIn stays true only while every touched block is in a list with this exact style. Any
        // block outside a list, or in a list of another style, makes the command set the style
        // instead of removing it.
        allIn = allIn && list && list->format().style() == style;
    });
    setListStyle(cursor, allIn ? QTextListFormat::ListStyleUndefined : style);
}

} // namespace hl
