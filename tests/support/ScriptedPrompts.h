#pragma once

#include "platform/Prompts.h"

#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>

namespace hl::test {

// Prompts for tests: records every prompt shown and answers from a queue. A question, input or
// file prompt with no scripted answer ends the test at once.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        // "message", "error", "question", "confirm", "input", "openFile", "color", "saveFile",
        // "printer", "pageSetup", "dialog"
        QString kind;
        QString text;
    };

    void message(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;
    std::optional<QColor> color(const QColor& initial) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& suggested) override;
    bool printerDialog(QPrinter& printer, int pageCount) override;
    bool pageSetupDialog(QPrinter& printer) override;
    int runDialog(QDialog& dialog) override;

    // Answers, taken in order by the prompts that ask: bool for question and confirm, a
    // QString (or a null QVariant for Cancel) for input, open-file and save-file, a QColor (or a
    // null QVariant for Cancel) for the colour dialog. The printer dialog takes a file path
    // (print to that PDF file) or false; page setup a QPageLayout or false.
    void answer(const QVariant& value) { answers_.push_back(value); }
    // What the user does in the next dialog of the program's own; it returns the dialog's
    // result. A dialog with nothing scripted is closed at once.
    void inDialog(std::function<int(QDialog&)> script) { dialogs_.push_back(std::move(script)); }

    std::vector<Shown> shown;
    QStringList texts() const;
    QStringList texts(const QString& kind) const;

private:
    QVariant take();
    std::deque<QVariant> answers_;
    std::deque<std::function<int(QDialog&)>> dialogs_;
};

// Installs scripted prompts for the life of the object and restores the previous ones.
class ScopedPrompts {
public:
    ScopedPrompts();
    ~ScopedPrompts();
    ScriptedPrompts& operator*() const { return *prompts_; }
    ScriptedPrompts* operator->() const { return prompts_; }

private:
    ScriptedPrompts* prompts_;
    std::unique_ptr<Prompts> previous_;
};

} // namespace hl::test
