#include "chrome/FrameGeometry.h"

#include <cstdlib>

namespace hl {

namespace {

// One axis of the snap: start and length of the window, start and length of the area.
int snapAxis(int start, int length, int areaStart, int areaLength, int reach) {
    if (std::abs(start - areaStart) <= reach)
        return areaStart;
    const int areaEnd = areaStart + areaLength;
    if (std::abs(start + length - areaEnd) <= reach)
        return areaEnd - length;
    return start;
}

} // namespace

QPoint snapToEdges(QPoint wanted, QSize size, const QRect& area, int reach) {
    if (!area.isValid())
        return wanted;
    return {snapAxis(wanted.x(), size.width(), area.x(), area.width(), reach),
            snapAxis(wanted.y(), size.height(), area.y(), area.height(), reach)};
}

void CaptionDrag::begin(QPoint pointer, QPoint windowPos) {
    grab_ = pointer - windowPos;
    active_ = true;
}

QPoint CaptionDrag::follow(QPoint pointer, QSize size, const QRect& area) const {
    return snapToEdges(pointer - grab_, size, area);
}

} // namespace hl
