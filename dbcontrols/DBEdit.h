#pragma once

#include "dbcontrols/FieldLink.h"

#include <QLineEdit>

namespace hl {

// A one-line edit of one column of the current record.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    DBEdit(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }
    // The caption a screen reader says; the column's display label unless set.
    void setCaption(const QString& caption) { link_->setCaption(caption); }

private:
    void showValue();
    void updateState();

    FieldLink* link_;
    // Set while the column's value is shown, which is no change by the user.
    bool showing_ = false;
};

} // namespace hl
