/*
 * A multi-line edit bound through a FieldLink: the user's changes put the record into edit, and
 * the text is written to the column when focus leaves or when the link asks for it.
 */
#include "dbcontrols/DBMemo.h"

#include "dbcontrols/UserAction.h"

#include <QScopedValueRollback>

namespace hl {

DBMemo::DBMemo(DataSource* source, const QString& fieldName, QWidget* parent)
    : QPlainTextEdit(parent)
    , link_(new FieldLink(source, fieldName, this)) {
    connect(link_, &FieldLink::showValue, this, &DBMemo::showValue);
    connect(link_, &FieldLink::writeValue, this,
            [this] { link_->field()->setAsString(toPlainText()); });
    connect(link_, &FieldLink::stateChanged, this, &DBMemo::updateState);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_)
            return;
        runUserAction([this] {
            // A refused change is undone by showing the column's value again, with showing_ set so
            // that this is not taken as another change.
            if (!link_->modify())
                showValue();
        });
    });
    updateState();
    showValue();
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // QPlainTextEdit has no editingFinished signal, so losing focus is the point at which the
    // typing is written into the record.
    runUserAction([this] { link_->updateRecord(); });
}

void DBMemo::showValue() {
    const QScopedValueRollback guard(showing_, true);
    const Field* field = link_->field();
    setPlainText(field ? field->asString() : QString());
}

void DBMemo::updateState() {
    setReadOnly(!link_->canModify());
    setAccessibleName(link_->caption());
}

} // namespace hl
