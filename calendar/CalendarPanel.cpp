/*
 * Builds a fixed-size framed panel whose vertical layout holds a caption bar (a bold label, a
 * roll-up button and a close button) and, under it, the body given later through setBody. The
 * roll-up button flips the panel between its full square and the caption bar alone through
 * setRolledUp, which also swaps the arrow and the spoken hint. The close button only hides the
 * panel, so the panel and its body can be shown again.
 */
#include "calendar/CalendarPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl {

namespace {

constexpr int kSide = 250;
constexpr int kCaptionHeight = 20;

} // namespace

CalendarPanel::CalendarPanel(const QString& captionText, QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(kSide, kSide);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kCaptionHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(2);
    caption = new QLabel(captionText, bar);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row->addWidget(caption, 1);

    // Gives each caption-bar button the same 16-pixel auto-raised look and a name for tests and
    // screen readers; NoArrow leaves the button free to show text, as the close button's cross
    // does.
    const auto barButton = [bar, row](const QString& name, const QString& hint,
                                      Qt::ArrowType arrow) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setFixedSize(16, 16);
        if (arrow != Qt::NoArrow)
            button->setArrowType(arrow);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        row->addWidget(button);
        return button;
    };
    rollUp = barButton(QStringLiteral("rollUp"), QStringLiteral("Roll Up"), Qt::UpArrow);
    close = barButton(QStringLiteral("close"), QStringLiteral("Close"), Qt::NoArrow);
    close->setText(QStringLiteral("\u00D7"));
    column->addWidget(bar);

    connect(rollUp, &QToolButton::clicked, this, [this] { setRolledUp(!rolledUp_); });
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
}

void CalendarPanel::setBody(QWidget* body) {
    body_ = body;
    body->setParent(this);
    layout()->addWidget(body);
}

void CalendarPanel::setRolledUp(bool rolledUp) {
    rolledUp_ = rolledUp;
    if (body_)
        body_->setVisible(!rolledUp);
    // Rolled up, the height is the 20-pixel bar plus the 1-pixel layout margin above and below it,
    // 22 in all; unrolled, the panel is back to its 250-pixel square.
    setFixedHeight(rolledUp ? kCaptionHeight + 2 : kSide);
    rollUp->setArrowType(rolledUp ? Qt::DownArrow : Qt::UpArrow);
    const QString hint = rolledUp ? QStringLiteral("Roll Down") : QStringLiteral("Roll Up");
    rollUp->setToolTip(hint);
    rollUp->setAccessibleName(hint);
}

} // namespace hl
