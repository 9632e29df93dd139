#pragma once

#include "dbcontrols/FieldLink.h"

#include <QPlainTextEdit>

namespace hl {

// A multi-line text of one long-text column of the current record.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DBMemo(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }
    void setCaption(const QString& caption) { link_->setCaption(caption); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void updateState();

    FieldLink* link_;
    // Set while the column's value is shown, which is no change by the user.
    bool showing_ = false;
};

} // namespace hl
