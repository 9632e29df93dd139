/*
 * Builds the paragraph and list command rows and their handlers. Most handlers express their
 * change as a function on a ParaStyle and pass it to changeParagraphs. changeParagraphs applies
 * that change, through applyParaStyleChange and the editor's style table, to the paragraphs under
 * the editor's cursor. The dialog commands instead pass the difference between the caret's style
 * and the dialog's answer. Toggled rows add a predicate that reads the caret paragraph's style, or
 * its list style, to show whether the command is on.
 */
#include "diary/commands/EditorCommand.h"
#include "diary/commands/FormatCommands.h"
#include "diary/commands/FormatDialogs.h"

#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QTextCursor>

#include <algorithm>

namespace hl {

void changeParagraphs(DBRichEdit& editor, const ParaStyleChange& change) {
    // Unlike textDirection, this does not give the cursor back to the editor afterwards.
    QTextCursor cursor = editor.textCursor();
    applyParaStyleChange(cursor, editor.styles(), change);
}

namespace {

ParaStyle caret(const EditorCommandContext& c) {
    return caretParaStyle(c.editor.textCursor());
}

// Alignment is a template argument, so one function serves each alignment row. aligned shows the
// state of the caret's paragraph only, whatever else is selected.
template <Qt::AlignmentFlag Alignment> void align(EditorCommandContext& c) {
    changeParagraphs(c.editor, [](ParaStyle& s) { s.alignment = Alignment; });
}

template <Qt::AlignmentFlag Alignment> bool aligned(const QTextCursor& cursor) {
    return caretParaStyle(cursor).alignment == Alignment;
}

template <int Percent> void lineSpacing(EditorCommandContext& c) {
    changeParagraphs(c.editor, [](ParaStyle& s) {
        s.lineSpacingKind = ParaStyle::Proportional;
        s.lineSpacing = Percent;
    });
}

template <int Percent> bool spaced(const QTextCursor& cursor) {
    const ParaStyle s = caretParaStyle(cursor);
    // Both the kind and the value must match, so a spacing of 150 of another kind does not check
    // the 1.5 row.
    return s.lineSpacingKind == ParaStyle::Proportional && s.lineSpacing == Percent;
}

template <QTextListFormat::Style Style> void list(EditorCommandContext& c) {
    QTextCursor cursor = c.editor.textCursor();
    toggleList(cursor, Style);
}

template <QTextListFormat::Style Style> bool listed(const QTextCursor& cursor) {
    return listStyleAt(cursor) == Style;
}

template <Qt::LayoutDirection Direction> void textDirection(EditorCommandContext& c) {
    QTextCursor cursor = c.editor.textCursor();
    setTextDirection(cursor, Direction);
    // The cursor is set back, so the editor's caret and selection follow whatever setTextDirection
    // did with it.
    c.editor.setTextCursor(cursor);
}

// Sets the direction flag in the paragraph's style, unlike textDirection, which hands the cursor
// to setTextDirection. directed reports the caret paragraph's flag for the check state.
template <bool RightToLeft> void paragraphDirection(EditorCommandContext& c) {
    changeParagraphs(c.editor, [](ParaStyle& s) { s.rightToLeft = RightToLeft; });
}

template <bool RightToLeft> bool directed(const QTextCursor& cursor) {
    return caretParaStyle(cursor).rightToLeft == RightToLeft;
}

template <typename Dialog> void runParaDialog(EditorCommandContext& c) {
    // The dialog opens on the caret paragraph's style. On acceptance only paraStyleDifference of
    // that style and the answer is applied, not the whole answer; a cancel changes nothing.
    const ParaStyle before = caret(c);
    Dialog dialog(before, c.window);
    if (c.prompts.runDialog(dialog) == QDialog::Accepted)
        changeParagraphs(c.editor, paraStyleDifference(before, dialog.style()));
}

} // namespace

QList<EditorCommandRow> paragraphCommandRows() {
    const QString para = QStringLiteral("RVE Paragraph");
    const QString lists = QStringLiteral("RVE Lists");
    // Each row gives the action name, its category, the caption, the shortcut and the handler,
    // then optionally whether it changes the text, the on-state predicate and a note.
    return {
        {QStringLiteral("actParagraph"),
         para,
         QStringLiteral("&Paragraph..."),
         {},
         runParaDialog<ParagraphDialog>},
        {QStringLiteral("actIncreaseIndent"),
         para,
         QStringLiteral("&Increase Indent"),
         {},
         [](EditorCommandContext& c) {
             changeParagraphs(c.editor, [](ParaStyle& s) {
                 // Indents are in twips and kept between 0 and kMaxIndentTwips. Increasing at the
                 // maximum leaves the indent there, and decreasing an indent smaller than one step
                 // gives 0.
                 s.leftIndent = std::min(kMaxIndentTwips, s.leftIndent + kIndentStepTwips);
             });
         }},
        {QStringLiteral("actDecreaseIndent"),
         para,
         QStringLiteral("&Decrease Indent"),
         {},
         [](EditorCommandContext& c) {
             changeParagraphs(c.editor, [](ParaStyle& s) {
                 s.leftIndent = std::max(0, s.leftIndent - kIndentStepTwips);
             });
         }},
        {QStringLiteral("actAlignLeft"),
         para,
         QStringLiteral("Align &Left"),
         {},
         align<Qt::AlignLeft>,
         true,
         aligned<Qt::AlignLeft>},
        {QStringLiteral("actAlignRight"),
         para,
         QStringLiteral("Align &Right"),
         {},
         align<Qt::AlignRight>,
         true,
         aligned<Qt::AlignRight>},
        {QStringLiteral("actAlignCenter"),
         para,
         QStringLiteral("Align &Center"),
         {},
         align<Qt::AlignHCenter>,
         true,
         aligned<Qt::AlignHCenter>},
        {QStringLiteral("actJustify"),
         para,
         QStringLiteral("&Justify"),
         {},
         align<Qt::AlignJustify>,
         true,
         aligned<Qt::AlignJustify>},
        {QStringLiteral("actParagraphBackgroundColor"),
         para,
         QStringLiteral("Paragraph &Background Color..."),
         {},
         [](EditorCommandContext& c) {
             // An invalid colour means there is no background yet, and the prompt then opens on
             // white. Cancelling gives an empty optional, and nothing changes.
             const QColor now = caret(c).background;
             if (const auto chosen = c.prompts.color(now.isValid() ? now : QColor(Qt::white)))
                 changeParagraphs(c.editor,
                                  [color = *chosen](ParaStyle& s) { s.background = color; });
         }},
        {QStringLiteral("actSingleLineSpacing"),
         para,
         QStringLiteral("&Single Line Spacing"),
         {},
         lineSpacing<100>,
         true,
         spaced<100>},
        {QStringLiteral("actOneAndHalfLineSpacing"),
         para,
         QStringLiteral("1.5 Li&ne Spacing"),
         {},
         lineSpacing<150>,
         true,
         spaced<150>},
        {QStringLiteral("actDoubleLineSpacing"),
         para,
         QStringLiteral("&Double Line Spacing"),
         {},
         lineSpacing<200>,
         true,
         spaced<200>},
        {QStringLiteral("actParagraphBorders"),
         para,
         QStringLiteral("Paragraph &Borders and Background..."),
         {},
         runParaDialog<BordersDialog>,
         true,
         nullptr,
         QStringLiteral("Paragraph borders are kept with the page and in exported files; this "
                        "editor does not draw them.")},
        {QStringLiteral("actBulletsAndNumbering"),
         lists,
         QStringLiteral("&Bullets and Numbering..."),
         {},
         [](EditorCommandContext& c) {
             QTextCursor cursor = c.editor.textCursor();
             // The dialog opens on the list style at the caret, and its choice replaces that style
             // through setListStyle without toggling.
             ListDialog dialog(listStyleAt(cursor), c.window);
             if (c.prompts.runDialog(dialog) == QDialog::Accepted)
                 setListStyle(cursor, dialog.style());
         }},
        {QStringLiteral("actBullets"),
         lists,
         QStringLiteral("&Bullets"),
         {},
         list<QTextListFormat::ListDisc>,
         true,
         listed<QTextListFormat::ListDisc>},
        {QStringLiteral("actNumbering"),
         lists,
         QStringLiteral("&Numbering"),
         {},
         list<QTextListFormat::ListDecimal>,
         true,
         listed<QTextListFormat::ListDecimal>},
        {QStringLiteral("actRightToLeftText"),
         para,
         QStringLiteral("Right To Left Text"),
         {},
         textDirection<Qt::RightToLeft>},
        {QStringLiteral("actLeftToRightText"),
         para,
         QStringLiteral("Left To Right Text"),
         {},
         textDirection<Qt::LeftToRight>},
        {QStringLiteral("actRightToLeft"),
         para,
         QStringLiteral("Right To Left"),
         {},
         paragraphDirection<true>,
         true,
         directed<true>},
        {QStringLiteral("actLeftToRight"),
         para,
         QStringLiteral("Left To Right"),
         {},
         paragraphDirection<false>,
         true,
         directed<false>},
    };
}

} // namespace hl
