/*
 * Scripted replacements for the program's prompts. Each call records its kind and text in shown.
 * Prompts that need an answer take the next value queued in answers_, in order, while runDialog
 * runs the next function queued in dialogs_ on the dialog. ScopedPrompts installs a fresh
 * ScriptedPrompts through Prompts::install for its lifetime and puts back the prompts it replaced.
 */
#include "tests/support/ScriptedPrompts.h"

#include <QDialog>
#include <QPageLayout>
#include <QPrinter>
#include <QtGlobal>

namespace hl::test {

// shown.back() is the prompt just recorded, since every caller of take pushes to shown first.
QVariant ScriptedPrompts::take() {
    // A forgotten answer would otherwise get a default, and a prompt that asks again until it
    // is answered would hang the test; the test ends here, saying which prompt it was.
    if (answers_.empty())
        qFatal("A prompt came with no scripted answer: %s \"%s\"", qPrintable(shown.back().kind),
               qPrintable(shown.back().text));
    QVariant value = answers_.front();
    answers_.pop_front();
    return value;
}

void ScriptedPrompts::message(const QString& text) {
    shown.push_back({QStringLiteral("message"), text});
}

void ScriptedPrompts::error(const QString& text) {
    shown.push_back({QStringLiteral("error"), text});
}

bool ScriptedPrompts::question(const QString& text) {
    shown.push_back({QStringLiteral("question"), text});
    return take().toBool();
}

bool ScriptedPrompts::confirm(const QString& text) {
    shown.push_back({QStringLiteral("confirm"), text});
    return take().toBool();
}

std::optional<QString> ScriptedPrompts::input(const QString& caption, const QString& prompt,
                                              const QString&) {
    shown.push_back({QStringLiteral("input"), caption + QLatin1Char('|') + prompt});
    const QVariant value = take();
    // A null QVariant stands for a cancelled input; any other value is read as text.
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& filter) {
    shown.push_back({QStringLiteral("openFile"), title + QLatin1Char('|') + filter});
    // A null answer gives an empty file name.
    return take().toString();
}

std::optional<QColor> ScriptedPrompts::color(const QColor& initial) {
    shown.push_back({QStringLiteral("color"), initial.name()});
    const QVariant value = take();
    // As with input, a null answer cancels; otherwise the value is read as a QColor.
    if (value.isNull())
        return std::nullopt;
    return value.value<QColor>();
}

QString ScriptedPrompts::saveFileName(const QString& title, const QString& filter,
                                      const QString& suggested) {
    shown.push_back({QStringLiteral("saveFile"),
                     title + QLatin1Char('|') + filter + QLatin1Char('|') + suggested});
    return take().toString();
}

// A string answer means printing to that PDF file, accepted. Any other answer is read with toBool
// as accept or reject, and leaves the printer unchanged.
bool ScriptedPrompts::printerDialog(QPrinter& printer, int pageCount) {
    shown.push_back({QStringLiteral("printer"), QString::number(pageCount)});
    const QVariant value = take();
    if (value.typeId() != QMetaType::QString)
        return value.toBool();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(value.toString());
    return true;
}

bool ScriptedPrompts::pageSetupDialog(QPrinter& printer) {
    shown.push_back({QStringLiteral("pageSetup"), QString()});
    const QVariant value = take();
    // Only a QPageLayout answer is applied and accepted; anything else rejects and leaves the
    // printer as it was.
    if (value.metaType() != QMetaType::fromType<QPageLayout>())
        return false;
    printer.setPageLayout(value.value<QPageLayout>());
    return true;
}

int ScriptedPrompts::runDialog(QDialog& dialog) {
    shown.push_back({QStringLiteral("dialog"), dialog.windowTitle()});
    // Unlike take, a missing dialog script doesn't end the test: the dialog counts as rejected,
    // though it is still recorded in shown.
    if (dialogs_.empty())
        return QDialog::Rejected;
    // The script is moved out and popped before it runs, so a dialog it opens in turn gets the
    // next script.
    const auto script = std::move(dialogs_.front());
    dialogs_.pop_front();
    return script(dialog);
}

QStringList ScriptedPrompts::texts() const {
    QStringList result;
    for (const auto& s : shown)
        result.append(s.text);
    return result;
}

// Keeps only entries of one kind, such as "error" or "question", in the order shown.
QStringList ScriptedPrompts::texts(const QString& kind) const {
    QStringList result;
    for (const auto& s : shown) {
        if (s.kind == kind)
            result.append(s.text);
    }
    return result;
}

// prompts_ keeps a plain pointer to the object whose ownership passes to install, and previous_
// keeps whatever install hands back.
ScopedPrompts::ScopedPrompts() {
    auto prompts = std::make_unique<ScriptedPrompts>();
    prompts_ = prompts.get();
    previous_ = Prompts::install(std::move(prompts));
}

// Reinstalls the prompts that were in place before this object.
ScopedPrompts::~ScopedPrompts() {
    Prompts::install(std::move(previous_));
}

} // namespace hl::test
