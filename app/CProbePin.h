#pragma once

#include <QPoint>
#include <optional>

// Whether the probe follows the pointer or is pinned to a view pixel, told from the mouse and the
// keys: a click (press and release within 3 pixels) or P pins it where the pointer is; P again or
// Escape releases it. A longer move is a drag, and only then do the moves pan: a click must not
// shift the picture. Positions are render-area pixels, y downward. Widget-free.
class CProbePin {
public:
    static constexpr int kClickSlop = 3;

    // Every mouse event: the position and whether the left button is down after it, and whether
    // the position lies over a view (a click elsewhere pins nothing). True when the event should
    // go on to the navigation; false for the moves of a press that is not yet a drag.
    bool Mouse(QPoint point, bool leftDown, bool overView);
    // P: pins at the pointer (when it is over a view) or releases a pinned probe. True when the
    // state changed.
    bool Toggle(std::optional<QPoint> pointer);
    // Escape: releases a pinned probe. False when none was pinned, so Escape may close the window.
    bool Release();

    bool IsPinned() const { return m_Pinned.has_value(); }
    const std::optional<QPoint>& Pinned() const { return m_Pinned; }

private:
    std::optional<QPoint> m_Pinned;
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bPressOverView = false;
    QPoint m_Press;
};
