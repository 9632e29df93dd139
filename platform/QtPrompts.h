/*
 * Declares the implementation of Prompts that shows Qt's standard dialogs. Prompts::install takes
 * an instance of it, and from then on Prompts::current() returns it.
 */
#pragma once

#include "platform/Prompts.h"

namespace hl {

// Prompts shown with Qt's standard dialogs, captioned with the application title.
class QtPrompts final : public Prompts {
public:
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
    // pageCount has no default here. A call through a QtPrompts reference must pass it, while a
    // call through Prompts gets 0, because default arguments follow the static type.
    bool printerDialog(QPrinter& printer, int pageCount) override;
    bool pageSetupDialog(QPrinter& printer) override;
    int runDialog(QDialog& dialog) override;
};

} // namespace hl
