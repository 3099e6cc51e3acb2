/*
 * Translates mouse, wheel and key input into calls on the navigator, which holds the region; no
 * input state is kept here between calls. Zooming about the pointer goes through CTexelProbe,
 * which finds the view under the point and the pointer's place in it as fractions. Wheel and Key
 * share ZoomFast for steps by the fast factor.
 */
#include "CViewInput.h"

#include "CTexelProbe.h"
#include "CViewLayout.h"

CViewInput::CViewInput(ZoomNavigator& navigator, const CViewLayout& layout)
    : m_Navigator(navigator), m_Layout(layout) {}

ZoomNavigator::MoveResult CViewInput::Mouse(QPoint point, Qt::MouseButtons buttons,
                                            Qt::KeyboardModifiers modifiers) {
    ZoomNavigator::MouseState state;
    state.left = buttons.testFlag(Qt::LeftButton);
    state.right = buttons.testFlag(Qt::RightButton);
    state.middle = buttons.testFlag(Qt::MiddleButton);
    state.shift = modifiers.testFlag(Qt::ShiftModifier);
    state.control = modifiers.testFlag(Qt::ControlModifier);
    return m_Navigator.MouseMove(state, point.x(), point.y(),
                                 {m_Layout.TileWidth(), m_Layout.TileHeight()});
}

bool CViewInput::Wheel(int delta, QPoint point, Qt::KeyboardModifiers modifiers) {
    // Touchpads open and close a scroll with empty events; only a real notch zooms, one step each.
    if (delta == 0) {
        return false;
    }
    // Only the sign of the delta counts, so 120 and 240 both give one step.
    const float step = delta > 0 ? 1.0f : -1.0f;
    // Exact equality means Shift alone. With Ctrl and Shift together this test fails and the Ctrl
    // test below, which looks at one flag, takes the event.
    if (modifiers == Qt::ShiftModifier) {
        ZoomFast(delta > 0 ? 1 : -1, point);
        return true;
    }
    const ProbePoint under = CTexelProbe::Under(m_Layout, m_Navigator, point);
    if (modifiers.testFlag(Qt::ControlModifier) && under.overView) {
        // About the pointer's pixel in the tile under it: its texel stays where it is.
        m_Navigator.ZoomAbout(step, under.FractionX(), under.FractionY());
    } else {
        m_Navigator.ZoomBy(step);
    }
    return true;
}

void CViewInput::ZoomFast(int step, std::optional<QPoint> pointer) {
    // The factors are reciprocal, 2 and 0.5, so a step in and a step out multiply to 1. A step of
    // 0 would count as out.
    const double factor = step > 0 ? kFastFactor : 1.0 / kFastFactor;
    const ProbePoint under =
        pointer ? CTexelProbe::Under(m_Layout, m_Navigator, *pointer) : ProbePoint{};
    if (under.overView) {
        m_Navigator.ZoomTimes(factor, under.FractionX(), under.FractionY());
    } else {
        // Fractions of 0.5 and 0.5 are the middle of the view, used when there is no view under
        // the pointer to take a fixed point from.
        m_Navigator.ZoomTimes(factor, 0.5, 0.5);
    }
}

bool CViewInput::Key(const CKeyMap::Command& command, std::optional<QPoint> pointer) {
    using Action = CKeyMap::Action;
    switch (command.action) {
        case Action::ZoomTwice:
            ZoomFast(command.step, pointer);
            return true;
        case Action::OneToOne:
            m_Navigator.SetPixelsPerTexel(1.0);
            return true;
        case Action::ZoomIn:
            m_Navigator.ZoomBy(1.0f);
            return true;
        case Action::ZoomOut:
            m_Navigator.ZoomBy(-1.0f);
            return true;
        case Action::Pan: {
            const ZoomWindow& zoom = m_Navigator.Zoom();
            // The pan distance is worked out from the region's present size and the picture's size
            // before PanTexels moves the region.
            const CKeyMap::Texels texels = CKeyMap::PanTexels(
                command, zoom.width, zoom.height, m_Navigator.Geometry().PictureWidth(),
                m_Navigator.Geometry().PictureHeight());
            m_Navigator.PanTexels(texels.right, texels.up);
            return true;
        }
        case Action::Fit:
            m_Navigator.Fit();
            return true;
        case Action::Reset:
            m_Navigator.Reset();
            return true;
        default:
            // False leaves the command for other handlers; true above means it was recognised,
            // even if the region did not change.
            return false;
    }
}
