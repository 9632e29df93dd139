#include "dbcontrols/DBComboBox.h"

#include "dbcontrols/UserAction.h"

#include <QLineEdit>

namespace hl {

DBComboBox::DBComboBox(DataSource* source, const QString& fieldName, QWidget* parent)
    : QComboBox(parent)
    , link_(new FieldLink(source, fieldName, this)) {
    setEditable(true);
    // A typed value goes into the column, never into the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(link_, &FieldLink::showValue, this, &DBComboBox::showValue);
    connect(link_, &FieldLink::writeValue, this,
            [this] { link_->field()->setAsString(currentText()); });
    connect(link_, &FieldLink::stateChanged, this, &DBComboBox::updateState);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::userChanged);
    connect(this, &QComboBox::activated, this, &DBComboBox::userChanged);
    updateState();
    showValue();
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    runUserAction([this] { link_->updateRecord(); });
}

void DBComboBox::userChanged() {
    runUserAction([this] {
        if (!link_->modify())
            showValue();
    });
}

void DBComboBox::showValue() {
    const Field* field = link_->field();
    setEditText(field ? field->asString() : QString());
}

void DBComboBox::updateState() {
    // Picking from the list stays possible; userChanged puts the value back when refused.
    lineEdit()->setReadOnly(!link_->canModify());
    setAccessibleName(link_->caption());
    lineEdit()->setAccessibleName(link_->caption());
}

} // namespace hl
