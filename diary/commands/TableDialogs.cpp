/*
 * Builds the three dialogs the table commands show, each a form of number boxes with an OK/Cancel
 * row from okCancel. Each constructor uses frame to set the title and object name and to lay out a
 * QFormLayout, adds its boxes through numberBox (widthBox for column widths), then appends the
 * buttons. The boxes are kept in public members so callers can read their values once the dialog
 * is accepted.
 */
#include "diary/commands/TableDialogs.h"

#include "diary/commands/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace hl {

namespace {

// The object name and range are set before the value, so the value is clamped into the range.
QSpinBox* numberBox(QFormLayout* form, const QString& label, const QString& name, int minimum,
                    int maximum, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    // The label minus its mnemonic ampersand and colon: "Number of &columns:" gives the accessible
    // name "Number of columns".
    box->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(label, box);
    return box;
}

QSpinBox* widthBox(QFormLayout* form, int value) {
    QSpinBox* box = numberBox(form, QStringLiteral("Column &width:"), QStringLiteral("columnWidth"),
                              0, 2000, value);
    // The minimum 0 reads "Automatic" rather than "0 px", matching the column width where 0 means
    // automatic.
    box->setSpecialValueText(QStringLiteral("Automatic"));
    box->setSuffix(QStringLiteral(" px"));
    return box;
}

QFormLayout* frame(QDialog* dialog, const QString& title, const QString& name) {
    dialog->setWindowTitle(title);
    dialog->setObjectName(name);
    auto* form = new QFormLayout(dialog);
    return form;
}

} // namespace

InsertTableDialog::InsertTableDialog(QWidget* parent)
    : QDialog(parent) {
    QFormLayout* form =
        frame(this, QStringLiteral("Insert Table"), QStringLiteral("InsertTableDialog"));
    columns =
        numberBox(form, QStringLiteral("Number of &columns:"), QStringLiteral("columns"), 1, 63, 2);
    rows = numberBox(form, QStringLiteral("Number of &rows:"), QStringLiteral("rows"), 1, 1000, 2);
    // Starts at 0, so a new table shares the text width evenly unless the user sets a width.
    columnWidth = widthBox(form, 0);
    form->addRow(okCancel(this));
}

SplitCellsDialog::SplitCellsDialog(QWidget* parent)
    : QDialog(parent) {
    QFormLayout* form =
        frame(this, QStringLiteral("Split Cells"), QStringLiteral("SplitCellsDialog"));
    columns =
        numberBox(form, QStringLiteral("Number of &columns:"), QStringLiteral("columns"), 1, 63, 2);
    rows = numberBox(form, QStringLiteral("Number of &rows:"), QStringLiteral("rows"), 1, 100, 1);
    form->addRow(okCancel(this));
}

TablePropertiesDialog::TablePropertiesDialog(QWidget* parent)
    : QDialog(parent) {
    QFormLayout* form =
        frame(this, QStringLiteral("Table Properties"), QStringLiteral("TablePropertiesDialog"));
    cellPadding =
        numberBox(form, QStringLiteral("Cell &padding:"), QStringLiteral("cellPadding"), 0, 100, 0);
    cellPadding->setSuffix(QStringLiteral(" px"));
    leftIndent =
        numberBox(form, QStringLiteral("&Left indent:"), QStringLiteral("leftIndent"), 0, 1000, 0);
    leftIndent->setSuffix(QStringLiteral(" px"));
    columnWidth = widthBox(form, 0);
    form->addRow(okCancel(this));
}

} // namespace hl
