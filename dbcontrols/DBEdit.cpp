#include "dbcontrols/DBEdit.h"

#include "dbcontrols/UserAction.h"

#include <QScopedValueRollback>

namespace hl {

namespace {
// QLineEdit's own default: no limit of ours.
constexpr int kNoLimit = 32767;
} // namespace

DBEdit::DBEdit(DataSource* source, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent)
    , link_(new FieldLink(source, fieldName, this)) {
    connect(link_, &FieldLink::showValue, this, &DBEdit::showValue);
    connect(link_, &FieldLink::writeValue, this, [this] { link_->field()->setAsString(text()); });
    connect(link_, &FieldLink::stateChanged, this, &DBEdit::updateState);
    // Any change that does not come from showing the column is the user's, whether typed, pasted
    // or set from outside by an assistive tool.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (showing_)
            return;
        runUserAction([this] {
            if (!link_->modify())
                showValue();
        });
    });
    connect(this, &QLineEdit::editingFinished, this,
            [this] { runUserAction([this] { link_->updateRecord(); }); });
    updateState();
    showValue();
}

void DBEdit::showValue() {
    const QScopedValueRollback guard(showing_, true);
    const Field* field = link_->field();
    // Text columns take no more characters than they can hold.
    setMaxLength(field && field->kind() == FieldKind::Text && field->size() > 0 ? field->size()
                                                                                : kNoLimit);
    setText(field ? field->asString() : QString());
    setCursorPosition(0);
}

void DBEdit::updateState() {
    setReadOnly(!link_->canModify());
    setAccessibleName(link_->caption());
}

} // namespace hl
