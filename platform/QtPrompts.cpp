/*
 * Implements Prompts with Qt's standard modal dialogs. Each dialog is parented to the active
 * window, or has no parent when none is active. The message boxes take the application display
 * name as their caption. File dialogs first turn the program's '|'-separated filter into Qt's
 * name-filter form through qtNameFilters. Every method blocks in exec or a static getter until the
 * user answers.
 */
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace hl {

namespace {

// Null when no window of the application is active; the dialog is then shown without a parent.
QWidget* dialogParent() {
    return QApplication::activeWindow();
}

QString caption() {
    return QApplication::applicationDisplayName();
}

// "All (*.a;*.b)|*.a;*.b|..." in Qt's form, one choice per line. The patterns a choice lists
// may differ from those its text names, so they go in a group of their own, which the dialog
// hides, showing the choice's text as given.
QString qtNameFilters(const QString& filter) {
    // Example: "Text (*.txt)|*.txt;*.log|All|*" splits into four parts and becomes "Text (*.txt)
    // (*.txt *.log);;All (*)". HideNameFilterDetails then shows only "Text (*.txt)" and "All".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList choices;
    // The condition i + 1 < size drops an odd trailing part that has no patterns. An empty filter
    // splits into one part, so it gives no choices and an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        choices.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return choices.join(QStringLiteral(";;"));
}

} // namespace

void QtPrompts::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, dialogParent());
    box.exec();
}

void QtPrompts::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption(), text, QMessageBox::Ok, dialogParent());
    box.exec();
}

bool QtPrompts::question(const QString& text) {
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    dialogParent());
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> QtPrompts::input(const QString& caption, const QString& prompt,
                                        const QString& initial) {
    // ok tells a cancel apart from an accepted empty text, since both return an empty string.
    bool ok = false;
    const QString text =
        QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompts::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(dialogParent(), title, QString(), qtNameFilters(filter),
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

std::optional<QColor> QtPrompts::color(const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, dialogParent());
    // QColorDialog::getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString QtPrompts::saveFileName(const QString& title, const QString& filter,
                                const QString& suggested) {
    // suggested is given to Qt as the dialog's starting directory or file name.
    return QFileDialog::getSaveFileName(dialogParent(), title, suggested, qtNameFilters(filter),
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

bool QtPrompts::printerDialog(QPrinter& printer, int pageCount) {
    QPrintDialog dialog(&printer, dialogParent());
    // With pages known, the range spin boxes are bounded to 1..pageCount, and both range and
    // current-page printing are offered.
    if (pageCount > 0) {
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    } else {
        // Without a page count there is no range to choose, so the range option is switched off
        // explicitly.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::pageSetupDialog(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

// Returns the dialog's own result code, which may be something other than Accepted or Rejected.
int QtPrompts::runDialog(QDialog& dialog) {
    return dialog.exec();
}

} // namespace hl
