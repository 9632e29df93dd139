/*
 * Builds the document group of editor commands: background and fill colours, nonprinting
 * characters, picture position and size, paragraph clear settings and word wrap. Each row pairs a
 * name, category, caption and shortcut with a plain run function that receives an
 * EditorCommandContext. Toggle rows also carry an isOn test that is read against the caret's
 * cursor. Colour commands ask through c.prompts and stop when the user cancels. Picture commands
 * first look for a picture with pictureAt; when there is none, they do nothing or fall back to the
 * table's properties. Rows with false for changesText still run on a read-only editor.
 */
#include "diary/commands/DocumentDialogs.h"
#include "diary/commands/DocumentEditing.h"
#include "diary/commands/EditorCommand.h"
#include "diary/commands/TableDialogs.h"
#include "diary/commands/TableEditing.h"
#include "diary/commands/ViewSettings.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>

namespace hl {

namespace {

// Status text for the rows whose setting is stored but not drawn: Object Position and the three
// clear rows. Normal Text Flow carries none.
const QString kFlowKept =
    QStringLiteral("Kept with the page; this editor draws pictures in their line, so text does "
                   "not flow round them.");

// Shared by both background rows, which differ only in the starting colour. A cancelled prompt
// yields no value and leaves the editor's background as it was.
void backgroundFrom(EditorCommandContext& c, const QColor& initial) {
    if (const std::optional<QColor> color = c.prompts.color(initial))
        c.editor.setBackground(*color);
}

// The selected cells in a table, else the selected paragraphs.
void fillColor(EditorCommandContext& c) {
    QTextCursor cursor = c.editor.textCursor();
    // The prompt opens at white. Cancelling returns before the cursor or document is touched.
    const std::optional<QColor> color = c.prompts.color(Qt::white);
    if (!color)
        return;
    // Inside a table, the selected cells take the colour. Elsewhere the paragraphs take it through
    // the style table, so each gets a matching entry.
    if (tableAt(cursor))
        setCellBackground(cursor, *color);
    else
        setParagraphBackground(cursor, c.styles, *color);
}

void objectPosition(EditorCommandContext& c) {
    // With no picture at or beside the caret, the command does nothing.
    QTextCursor picture = pictureAt(c.editor.textCursor());
    if (picture.isNull())
        return;
    ObjectPositionDialog dialog(c.window);
    // The combo index is used directly as the flow value, both when reading and when writing.
    dialog.flow->setCurrentIndex(pictureFlow(picture));
    if (c.prompts.runDialog(dialog) == QDialog::Accepted)
        setPictureFlow(picture, dialog.flow->currentIndex());
}

// The picture's size, or the table's properties.
void objectProperties(EditorCommandContext& c) {
    QTextCursor picture = pictureAt(c.editor.textCursor());
    // Without a picture, the same command and shortcut open the table's properties instead.
    if (picture.isNull()) {
        tablePropertiesCommand(c);
        return;
    }
    const QTextImageFormat format = picture.charFormat().toImageFormat();
    ObjectPropertiesDialog dialog(c.window);
    // QTextImageFormat::width() is 0 when no width is stored. The spin box's range starts at 1, so
    // such a picture shows 1.
    dialog.pictureWidth->setValue(qRound(format.width()));
    dialog.pictureHeight->setValue(qRound(format.height()));
    if (c.prompts.runDialog(dialog) == QDialog::Accepted)
        setPictureSize(picture, dialog.pictureWidth->value(), dialog.pictureHeight->value());
}

// A template rather than a capturing lambda, because EditorCommandRow.run and isOn are plain
// function pointers. Each instantiation is its own captureless function for one clear value.
template <ParaStyle::Clear clear> void setClear(EditorCommandContext& c) {
    QTextCursor cursor = c.editor.textCursor();
    setParagraphClear(cursor, c.styles, clear);
}

template <ParaStyle::Clear clear> bool isClear(const QTextCursor& cursor) {
    return hasParagraphClear(cursor, clear);
}

} // namespace

// The three category strings are shared by the rows below. The row order here is the order the
// actions are created in.
QList<EditorCommandRow> documentCommandRows() {
    const QString background = QStringLiteral("RVE Background");
    const QString misc = QStringLiteral("RVE Miscellaneous");
    const QString paragraph = QStringLiteral("RVE Paragraph");
    return {
        // The editor's colour, never stored with the page.
        {QStringLiteral("actBackgroundColor"), background, QStringLiteral("Background &Color..."),
         QKeySequence(),
         [](EditorCommandContext& c) {
             // The prompt opens at the application palette's base colour, not at the editor's
             // current background. The "Background..." row below opens at the current one.
             backgroundFrom(c, QApplication::palette().color(QPalette::Base));
         },
         false},
        {QStringLiteral("actFillColor"), background, QStringLiteral("&Fill Color..."),
         QKeySequence(), fillColor},
        {QStringLiteral("actNonprintingCharacters"), misc,
         QStringLiteral("&Nonprinting Characters"), QKeySequence(),
         [](EditorCommandContext& c) {
             // Flips the flag kept on the document. The row's isOn reads the same flag, so the
             // checked state follows once EditorCommands refreshes the states.
             setNonprintingShown(*c.editor.document(), !nonprintingShown(*c.editor.document()));
         },
         false, [](const QTextCursor& t) { return nonprintingShown(*t.document()); }},
        {QStringLiteral("actObjectPosition"), misc, QStringLiteral("&Object Position..."),
         QKeySequence(), objectPosition, true, nullptr, kFlowKept},
        {QStringLiteral("actObjectProperties"), misc, QStringLiteral("Object &Properties..."),
         QKeySequence(Qt::ALT | Qt::Key_Return), objectProperties},
        {QStringLiteral("actBackground"), background, QStringLiteral("&Background..."),
         QKeySequence(), [](EditorCommandContext& c) { backgroundFrom(c, c.editor.background()); },
         false},
        {QStringLiteral("actClearTextFlowAtLeftSide"), paragraph,
         QStringLiteral("Clear Text Flow at &Left Side"), QKeySequence(),
         setClear<ParaStyle::ClearLeft>, true, isClear<ParaStyle::ClearLeft>, kFlowKept},
        {QStringLiteral("actClearTextFlowAtRightSide"), paragraph,
         QStringLiteral("Clear Text Flow at &Right Side"), QKeySequence(),
         setClear<ParaStyle::ClearRight>, true, isClear<ParaStyle::ClearRight>, kFlowKept},
        {QStringLiteral("actClearTextFlowAtBothSides"), paragraph,
         QStringLiteral("Clear Text Flow at &Both Sides"), QKeySequence(),
         setClear<ParaStyle::ClearBoth>, true, isClear<ParaStyle::ClearBoth>, kFlowKept},
        {QStringLiteral("actNormalTextFlow"), paragraph, QStringLiteral("&Normal Text Flow"),
         QKeySequence(), setClear<ParaStyle::ClearNone>, true, isClear<ParaStyle::ClearNone>},
        {QStringLiteral("actWordWrap"), paragraph, QStringLiteral("&Word Wrap"), QKeySequence(),
         [](EditorCommandContext& c) {
             // The current state is read from the document. Both the widget's line wrap mode and
             // its word wrap mode are then set together. Turning wrap on wraps at the widget's
             // width and breaks inside a word only when no word boundary fits.
             const bool wrap = !wordWrapOn(*c.editor.document());
             c.editor.setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
             c.editor.setWordWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                           : QTextOption::NoWrap);
         },
         false, [](const QTextCursor& t) { return wordWrapOn(*t.document()); }},
    };
}

} // namespace hl
