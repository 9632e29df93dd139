/*
 * Describes the tool panel as tables: the bars with their place on the panel, and the buttons and
 * spacers of each bar. buildToolBars walks the bar table in order and, for each bar, scans the
 * whole button table for its entries. It creates them in table order and connects a window command
 * where an entry has one. placeToolBars later looks the built bars up by name as children of the
 * panel and sets their geometry, so it must run after buildToolBars on the same panel.
 * toolButtonCommands is a separate table from button name to an action's objectName.
 */
#include "app/ToolPanel.h"

#include "app/MainWindowForm.h"
#include "app/ToolBarBox.h"
#include "app/Unit1.h"
#include "dbcontrols/UserAction.h"

#include <QComboBox>
#include <QToolButton>

#include <algorithm>

namespace hl {

namespace {

// Row count shared by the five captioned bars.
constexpr int kTwoRows = 2;
constexpr bool kCheckable = true;

} // namespace

const QList<ToolBarRow>& toolBarRows() {
    // Fields in order: name, caption, rows, left, top, width, halfHeight, spokenName. The two
    // captionless bars share left 675 at tops 0 and 35, and give a spokenName so a screen reader
    // still has a name for them.
    static const QList<ToolBarRow> rows = {
        {QStringLiteral("AdvToolBar3"), QStringLiteral("Format"), kTwoRows, 0, 0, 195},
        {QStringLiteral("AdvToolBar9"), QStringLiteral("Alignment"), kTwoRows, 200, 0, 125},
        {QStringLiteral("AdvToolBar4"), QStringLiteral("Edit"), kTwoRows, 330, 0, 120},
        {QStringLiteral("AdvToolBar2"), QStringLiteral("Clipboard"), kTwoRows, 455, 0, 80},
        {QStringLiteral("AdvToolBar6"), QStringLiteral("Insert"), kTwoRows, 540, 0, 130},
        {QStringLiteral("AdvToolBar1"), QString(), 1, 675, 0, 110, true,
         QStringLiteral("Search and print")},
        {QStringLiteral("AdvToolBar5"), QString(), 1, 675, 35, 110, true,
         QStringLiteral("Calendar")},
    };
    return rows;
}

const QList<ToolButtonRow>& toolButtonRows() {
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    // Fields in order: bar, name, hint, picture, row, checkable, width, command, kind. Within one
    // bar and row, table order is the left-to-right order. Blank and Separator entries have an
    // empty hint and picture and only take space.
    static const QList<ToolButtonRow> rows = {
        {S("AdvToolBar3"), S("Bold"), S("Bold"), S("B"), 1, kCheckable},
        {S("AdvToolBar3"), S("Italic"), S("Italic"), S("I"), 1, kCheckable},
        {S("AdvToolBar3"), S("Underline"), S("Underline"), S("U"), 1, kCheckable},
        {S("AdvToolBar3"), S("ColorSelector1"), S("Font Color"), S("A"), 1},
        {S("AdvToolBar3"), S("ColorSelector2"), S("Font Background"), S("ab"), 1},
        {S("AdvToolBar3"), S("CharacterSelector1"), S("Special Characters"), S("\u03A9"), 1},

        {S("AdvToolBar9"), S("btnLeft"), S("Left"), S("\u2261"), 0, kCheckable},
        {S("AdvToolBar9"), S("btnCenter"), S("Center"), S("\u2630"), 0, kCheckable},
        {S("AdvToolBar9"), S("btnRight"), S("Right"), S("\u2263"), 0, kCheckable},
        {S("AdvToolBar9"), S("btnJustify"), S("Justify"), S("\u2637"), 0, kCheckable},
        {S("AdvToolBar9"), S("IndentInc"), S("Indent Increment"), S("\u21E5"), 1},
        {S("AdvToolBar9"), S("IndentDec"), S("Indent Decrement"), S("\u21E4"), 1},
        {S("AdvToolBar9"), S("FontGrow"), S("Font Grow"), S("A+"), 1},
        {S("AdvToolBar9"), S("FontShrink"), S("Font Shrink"), S("A-"), 1},

        {S("AdvToolBar4"), S("Undo"), S("Undo"), S("\u21B6"), 0},
        {S("AdvToolBar4"), S("New"), S("New"), S("\u271A"), 0, false, 0, &TfrmMain::NewClick},
        {S("AdvToolBar4"), S("Redo"), S("Redo"), S("\u21B7"), 0},
        {S("AdvToolBar4"), S("Export"), S("Export"), S("\u21EA"), 0},
        {S("AdvToolBar4"), S("SelectAll"), S("Select All"), S("\u25FB"), 1},
        {S("AdvToolBar4"), S("QuickPrint"), S("Print"), S("\u25A4"), 1},
        {S("AdvToolBar4"), S("Find"), S("Find"), S("\u25CE"), 1},
        {S("AdvToolBar4"), S("Replace"), S("Replace"), S("\u21C4"), 1},

        {S("AdvToolBar2"), S("Paste"), S("Paste"), S("\u25EB"), 0},
        {S("AdvToolBar2"), S("Copy"), S("Copy"), S("\u2750"), 1},
        {S("AdvToolBar2"), S("Cut"), S("Cut"), S("\u2702"), 1},

        {S("AdvToolBar6"), S("InsertImage"), S("Insert Picture"), S("\u25A3"), 0},
        {S("AdvToolBar6"), S("InsertDate"), S("Insert Date"), S("\u2637"), 0},
        {S("AdvToolBar6"), S("InsertTable"), S("Insert Table"), S("\u25A6"), 0},
        {S("AdvToolBar6"), S("InsertFile"), S("Insert File"), S("\u25F3"), 0},
        {S("AdvToolBar6"), S("InsertLine"), S("Insert Horizontal Line"), S("\u2015"), 0},
        {S("AdvToolBar6"), S("PasteSpecial"), S("Paste Special"), S("\u25EB"), 1},
        {S("AdvToolBar6"), S("AdvToolBarButton1"), {}, {}, 1, false, 15, nullptr, ToolKind::Blank},
        {S("AdvToolBar6"), S("InsertSymbol"), S("Insert Symbol"), S("\u03A9"), 1},
        {S("AdvToolBar6"), S("PageBreak"), S("Page Break"), S("\u00B6"), 1},

        {S("AdvToolBar1"), S("ToolBtnSearch"), S("Search"), S("Search"), 0, false, 48,
         &TfrmMain::ToolBtnSearchClick},
        {S("AdvToolBar1"),
         S("ToolBarSeparator"),
         {},
         {},
         0,
         false,
         40,
         nullptr,
         ToolKind::Separator},
        {S("AdvToolBar1"), S("PrintBtn"), S("Print"), S("\u25A4"), 0},

        {S("AdvToolBar5"), S("SmoothButton1"), S("Drop Down Calendar"), S("Date"), 0, false, 110,
         &TfrmMain::SmoothButton1Click},
    };
    return rows;
}

void buildToolBars(QWidget* panel, TfrmMain& window) {
    for (const ToolBarRow& row : toolBarRows()) {
        auto* bar = new ToolBarBox(row.name, row.caption, row.spokenName, row.rows, panel);
        // The size box, then the font list, are added to row 0 before any button, so they lead it;
        // every Format button entry is on row 1.
        if (row.name == QLatin1String("AdvToolBar3")) {
            window.cmbFontSize = new QComboBox(bar);
            window.cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
            window.cmbFontSize->setEditable(true);
            window.cmbFontSize->setToolTip(QStringLiteral("Set font size"));
            window.cmbFontSize->setAccessibleName(QStringLiteral("Set font size"));
            // Editable, so a size not in the list can be typed in.
            for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
                window.cmbFontSize->addItem(QString::number(size));
            window.cmbFontSize->setFixedWidth(48);
            window.cmbFont = new QComboBox(bar);
            window.cmbFont->setObjectName(QStringLiteral("cmbFont"));
            window.cmbFont->setToolTip(QStringLiteral("Font Picker"));
            window.cmbFont->setAccessibleName(QStringLiteral("Font Picker"));
            window.cmbFont->setFixedWidth(130);
            bar->addWidget(window.cmbFontSize, 0);
            bar->addWidget(window.cmbFont, 0);
        }
        for (const ToolButtonRow& button : toolButtonRows()) {
            // An entry whose bar name matches no bar in toolBarRows is never built.
            if (button.bar != row.name)
                continue;
            if (button.kind != ToolKind::Button) {
                // Spacers take only name, kind, width and row; hint, picture, checkable and
                // command are ignored.
                bar->addSpacer(button.name, button.kind, button.width, button.row);
                continue;
            }
            QToolButton* tool = bar->addButton(button.name, button.hint, button.picture, button.row,
                                               button.checkable);
            // A width of 0 keeps the fixed 22 pixels that addButton sets.
            if (button.width)
                tool->setFixedWidth(button.width);
            // Buttons without a command get no click connection here. Passing the window as the
            // connection's context drops the connection when the window is destroyed, so the
            // captured window reference is not used after that.
            if (const auto command = button.command)
                QObject::connect(tool, &QToolButton::clicked, &window, [&window, command] {
                    // The member function pointer is applied to the window inside runUserAction.
                    runUserAction([&] { (window.*command)(); });
                });
        }
    }
}

const QList<std::pair<QString, QString>>& toolButtonCommands() {
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    // Covers only part of the buttons: for example New, Paste, the Search button and the calendar
    // button have no entry.
    static const QList<std::pair<QString, QString>> rows = {
        {S("Bold"), S("actBold")},
        {S("Italic"), S("actItalic")},
        {S("Underline"), S("actUnderline")},
        {S("btnLeft"), S("actAlignLeft")},
        {S("btnCenter"), S("actAlignCenter")},
        {S("btnRight"), S("actAlignRight")},
        {S("btnJustify"), S("actJustify")},
        {S("IndentInc"), S("actIncreaseIndent")},
        {S("IndentDec"), S("actDecreaseIndent")},
        {S("FontGrow"), S("actGrowFont")},
        {S("FontShrink"), S("actShrinkFont")},
        {S("Undo"), S("actUndo")},
        {S("Redo"), S("actRedo")},
        {S("Export"), S("actExport")},
        {S("SelectAll"), S("actSelectAll")},
        {S("QuickPrint"), S("actPrint")},
        {S("Find"), S("actFind")},
        {S("Replace"), S("actReplace")},
        {S("Copy"), S("actCopy")},
        {S("Cut"), S("actCut")},
        {S("InsertImage"), S("actInsertPicture")},
        {S("InsertTable"), S("actInsertTable")},
        {S("InsertFile"), S("actInsertFile")},
        {S("InsertLine"), S("actInsertHorizontalLine")},
        {S("PasteSpecial"), S("actPasteSpecial")},
        {S("InsertSymbol"), S("actInsertSymbol")},
        {S("PageBreak"), S("actInsertPageBreak")},
    };
    return rows;
}

// Every bar named in toolBarRows must already be a ToolBarBox child of panel; findChild would
// otherwise return null, which is then dereferenced.
void placeToolBars(QWidget* panel) {
    // The search and calendar bars, one above the other, keep one width.
    const auto widthOf = [panel](const ToolBarRow& row) {
        const auto* bar = panel->findChild<ToolBarBox*>(row.name);
        // A bar is never narrower than its controls need: if Format's controls need more than 195
        // pixels, the hint width wins.
        return std::max(row.width, bar->minimumSizeHint().width());
    };
    int columnWidth = 0;
    // The widest of the half-height bars sets the width of both, so the stacked search and
    // calendar bars line up.
    for (const ToolBarRow& row : toolBarRows()) {
        if (row.halfHeight)
            columnWidth = std::max(columnWidth, widthOf(row));
    }
    for (const ToolBarRow& row : toolBarRows()) {
        const int width = row.halfHeight ? columnWidth : widthOf(row);
        // Keeps the bar inside the panel's right edge: with a 700-pixel panel and a 110-pixel bar
        // at 675, left becomes min(675, 590) = 590.
        const int left = std::min(row.left, panel->width() - width);
        panel->findChild<ToolBarBox*>(row.name)->setGeometry(
            left, row.top, width, row.halfHeight ? 33 : form::kToolPanelHeight - 1);
    }
}

} // namespace hl
