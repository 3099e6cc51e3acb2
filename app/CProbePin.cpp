/*
 * Turns a stream of mouse states into a pinned pixel, and holds that pixel to the picture when the
 * layout changes. Mouse remembers the press and decides only at release whether it was a click;
 * Toggle and Release change the same pin from the keys. KeepPicturePoint relies on the point
 * stored by the previous frame's call, so it must run each frame.
 */
#include "CProbePin.h"

#include <cstdlib>

bool CProbePin::Mouse(QPoint point, bool leftDown, bool overView) {
    if (leftDown && !m_bPressed) {
        // The press itself goes on, so a drag that follows pans from where it began.
        m_bPressed = true;
        m_bDragging = false;
        m_bPressOverView = overView;
        m_Press = point;
        return true;
    }
    if (leftDown) {
        if (!m_bDragging) {
            const QPoint moved = point - m_Press;
            // Both axes must stay within the slop: a move of (3, -3) may still be a click, (4, 0)
            // starts a drag.
            if (std::abs(moved.x()) <= kClickSlop && std::abs(moved.y()) <= kClickSlop) {
                return false;
            }
            m_bDragging = true;
        }
        return true;
    }
    if (m_bPressed) {
        m_bPressed = false;
        const QPoint moved = point - m_Press;
        // The distance is tested again because the release itself may lie far away with no move
        // reported before it.
        const bool click =
            !m_bDragging && std::abs(moved.x()) <= kClickSlop && std::abs(moved.y()) <= kClickSlop;
        if (click && m_bPressOverView) {
            m_Pinned = m_Press;
        }
    }
    return true;
}

bool CProbePin::KeepPicturePoint(
    int shape, const std::function<std::optional<PicturePoint>(QPoint)>& pointOf,
    const std::function<std::optional<QPoint>(PicturePoint, QPoint)>& pixelOf) {
    if (!m_Pinned) {
        m_Point.reset();
        m_nShape = shape;
        return false;
    }
    bool moved = false;
    if (shape != m_nShape && m_Point) {
        // Without a pixel for the point, the pin stays where it is.
        if (const std::optional<QPoint> pixel = pixelOf(*m_Point, *m_Pinned)) {
            moved = *pixel != *m_Pinned;
            m_Pinned = pixel;
        }
    }
    m_nShape = shape;
    m_Point = pointOf(*m_Pinned);
    return moved;
}

bool CProbePin::Toggle(std::optional<QPoint> pointer) {
    if (m_Pinned) {
        m_Pinned.reset();
        return true;
    }
    if (pointer) {
        m_Pinned = pointer;
        return true;
    }
    return false;
}

bool CProbePin::Release() {
    if (!m_Pinned) {
        return false;
    }
    m_Pinned.reset();
    return true;
}
