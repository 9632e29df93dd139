#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;
class QWidget;

namespace hl {

class DBRichEdit;
class Prompts;
class StyleTable;

// What the window lends the editor commands that reach beyond the text: the diary's pages and
// the printer. Each may be empty; a command whose hook is empty does nothing.
struct EditorHooks {
    std::function<void()> newPage;  // a new page, as the navigator's insert
    std::function<void()> savePage; // edit, then post
    // The editor's page through the printer dialog, on the run's printer without it, in the
    // preview; the paper of the run's printer.
    std::function<void(const QTextDocument&)> print;
    std::function<void(const QTextDocument&)> printNow;
    std::function<void(const QTextDocument&)> printPreview;
    std::function<void()> pageSetup;
};

// Everything one run of a command works with.
struct EditorCommandContext {
    DBRichEdit& editor;
    StyleTable& styles;
    Prompts& prompts;
    QWidget* window; // parent of the command's own dialogs
    const EditorHooks& hooks;
};

// One command of the editor's command set: its name (the action's objectName), category,
// caption and shortcut, and what it does. A command that changes the text does nothing on a
// read-only editor. A command with a state (bold, an alignment) is a checkable action kept in
// step with the caret.
struct EditorCommandRow {
    QString name;
    QString category;
    QString caption;
    QKeySequence shortcut = {};
    void (*run)(EditorCommandContext&) = nullptr;
    bool changesText = true;
    // Whether the caret's text or paragraph has the command's attribute.
    bool (*isOn)(const QTextCursor&) = nullptr;
    // Shown with the command, for an attribute this editor keeps but cannot draw.
    QString status = {};
};

// Asks for an RTF or text file and reads it: nothing when the user cancels or when the file
// cannot be read, which the user is told.
std::optional<QByteArray> chooseTextFile(EditorCommandContext& c, const QString& title);

// The rows of the command set, by group, in the order the set lists them.
QList<EditorCommandRow> fileCommandRows();
QList<EditorCommandRow> editCommandRows();
QList<EditorCommandRow> searchCommandRows();
QList<EditorCommandRow> textCommandRows();
QList<EditorCommandRow> paragraphCommandRows();
QList<EditorCommandRow> insertCommandRows();
QList<EditorCommandRow> documentCommandRows();
QList<EditorCommandRow> tableCommandRows();

} // namespace hl
