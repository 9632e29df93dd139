#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace hl {

// A fixed floating panel with a caption bar, a roll-up button and a close button; its body
// fills the rest. It cannot be moved or resized by the user.
class CalendarPanel : public QFrame {
    Q_OBJECT
public:
    CalendarPanel(const QString& caption, QWidget* parent = nullptr);

    // Puts the body under the caption bar; the panel owns it from then on.
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

    // Rolled up, only the caption bar shows.
    void setRolledUp(bool rolledUp);
    bool isRolledUp() const { return rolledUp_; }

    QLabel* caption = nullptr;
    QToolButton* rollUp = nullptr;
    QToolButton* close = nullptr;

private:
    QWidget* body_ = nullptr;
    bool rolledUp_ = false;
};

} // namespace hl
