#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QToolButton;

namespace hl::hotkeys {

// A panel with a caption bar and a close button over a rich-text body. Dragging the caption
// moves the widget given as the one to drag (the panel's group).
class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    CaptionPanel(const QString& caption, QWidget* dragged, QWidget* parent);

    QLabel* body() const { return body_; }
    QToolButton* closeButton() const { return close_; }

signals:
    // After the close button hid the panel.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dragged_;
    QWidget* captionBar_ = nullptr;
    QLabel* body_ = nullptr;
    QToolButton* close_ = nullptr;
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace hl::hotkeys
