#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace hl {

// How near to a screen edge, in pixels, a dragged window jumps onto it.
inline constexpr int kSnapReach = 10;

// Where a window of the given size goes when it is asked to move its top-left corner to
// wanted: a side within reach of the same side of area (inside or outside it) lies on it
// instead. Left and top win over right and bottom when both are near.
QPoint snapToEdges(QPoint wanted, QSize size, const QRect& area, int reach = kSnapReach);

// A window dragged by its caption: it keeps the grabbed point under the pointer and snaps to
// the edges of the screen area on the way.
class CaptionDrag {
public:
    void begin(QPoint pointer, QPoint windowPos);
    void end() { active_ = false; }
    bool active() const { return active_; }
    // The window's top-left corner for the pointer at pointer.
    QPoint follow(QPoint pointer, QSize size, const QRect& area) const;

private:
    QPoint grab_;
    bool active_ = false;
};

// Folding the window to its caption and back. Each fold changes nothing but the height, so the
// client area comes back as it was, with everything in it.
class RollUp {
public:
    bool rolledUp() const { return rolledUp_; }
    void toggle() { rolledUp_ = !rolledUp_; }
    void unroll() { rolledUp_ = false; }
    // The window's height for a caption and a client area of these heights.
    int height(int caption, int client) const { return rolledUp_ ? caption : caption + client; }

private:
    bool rolledUp_ = false;
};

} // namespace hl
