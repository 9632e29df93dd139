/*
 * Builds the rows of the editor's text and font commands. Each row pairs a name, a category, a
 * caption and an optional shortcut with a function run on an EditorCommandContext; switch-like
 * rows also give a function that says whether the switch is on at a cursor. Every style command
 * reads the caret's text style, decides the new value once, and passes a TextStyleChange to
 * changeText. changeText applies that change to the selection through the editor's style table and
 * then puts the changed cursor back into the editor. Dialog commands run through the context's
 * prompts, so a cancelled dialog changes nothing.
 */
#include "diary/commands/EditorCommand.h"
#include "diary/commands/FormatCommands.h"
#include "diary/commands/FormatDialogs.h"

#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QTextCursor>

namespace hl {

void changeText(DBRichEdit& editor, const TextStyleChange& change) {
    // textCursor hands back a cursor of its own, so changes made to it reach the editor only when
    // it is set back below.
    QTextCursor cursor = editor.textCursor();
    applyTextStyleChange(cursor, editor.styles(), change);
    // The caret's own format is what the text typed next takes.
    editor.setTextCursor(cursor);
}

void setTextColor(DBRichEdit& editor, const QColor& color) {
    // Only the colour is set; every other attribute of each style in the selection stays as it
    // was.
    changeText(editor, [color](TextStyle& s) { s.color = color; });
}

void setTextBackColor(DBRichEdit& editor, const QColor& color) {
    changeText(editor, [color](TextStyle& s) { s.backColor = color; });
}

namespace {

TextStyle caret(const EditorCommandContext& c) {
    return caretTextStyle(c.editor.textCursor());
}

// A switch over the whole selection: on unless the caret's text has it already.
template <bool TextStyle::*Flag> void toggle(EditorCommandContext& c) {
    // The caret alone decides for the whole selection: with the caret in bold text, on is false,
    // and every selected run loses bold, including runs that were never bold.
    const bool on = !(caret(c).*Flag);
    changeText(c.editor, [on](TextStyle& s) { s.*Flag = on; });
}

template <bool TextStyle::*Flag> bool isOn(const QTextCursor& cursor) {
    return caretTextStyle(cursor).*Flag;
}

template <TextStyle::Vertical Position> void toggleVertical(EditorCommandContext& c) {
    // With the caret already at Position the text goes back to the baseline; otherwise it moves to
    // Position. So Subscript pressed in superscript text gives subscript, not baseline.
    const TextStyle::Vertical target =
        caret(c).vertical == Position ? TextStyle::Baseline : Position;
    changeText(c.editor, [target](TextStyle& s) { s.vertical = target; });
}

template <TextStyle::Vertical Position> bool isVertical(const QTextCursor& cursor) {
    return caretTextStyle(cursor).vertical == Position;
}

void runFontDialog(EditorCommandContext& c, bool extended) {
    const TextStyle before = caret(c);
    // The dialog opens on the caret's style, which is also the "before" that the result is
    // compared against.
    FontDialog dialog(before, extended, c.window);
    // Only what the user altered in the dialog is applied, so selected runs in other fonts or
    // sizes keep every attribute that was left alone. A cancelled dialog changes nothing.
    if (c.prompts.runDialog(dialog) == QDialog::Accepted)
        changeText(c.editor, textStyleDifference(before, dialog.style()));
}

template <int Direction> void stepSize(EditorCommandContext& c) {
    // Each style steps from its own size, so a selection of 11 and 14 point text becomes 12 and
    // 16.
    changeText(c.editor, [](TextStyle& s) { s.size = steppedFontSize(s.size, Direction); });
}

template <int Direction> void pointSize(EditorCommandContext& c) {
    // Each style moves one point from its own rounded size: 11.6 becomes 13.
    changeText(c.editor, [](TextStyle& s) { s.size = pointFontSize(s.size, Direction); });
}

} // namespace

QList<EditorCommandRow> textCommandRows() {
    // Category strings shared by the rows below.
    const QString text = QStringLiteral("RVE Text");
    const QString font = QStringLiteral("RVE Font");
    return {
        {QStringLiteral("actCharacterCase"), QStringLiteral("RVE Edit"),
         QStringLiteral("Character Case"), QKeySequence(QStringLiteral("Shift+F3")),
         [](EditorCommandContext& c) {
             QTextCursor cursor = c.editor.textCursor();
             // changeCase reselects the text it changed, and setting the cursor back shows that
             // selection in the editor.
             changeCase(cursor);
             c.editor.setTextCursor(cursor);
         }},
        {QStringLiteral("actBold"), text, QStringLiteral("&Bold"),
         QKeySequence(QStringLiteral("Ctrl+B")), toggle<&TextStyle::bold>, true,
         isOn<&TextStyle::bold>},
        {QStringLiteral("actItalic"), text, QStringLiteral("&Italic"),
         QKeySequence(QStringLiteral("Ctrl+I")), toggle<&TextStyle::italic>, true,
         isOn<&TextStyle::italic>},
        {QStringLiteral("actUnderline"), text, QStringLiteral("&Underline"),
         QKeySequence(QStringLiteral("Ctrl+U")),
         [](EditorCommandContext& c) {
             // Any kind of underline at the caret counts as on and is taken off. Otherwise the
             // text gets a single underline.
             const auto target = caret(c).underline == TextStyle::NoUnderline
                                     ? TextStyle::SingleUnderline
                                     : TextStyle::NoUnderline;
             changeText(c.editor, [target](TextStyle& s) { s.underline = target; });
         },
         true,
         [](const QTextCursor& cursor) {
             // Checked for every underline kind, not only the single one that the command sets.
             return caretTextStyle(cursor).underline != TextStyle::NoUnderline;
         }},
        {QStringLiteral("actFont"),
         font,
         QStringLiteral("&Font..."),
         {},
         [](EditorCommandContext& c) { runFontDialog(c, false); }},
        {QStringLiteral("actFontEx"),
         font,
         QStringLiteral("&Font..."),
         {},
         [](EditorCommandContext& c) { runFontDialog(c, true); }},
        {QStringLiteral("actStrikeOut"),
         text,
         QStringLiteral("&Strike out"),
         {},
         toggle<&TextStyle::strikeOut>,
         true,
         isOn<&TextStyle::strikeOut>},
        {QStringLiteral("actGrowFont"), font, QStringLiteral("&Grow Font"), {}, stepSize<1>},
        {QStringLiteral("actShrinkFont"), font, QStringLiteral("S&hrink Font"), {}, stepSize<-1>},
        {QStringLiteral("actGrowFontByOnePoint"),
         font,
         QStringLiteral("G&row Font By One Point"),
         {},
         pointSize<1>},
        {QStringLiteral("actShrinkFontByOnePoint"),
         font,
         QStringLiteral("Shri&nk Font By One Point"),
         {},
         pointSize<-1>},
        {QStringLiteral("actAllCapitals"),
         text,
         QStringLiteral("&All Capitals"),
         {},
         toggle<&TextStyle::allCaps>,
         true,
         isOn<&TextStyle::allCaps>},
        {QStringLiteral("actOverline"),
         text,
         QStringLiteral("&Overline"),
         {},
         toggle<&TextStyle::overline>,
         true,
         isOn<&TextStyle::overline>},
        {QStringLiteral("actTextColor"),
         font,
         QStringLiteral("Text &Color..."),
         {},
         [](EditorCommandContext& c) {
             const QColor now = caret(c).color;
             // A colour that is not valid means none is set, so the picker starts on black.
             // Nothing changes when no colour comes back.
             if (const auto chosen = c.prompts.color(now.isValid() ? now : QColor(Qt::black)))
                 setTextColor(c.editor, *chosen);
         }},
        {QStringLiteral("actTextBackgroundColor"),
         font,
         QStringLiteral("Text Bac&kground Color..."),
         {},
         [](EditorCommandContext& c) {
             const QColor now = caret(c).backColor;
             // As above, but with white as the starting point for the background.
             if (const auto chosen = c.prompts.color(now.isValid() ? now : QColor(Qt::white)))
                 setTextBackColor(c.editor, *chosen);
         }},
        {QStringLiteral("actSubscript"),
         text,
         QStringLiteral("Subscript"),
         {},
         toggleVertical<TextStyle::Subscript>,
         true,
         isVertical<TextStyle::Subscript>},
        {QStringLiteral("actSuperscript"),
         text,
         QStringLiteral("Superscript"),
         {},
         toggleVertical<TextStyle::Superscript>,
         true,
         isVertical<TextStyle::Superscript>},
    };
}

} // namespace hl
