/*
 * Builds the two picture dialogs that the document commands open. Each lays out a form with its
 * fields, followed by the shared OK and Cancel buttons from okCancel. The caller fills and reads
 * the public field pointers around an accepted run.
 */
#include "diary/commands/DocumentDialogs.h"

#include "diary/commands/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace hl {

namespace {

// Adds one labelled pixel spin box row. The range of 1 to 10000 keeps a size above zero, which
// setPictureSize requires. The accessible name is the label without '&' and ':', so "&Width:"
// gives "Width".
QSpinBox* pixels(QFormLayout* form, const QString& label, const QString& name) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(1, 10000);
    box->setSuffix(QStringLiteral(" px"));
    box->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(label, box);
    return box;
}

} // namespace

ObjectPositionDialog::ObjectPositionDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ObjectPositionDialog"));
    setWindowTitle(QStringLiteral("Object Position"));
    auto* form = new QFormLayout(this);
    flow = new QComboBox(this);
    flow->setObjectName(QStringLiteral("flow"));
    // The item order has to match the flow values, because the selected index is stored as the
    // flow.
    flow->addItems({QStringLiteral("In line with the text"),
                    QStringLiteral("At the left, text flowing round it"),
                    QStringLiteral("At the right, text flowing round it")});
    flow->setAccessibleName(QStringLiteral("Position"));
    form->addRow(QStringLiteral("&Position:"), flow);
    // Tells the user that a chosen position is stored but not drawn.
    auto* note = new QLabel(
        QStringLiteral("The position is kept with the page; this editor shows the picture in "
                       "its line."),
        this);
    note->setWordWrap(true);
    form->addRow(note);
    // The buttons go last, below the note.
    form->addRow(okCancel(this));
}

ObjectPropertiesDialog::ObjectPropertiesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ObjectPropertiesDialog"));
    setWindowTitle(QStringLiteral("Object Properties"));
    auto* form = new QFormLayout(this);
    // The object names allow the spin boxes to be looked up by name.
    pictureWidth = pixels(form, QStringLiteral("&Width:"), QStringLiteral("pictureWidth"));
    pictureHeight = pixels(form, QStringLiteral("&Height:"), QStringLiteral("pictureHeight"));
    form->addRow(okCancel(this));
}

} // namespace hl
