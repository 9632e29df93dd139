#pragma once

#include <QList>
#include <QString>

#include <utility>

class QWidget;

namespace hl {

class TfrmMain;

// One tool bar of the tool panel: its box, caption, rows of buttons and place on the panel.
struct ToolBarRow {
    QString name;
    QString caption;
    int rows = 1;
    int left = 0;
    int top = 0;
    int width = 0;
    // The search and calendar bars share one column, one above the other.
    bool halfHeight = false;
    // What a screen reader calls a bar without a caption.
    QString spokenName = {};
};

// What a tool-bar entry is: a button, or a piece that only spaces the buttons out and is left
// out of what a screen reader reads.
enum class ToolKind { Button, Separator, Blank };

// One button of a tool bar: its name, hint (also what a screen reader says), picture and row,
// and the window's command run on a click (null: the button has none of the window's).
struct ToolButtonRow {
    QString bar;
    QString name;
    QString hint;
    QString picture;
    int row = 0;
    bool checkable = false;
    int width = 0; // 0: the usual width
    void (TfrmMain::*command)() = nullptr;
    ToolKind kind = ToolKind::Button;
};

// The panel's bars and their buttons, in the order they are built.
const QList<ToolBarRow>& toolBarRows();
const QList<ToolButtonRow>& toolButtonRows();

// Builds the bars and their buttons on the panel; a button with a window command runs it, and
// the Format bar gets the window's font list and size box.
void buildToolBars(QWidget* panel, TfrmMain& window);

// Places the bars on the panel as their rows say, each never narrower than its controls nor
// past the panel's right edge.
void placeToolBars(QWidget* panel);

// The editor command (its action's objectName) each editing button runs, by button name.
const QList<std::pair<QString, QString>>& toolButtonCommands();

} // namespace hl
