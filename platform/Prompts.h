#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;

namespace hl {

// Every modal interaction of the program goes through this interface, so that tests can
// answer the questions from a script instead of a person.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A plain message box with the application title as caption and an OK button.
    virtual void message(const QString& text) = 0;
    // The standard error box for an error that escaped an event handler.
    virtual void error(const QString& text) = 0;
    // A Yes/No question with a question icon; true for Yes.
    virtual bool question(const QString& text) = 0;
    // An OK/Cancel confirmation; true for OK.
    virtual bool confirm(const QString& text) = 0;
    // A one-line input box; nothing when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& initial) = 0;
    // An open-file dialog; an empty text when cancelled. The filter is pairs of "choice
    // shown|patterns listed" joined by '|', the patterns joined by ';'.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    // A colour dialog starting at the given colour; nothing when cancelled.
    virtual std::optional<QColor> color(const QColor& initial) = 0;
    // A save-file dialog that asks before replacing a file; an empty text when cancelled.
    // The filter as for openFileName.
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& suggested) = 0;
    // The printer dialog on this printer; true when the user chose to print. With pageCount
    // above 0 it offers a range of pages. Without an installed printer it offers a PDF file.
    virtual bool printerDialog(QPrinter& printer, int pageCount = 0) = 0;
    // The page setup dialog on this printer; true when the user confirmed a paper.
    virtual bool pageSetupDialog(QPrinter& printer) = 0;
    // Runs one of the program's own modal dialogs (the report preview); returns its result.
    virtual int runDialog(QDialog& dialog) = 0;

    // The prompts the program uses now: the Qt dialogs the program installs at start, or a
    // test's. Before any are installed, messages are logged and questions answered No.
    static Prompts& current();
    // Installs the prompts to use from now on and returns the ones that were in use.
    static std::unique_ptr<Prompts> install(std::unique_ptr<Prompts> prompts);
};

} // namespace hl
