#include "CSplitDivider.h"

#include <algorithm>
#include <cmath>

#include "CompareImages.h"

int CSplitDivider::Column(double divider, int width) {
    return CompareImages::DividerColumn(divider, width);
}

bool CSplitDivider::IsNear(QPoint point, int column, int mainWidth, int mainHeight) {
    if (point.x() < 0 || point.x() >= mainWidth || point.y() < 0 || point.y() >= mainHeight) {
        return false;
    }
    // The line lies between two columns: the four pixels on each side of it are near.
    return point.x() >= column - kGrab && point.x() < column + kGrab;
}

CSplitDivider::Result CSplitDivider::Mouse(QPoint point, bool leftDown, bool split, double divider,
                                           int mainWidth, int mainHeight) {
    Result result;
    result.divider = divider;
    const bool pressed = leftDown && !m_bDown;
    m_bDown = leftDown;
    if (!split) {
        m_bDragging = false;
        return result;
    }
    const int column = Column(divider, mainWidth);
    if (pressed && IsNear(point, column, mainWidth, mainHeight)) {
        m_bDragging = true;
        m_nOffset = column - point.x();
    }
    if (m_bDragging && !leftDown) {
        // The release ends the drag where the last move left the divider.
        m_bDragging = false;
        result.taken = true;
        result.onDivider = IsNear(point, column, mainWidth, mainHeight);
        return result;
    }
    if (m_bDragging) {
        result.taken = true;
        result.onDivider = true;
        const int wanted = std::clamp(point.x() + m_nOffset, 0, mainWidth);
        if (wanted != column) {
            result.moved = true;
            result.divider = double(wanted) / mainWidth;
        }
        return result;
    }
    // A drag that began elsewhere pans on over the divider; only a hovering pointer is told.
    result.onDivider = !leftDown && IsNear(point, column, mainWidth, mainHeight);
    return result;
}
