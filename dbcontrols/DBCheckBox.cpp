#include "dbcontrols/DBCheckBox.h"

#include "dbcontrols/UserAction.h"

#include <QScopedValueRollback>

namespace hl {

DBCheckBox::DBCheckBox(DataSource* source, const QString& fieldName, const QString& caption,
                       QWidget* parent)
    : QCheckBox(caption, parent)
    , link_(new FieldLink(source, fieldName, this)) {
    link_->setCaption(caption);
    connect(link_, &FieldLink::showValue, this, &DBCheckBox::showValue);
    connect(link_, &FieldLink::writeValue, this, [this] { link_->field()->setValue(isChecked()); });
    connect(link_, &FieldLink::stateChanged, this, [this] { setAccessibleName(link_->caption()); });
    // A check box has no read-only look: a refused change is put back at once. Every change of
    // the mark that does not come from showing the column counts: a click, the space bar or
    // an assistive tool's toggle.
    connect(this, &QCheckBox::toggled, this, [this] {
        if (showing_)
            return;
        runUserAction([this] {
            // Nothing is typed here, so the value is written at once for other views to show.
            if (link_->modify())
                link_->updateRecord();
            else
                showValue();
        });
    });
    setAccessibleName(link_->caption());
    showValue();
}

void DBCheckBox::showValue() {
    const QScopedValueRollback guard(showing_, true);
    const Field* field = link_->field();
    setChecked(field && field->value().toBool());
}

} // namespace hl
