/*
 * Builds the panel as a column: a dark caption bar holding a bold title and a close button, over a
 * word-wrapped rich-text label. The panel filters the mouse events of the bar and the title
 * itself. A left press records where the pointer holds the dragged widget, moves place that widget
 * so the held point follows the pointer, and the release ends the drag. The close button hides the
 * panel before emitting closed.
 */
#include "hotkeys/CaptionPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl::hotkeys {

CaptionPanel::CaptionPanel(const QString& caption, QWidget* dragged, QWidget* parent)
    : QFrame(parent)
    , dragged_(dragged) {
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    captionBar_ = new QWidget(this);
    captionBar_->setObjectName(QStringLiteral("PanelHotKeysCaption"));
    captionBar_->setAutoFillBackground(true);
    QPalette palette = captionBar_->palette();
    palette.setColor(QPalette::Window, QColor(0x08, 0x37, 0x72));
    palette.setColor(QPalette::WindowText, Qt::white);
    captionBar_->setPalette(palette);
    captionBar_->setCursor(Qt::SizeAllCursor);
    auto* row = new QHBoxLayout(captionBar_);
    row->setContentsMargins(6, 2, 2, 2);
    auto* title = new QLabel(caption, captionBar_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title, 1);
    close_ = new QToolButton(captionBar_);
    close_->setObjectName(QStringLiteral("PanelHotKeysClose"));
    close_->setText(QStringLiteral("\u00D7"));
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAutoRaise(true);
    row->addWidget(close_);
    column->addWidget(captionBar_);

    body_ = new QLabel(this);
    body_->setTextFormat(Qt::RichText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body_->setContentsMargins(6, 4, 6, 4);
    column->addWidget(body_, 1);

    // Only the bar and the title are watched, so presses on the close button still reach the
    // button.
    captionBar_->installEventFilter(this);
    title->installEventFilter(this);
    connect(close_, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

bool CaptionPanel::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        dragging_ = true;
        // Pointer at (500,300) with the widget at (400,250) gives grab (100,50); a move to
        // (520,310) then puts the widget at (420,260).
        grab_ = mouse->globalPosition().toPoint() - dragged_->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            dragged_->move(mouse->globalPosition().toPoint() - grab_);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    // Other events, and any move or release outside a drag, go on to the watched widget.
    return false;
}

} // namespace hl::hotkeys
