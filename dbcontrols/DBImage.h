#pragma once

#include "dbcontrols/FieldLink.h"

#include <QFrame>
#include <QImage>

namespace hl {

// The picture held in one binary column of the current record, shown centred and not
// scaled. Any image format Qt reads is shown; a picture set here is stored as BMP.
class DBImage : public QFrame {
    Q_OBJECT
public:
    DBImage(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }
    void setCaption(const QString& caption) { link_->setCaption(caption); }

    QImage picture() const { return picture_; }
    // Puts the record into edit and shows the picture; it is written into the column when
    // the record is posted. A null image clears the column. Throws DataError when the record
    // cannot be edited.
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showValue();
    void writeValue();

    FieldLink* link_;
    QImage picture_;
};

} // namespace hl
