/*
 * Keeps the one Prompts object the program uses in a function-local static that starts as a
 * LoggedPrompts. install swaps a new object in and hands back the old one, which the caller now
 * owns and may install again later to restore it. LoggedPrompts logs each text and gives the
 * negative answer: false, an empty name or nothing.
 */
#include "platform/Prompts.h"

#include <QDebug>

namespace hl {

namespace {

// Until the program installs its dialogs (a tool, a test that installs none), a message goes
// to the log and every question gets the cautious answer.
class LoggedPrompts final : public Prompts {
public:
    void message(const QString& text) override { qInfo().noquote() << text; }
    void error(const QString& text) override { qWarning().noquote() << text; }
    bool question(const QString& text) override {
        qInfo().noquote() << text << "(answered No)";
        return false;
    }
    bool confirm(const QString& text) override {
        qInfo().noquote() << text << "(cancelled)";
        return false;
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
        qInfo().noquote() << prompt << "(cancelled)";
        return std::nullopt;
    }
    QString openFileName(const QString& title, const QString&) override {
        qInfo().noquote() << title << "(cancelled)";
        return {};
    }
    // Unlike the other answers, a colour request leaves no log line.
    std::optional<QColor> color(const QColor&) override { return std::nullopt; }
    QString saveFileName(const QString& title, const QString&, const QString&) override {
        qInfo().noquote() << title << "(cancelled)";
        return {};
    }
    // The printing dialogs report false, so the caller treats them as declined; runDialog's 0
    // equals QDialog::Rejected.
    bool printerDialog(QPrinter&, int) override { return false; }
    bool pageSetupDialog(QPrinter&) override { return false; }
    int runDialog(QDialog&) override { return 0; }
};

std::unique_ptr<Prompts>& installed() {
    // Created on the first call to current() or install(), so the object exists before anyone uses
    // it, and C++ makes that first initialisation thread-safe.
    static std::unique_ptr<Prompts> prompts = std::make_unique<LoggedPrompts>();
    return prompts;
}

} // namespace

Prompts& Prompts::current() {
    return *installed();
}

std::unique_ptr<Prompts> Prompts::install(std::unique_ptr<Prompts> prompts) {
    // After the swap the parameter holds the object that was in use. A reference taken earlier
    // from current() lives only as long as that returned pointer does.
    std::swap(installed(), prompts);
    return prompts;
}

} // namespace hl
