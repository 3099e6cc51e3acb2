#pragma once

#include <QPoint>
#include <Qt>
#include <optional>

#include "CKeyMap.h"
#include "ZoomNavigator.h"

class CViewLayout;

// From the user's input to the region: mouse moves and presses, the wheel (Ctrl+wheel about the
// pointer, Shift+wheel by a factor of 2 about it) and the navigation keys, over the views of the
// current layout. Positions are render-area pixels with y downward. Widget-free, so every rule is
// tested without a window.
class CViewInput {
public:
    CViewInput(ZoomNavigator& navigator, const CViewLayout& layout);

    ZoomNavigator::MoveResult Mouse(QPoint point, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers);
    // One zoom step for a notch, in for positive deltas. True when it asked for a step.
    bool Wheel(int delta, QPoint point, Qt::KeyboardModifiers modifiers);
    // The navigation keys (zoom, pan, fit, start region, 1:1), with the pointer's position when
    // it is over the render area. True when the command was one of them.
    bool Key(const CKeyMap::Command& command, std::optional<QPoint> pointer = std::nullopt);

    static constexpr double kFastFactor = 2.0;

private:
    // Zooms by the fast factor, in for step > 0, about the pointer's texel when it is over a view,
    // else about the centre.
    void ZoomFast(int step, std::optional<QPoint> pointer);

    ZoomNavigator& m_Navigator;
    const CViewLayout& m_Layout;
};
