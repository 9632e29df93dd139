/*
 * Paints each tab's icon at run time on a 16-by-16 transparent pixmap, with antialiasing and one
 * dark outline pen. The shapes are chosen by TabPicture, whose numeric values serve here only as
 * case labels. Both padlock pictures share one helper, and the sigma and info pictures share one
 * text-drawing branch.
 */
#include "app/TabIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace hl {

namespace {

// The body is filled from x 3 to 13. Closed, the shackle spans x 5 to 11 and both legs end at y 8
// on the body. Open, it shifts to x 9 to 15 and its left leg starts at y 6, so it stands lifted.
void drawPadlock(QPainter& p, bool open) {
    p.setBrush(QColor(0xD4, 0xA0, 0x17));
    p.drawRoundedRect(QRectF(3, 8, 10, 7), 1.5, 1.5);
    // With no brush, the shackle path is outlined only.
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    const qreal right = open ? 15 : 11;
    shackle.moveTo(right - 6, open ? 6 : 8);
    shackle.arcTo(QRectF(right - 6, 1.5, 6, 8), 180, -180);
    shackle.lineTo(right, 8);
    p.drawPath(shackle);
}

} // namespace

QIcon tabIcon(TabPicture picture) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x3A, 0x60), 1.4));
    switch (picture) {
    case PicturePerson:
        p.setBrush(QColor(0x5B, 0x8F, 0xD0));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
        break;
    case PictureHouse: {
        p.setBrush(QColor(0xC8, 0x5A, 0x3C));
        const QPointF roof[] = {{1, 8}, {8, 1.5}, {15, 8}};
        p.drawPolygon(roof, 3);
        p.setBrush(QColor(0xF0, 0xE0, 0xC0));
        p.drawRect(QRectF(3.5, 8, 9, 6.5));
        break;
    }
    case PictureSigma:
    case PictureInfo: {
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        // Info gets a blue disc with a white letter. Sigma keeps the dark pen on a transparent
        // background.
        if (picture == PictureInfo) {
            p.setBrush(QColor(0x2F, 0x6F, 0xC0));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(Qt::white);
        }
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
                   picture == PictureSigma ? QStringLiteral("\u03A3") : QStringLiteral("i"));
        break;
    }
    case PicturePaperClip: {
        QPainterPath clip;
        clip.moveTo(10, 4);
        clip.lineTo(10, 12);
        // Angles are in degrees. A negative sweep runs clockwise, turning the clip's bottom bend.
        clip.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
        clip.lineTo(5, 3);
        clip.arcTo(QRectF(5, 0.5, 7, 5), 180, -180);
        clip.lineTo(12, 12);
        p.drawPath(clip);
        break;
    }
    case PictureOpenPadlock:
    case PictureClosedPadlock:
        drawPadlock(p, picture == PictureOpenPadlock);
        break;
    case PictureMagnifier:
        // The magnifier uses a thicker pen than the others so its handle stands out.
        p.setPen(QPen(QColor(0x20, 0x3A, 0x60), 2));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        break;
    }
    return QIcon(pixmap);
}

} // namespace hl
