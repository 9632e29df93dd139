#pragma once

#include "dbcontrols/FieldLink.h"

#include <QCheckBox>

namespace hl {

// A check box of one yes/no column of the current record: checked stores true, unchecked
// false. Its caption is the text shown beside it.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DBCheckBox(DataSource* source, const QString& fieldName, const QString& caption,
               QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }

private:
    void showValue();

    FieldLink* link_;
    bool showing_ = false;
};

} // namespace hl
