/*
 * Builds the table command rows and the handlers behind them. Most handlers run a function from
 * the table editing code through onCursor. onCursor works on a copy of the editor's cursor and
 * gives it back only when the edit reports success. The dialog commands ask first, and a cancelled
 * dialog changes nothing; Split Cells and Table Properties also do nothing outside a table. Check
 * states come from predicates on the cursor, and the grid-lines toggle reads and writes a setting
 * of the document.
 */
#include "diary/commands/EditorCommand.h"
#include "diary/commands/TableDialogs.h"
#include "diary/commands/TableEditing.h"
#include "diary/commands/ViewSettings.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QSpinBox>
#include <QTextTable>

namespace hl {

namespace {

// Runs a table edit on the editor's cursor and shows where it left the caret.
template <typename Edit> void onCursor(EditorCommandContext& c, Edit edit) {
    QTextCursor cursor = c.editor.textCursor();
    // A false answer leaves the editor's caret as it was.
    if (edit(cursor))
        c.editor.setTextCursor(cursor);
}

void insertTableDialog(EditorCommandContext& c) {
    InsertTableDialog dialog(c.window);
    if (c.prompts.runDialog(dialog) != QDialog::Accepted)
        return;
    onCursor(c, [&](QTextCursor& cursor) {
        // Rows, columns and width come straight from the spin boxes, and a null table counts as
        // failure.
        return insertTable(cursor, NewTable{dialog.rows->value(), dialog.columns->value(),
                                            double(dialog.columnWidth->value())}) != nullptr;
    });
}

void splitCellsDialog(EditorCommandContext& c) {
    // The table check comes before the dialog, so the dialog never opens outside a table.
    if (!tableAt(c.editor.textCursor()))
        return;
    SplitCellsDialog dialog(c.window);
    if (c.prompts.runDialog(dialog) != QDialog::Accepted)
        return;
    onCursor(c, [&](QTextCursor& cursor) {
        return splitCell(cursor, dialog.rows->value(), dialog.columns->value());
    });
}

} // namespace

void tablePropertiesCommand(EditorCommandContext& c) {
    QTextTable* table = tableAt(c.editor.textCursor());
    if (!table)
        return;
    const TableSettings now = tableSettings(*table);
    TablePropertiesDialog dialog(c.window);
    // The current settings are rounded to the spin boxes' whole numbers.
    dialog.cellPadding->setValue(qRound(now.cellPadding));
    dialog.leftIndent->setValue(qRound(now.leftIndent));
    dialog.columnWidth->setValue(qRound(now.columnWidth));
    // The width is read back after setValue, so it is the width the dialog actually showed, after
    // any clamping by the spin box.
    const int widthShown = dialog.columnWidth->value();
    if (c.prompts.runDialog(dialog) != QDialog::Accepted)
        return;
    TableSettings chosen{double(dialog.cellPadding->value()), double(dialog.leftIndent->value()),
                         double(dialog.columnWidth->value())};
    // The false argument is passed only when the table's width was zero or less and the user left
    // the shown width as it was. Any other case, such as a typed width of 90, takes the plain
    // call.
    onCursor(c, [&](QTextCursor& cursor) {
        // Columns of different widths keep them unless the user set one width for all.
        if (chosen.columnWidth == widthShown && now.columnWidth <= 0)
            return setTableSettings(cursor, chosen, false);
        return setTableSettings(cursor, chosen);
    });
}

namespace {

// Fills in the rows that differ only in name, caption and handler. Every such row is in the RVE
// Table category and has no shortcut; it changes text and has no check state unless told
// otherwise. Names and captions are read as Latin-1.
EditorCommandRow row(const char* name, const char* caption, void (*run)(EditorCommandContext&),
                     bool changesText = true, bool (*isOn)(const QTextCursor&) = nullptr) {
    return {QString::fromLatin1(name),
            QStringLiteral("RVE Table"),
            QString::fromLatin1(caption),
            QKeySequence(),
            run,
            changesText,
            isOn};
}

} // namespace

QList<EditorCommandRow> tableCommandRows() {
    using VA = QTextCharFormat::VerticalAlignment;
    // Select Table is written out in full, because row gives no shortcut.
    return {
        row("actInsertTable", "&Insert Table...", insertTableDialog),
        row("actInsertRowAbove", "Insert Row &Above",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return insertRows(t, false); });
            }),
        row("actInsertRowBelow", "Insert Row &Below",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return insertRows(t, true); });
            }),
        row("actInsertColumnLeft", "Insert Column &Left",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return insertColumns(t, false); });
            }),
        row("actInsertColumnRight", "Insert Column &Right",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return insertColumns(t, true); });
            }),
        row("actDeleteRows", "Delete R&ows",
            [](EditorCommandContext& c) { onCursor(c, deleteRows); }),
        row("actDeleteColumns", "Delete &Columns",
            [](EditorCommandContext& c) { onCursor(c, deleteColumns); }),
        row("actDeleteTable", "&Delete Table",
            [](EditorCommandContext& c) { onCursor(c, deleteTable); }),
        row("actMergeCells", "&Merge Cells",
            [](EditorCommandContext& c) { onCursor(c, mergeCells); }),
        row("actSplitCells", "&Split Cells...", splitCellsDialog),
        row(
            "actSelectRows", "Select Ro&ws",
            [](EditorCommandContext& c) { onCursor(c, selectRows); }, false),
        row(
            "actSelectColumns", "Select Col&umns",
            [](EditorCommandContext& c) { onCursor(c, selectColumns); }, false),
        row(
            "actSelectCell", "Select C&ell",
            [](EditorCommandContext& c) { onCursor(c, selectCell); }, false),
        // Alt with the keypad's 5 when Num Lock is off.
        {QStringLiteral("actSelectTable"), QStringLiteral("RVE Table"),
         QStringLiteral("Select &Table"), QKeySequence(Qt::ALT | Qt::Key_Clear),
         [](EditorCommandContext& c) { onCursor(c, selectTable); }, false},
        row(
            "actAlignCellTop", "Align Cell To The &Top",
            [](EditorCommandContext& c) {
                onCursor(c,
                         [](QTextCursor& t) { return setCellVerticalAlignment(t, VA::AlignTop); });
            },
            true, [](const QTextCursor& t) { return hasCellVerticalAlignment(t, VA::AlignTop); }),
        row(
            "actAlignCellMiddle", "Align Cell To The &Middle",
            [](EditorCommandContext& c) {
                onCursor(
                    c, [](QTextCursor& t) { return setCellVerticalAlignment(t, VA::AlignMiddle); });
            },
            true,
            [](const QTextCursor& t) { return hasCellVerticalAlignment(t, VA::AlignMiddle); }),
        row(
            "actAlignCellBottom", "Align Cell To The &Bottom",
            [](EditorCommandContext& c) {
                onCursor(
                    c, [](QTextCursor& t) { return setCellVerticalAlignment(t, VA::AlignBottom); });
            },
            true,
            [](const QTextCursor& t) { return hasCellVerticalAlignment(t, VA::AlignBottom); }),
        row(
            "actDefaultCellVerticalAlignment", "&Default Cell Vertical Alignment",
            [](EditorCommandContext& c) {
                onCursor(
                    c, [](QTextCursor& t) { return setCellVerticalAlignment(t, VA::AlignNormal); });
            },
            true,
            [](const QTextCursor& t) {
                // tableAt is tested too, so the default alignment item is checked only inside a
                // table.
                return tableAt(t) && hasCellVerticalAlignment(t, VA::AlignNormal);
            }),
        row("actTableProperties", "Table &Properties...", tablePropertiesCommand),
        row(
            "actShowGridLines", "Show &Grid Lines",
            [](EditorCommandContext& c) {
                // The grid-line setting belongs to the document and not to its text, so a repaint
                // is all that is needed; the row passes false for changing text.
                setGridLinesShown(*c.editor.document(), !gridLinesShown(*c.editor.document()));
                c.editor.viewport()->update();
            },
            false, [](const QTextCursor& t) { return gridLinesShown(*t.document()); }),
        row(
            "actLeftBorder", "&Left Border",
            [](EditorCommandContext& c) {
                // Each side's item toggles that border of the cells at the caret and shows whether
                // they have it. All Borders and No Borders set every side at once and have no
                // check state.
                onCursor(c, [](QTextCursor& t) { return toggleCellBorders(t, LeftSide); });
            },
            true, [](const QTextCursor& t) { return hasCellBorders(t, LeftSide); }),
        row(
            "actRightBorder", "&Right Border",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return toggleCellBorders(t, RightSide); });
            },
            true, [](const QTextCursor& t) { return hasCellBorders(t, RightSide); }),
        row(
            "actTopBorder", "&Top Border",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return toggleCellBorders(t, TopSide); });
            },
            true, [](const QTextCursor& t) { return hasCellBorders(t, TopSide); }),
        row(
            "actBottomBorder", "&Bottom Border",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return toggleCellBorders(t, BottomSide); });
            },
            true, [](const QTextCursor& t) { return hasCellBorders(t, BottomSide); }),
        row("actAllBorders", "&All Borders",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return setCellBorders(t, AllSides, true); });
            }),
        row("actNoBorders", "&No Borders",
            [](EditorCommandContext& c) {
                onCursor(c, [](QTextCursor& t) { return setCellBorders(t, AllSides, false); });
            }),
    };
}

} // namespace hl
