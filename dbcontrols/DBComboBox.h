#pragma once

#include "dbcontrols/FieldLink.h"

#include <QComboBox>

namespace hl {

// A pick list of one column of the current record that also takes typed text; the items
// are set with addItems.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    DBComboBox(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }
    void setCaption(const QString& caption) { link_->setCaption(caption); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void updateState();
    void userChanged();

    FieldLink* link_;
    // Set while the column's value is shown or the list is filled: no change by the user.
    bool showing_ = false;
    QString textBeforeItems_;
};

} // namespace hl
