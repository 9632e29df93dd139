/*
 * Turns the data source's notifications into three signals for one bound control: showValue to
 * display the column again, stateChanged when editability or caption may differ, and writeValue to
 * store the control's value. modified_ records that the control holds a change not yet written.
 * busy_ is raised while the link itself puts the record into edit or writes, so the echo of that
 * change does not reload the control and throw away the typing.
 */
#include "dbcontrols/FieldLink.h"

#include <QScopedValueRollback>

namespace hl {

FieldLink::FieldLink(DataSource* source, QString fieldName, QObject* parent)
    : QObject(parent)
    , source_(source)
    , fieldName_(std::move(fieldName)) {
    if (!source)
        return;
    connect(source, &DataSource::activeChanged, this, [this] {
        emit stateChanged();
        reload();
    });
    connect(source, &DataSource::stateChanged, this, &FieldLink::stateChanged);
    connect(source, &DataSource::dataSetChanged, this, &FieldLink::reload);
    connect(source, &DataSource::recordMoved, this, &FieldLink::reload);
    connect(source, &DataSource::recordChanged, this, [this](int changed) {
        const Field* f = field();
        // A negative index means every column changed; otherwise only a change to this column
        // reloads.
        if (changed < 0 || (f && f->index() == changed))
            reload();
    });
    connect(source, &DataSource::updateRecord, this, &FieldLink::updateRecord);
    connect(source, &DataSource::concealedChanged, this, [this] {
        emit stateChanged();
        reload();
    });
}

Field* FieldLink::field() const {
    return source_ && !source_->isConcealed() ? boundField() : nullptr;
}

Field* FieldLink::boundField() const {
    // Looked up each time: a data set makes its fields anew whenever it opens.
    const DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr;
    return dataSet ? dataSet->findField(fieldName_) : nullptr;
}

QString FieldLink::caption() const {
    if (!caption_.isEmpty())
        return caption_;
    // Uses boundField, not field, so a concealed control is still named by its column's label.
    const Field* f = boundField();
    return f ? f->displayLabel() : fieldName_;
}

void FieldLink::setCaption(const QString& caption) {
    caption_ = caption;
    emit stateChanged();
}

void FieldLink::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    emit stateChanged();
}

bool FieldLink::canModify() const {
    const Field* f = field();
    if (!f || readOnly_ || f->isReadOnly())
        return false;
    // field() returned non-null, so activeDataSet() is open here.
    return source_->activeDataSet()->isEditing() || source_->autoEdit();
}

bool FieldLink::modify() {
    if (!canModify())
        return false;
    DataSet* dataSet = source_->activeDataSet();
    if (!dataSet->isEditing()) {
        // On an empty table this starts a new record, which must not wipe out the typing.
        const QScopedValueRollback guard(busy_, true);
        dataSet->edit();
    }
    modified_ = true;
    return true;
}

void FieldLink::updateRecord() {
    // There is nothing to write without a change, or while the column is gone or concealed.
    if (!modified_ || !field())
        return;
    const QScopedValueRollback guard(busy_, true);
    emit writeValue();
    // If writeValue throws, modified_ stays set; busy_ is restored either way by the rollback
    // guard.
    modified_ = false;
}

void FieldLink::reload() {
    if (busy_)
        return;
    // A reload throws away any unwritten change, and the control then shows the column's value.
    modified_ = false;
    emit showValue();
}

} // namespace hl
