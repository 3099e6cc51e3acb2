#pragma once

#include <QPoint>
#include <functional>
#include <optional>
#include <utility>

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

    // A point of the picture, (s, t) as fractions from its lower-left corner.
    using PicturePoint = std::pair<float, float>;
    // Called with every frame: keeps a pinned probe on its picture point when the views' layout
    // (`shape`: single, All In One, compared) changes, by moving it to `pixelOf` that point; while
    // the layout stays, the pinned pixel stays and its point (`pointOf`) follows pans and zooms.
    // True when it moved the pinned pixel.
    bool KeepPicturePoint(
        int shape, const std::function<std::optional<PicturePoint>(QPoint)>& pointOf,
        const std::function<std::optional<QPoint>(PicturePoint, QPoint)>& pixelOf);

    bool IsPinned() const { return m_Pinned.has_value(); }
    const std::optional<QPoint>& Pinned() const { return m_Pinned; }

private:
    std::optional<QPoint> m_Pinned;
    std::optional<PicturePoint> m_Point;
    int m_nShape = -1;
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bPressOverView = false;
    QPoint m_Press;
};
