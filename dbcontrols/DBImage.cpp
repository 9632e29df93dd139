/*
 * Shows the picture stored in one binary column of the current record and writes a picture set
 * from code back into it through its FieldLink. The link's showValue decodes the column,
 * writeValue encodes the held picture as BMP, and paintEvent draws it.
 */
#include "dbcontrols/DBImage.h"

#include "store/DataError.h"

#include <QBuffer>
#include <QPainter>

namespace hl {

DBImage::DBImage(DataSource* source, const QString& fieldName, QWidget* parent)
    : QFrame(parent)
    , link_(new FieldLink(source, fieldName, this)) {
    setFocusPolicy(Qt::TabFocus);
    connect(link_, &FieldLink::showValue, this, &DBImage::showValue);
    connect(link_, &FieldLink::writeValue, this, &DBImage::writeValue);
    connect(link_, &FieldLink::stateChanged, this, [this] { setAccessibleName(link_->caption()); });
    setAccessibleName(link_->caption());
    showValue();
}

void DBImage::setPicture(const QImage& picture) {
    if (!link_->modify())
        throw DataError(
            QStringLiteral("The picture of \"%1\" cannot be changed now.").arg(link_->fieldName()));
    picture_ = picture;
    update();
}

void DBImage::showValue() {
    const Field* field = link_->field();
    // A missing field, an empty column or bytes QImage cannot decode all give a null image, so
    // only the frame is painted.
    picture_ = field && field->blobSize() > 0 ? QImage::fromData(field->readBlob()) : QImage();
    update();
}

void DBImage::writeValue() {
    Field* field = link_->field();
    if (picture_.isNull()) {
        field->clear();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // On failure the column is left as it was.
    if (!picture_.save(&buffer, "BMP"))
        throw DataError(QStringLiteral("The picture cannot be stored as BMP."));
    field->loadFromBytes(bytes);
}

void DBImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    const QRect area = contentsRect();
    // Centres the picture. One wider than the area gets a negative offset and loses equal parts on
    // both sides to the clip: 140 pixels in a 100-pixel area start at -20.
    painter.drawImage(area.x() + (area.width() - picture_.width()) / 2,
                      area.y() + (area.height() - picture_.height()) / 2, picture_);
}

} // namespace hl
