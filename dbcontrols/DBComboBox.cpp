#include "dbcontrols/DBComboBox.h"

#include "dbcontrols/UserAction.h"

#include <QLineEdit>
#include <QScopedValueRollback>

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
    // Typing, picking from the list and a text set by an assistive tool all reach the line.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!showing_)
            userChanged();
    });
    // The first items given to an empty list would replace the shown value with the first
    // item; the list is no change of the value.
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        textBeforeItems_ = currentText();
        showing_ = true;
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (currentText() != textBeforeItems_)
            setEditText(textBeforeItems_);
        showing_ = false;
    });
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
    const QScopedValueRollback guard(showing_, true);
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
