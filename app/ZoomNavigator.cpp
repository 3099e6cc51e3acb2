/*
 * Keeps the zoom region as fractions of the picture and rebuilds its quad after each change, so
 * the two agree. Zooming in stops at a minimum size, and zooming out is refused where it would
 * cross the picture's edge. Mouse moves drive a small state machine: one move starts a drag, later
 * ones pan by the distance since the last, and a move without the left button alone ends it.
 */
#include "ZoomNavigator.h"

#include <bit>
#include <cstdint>

namespace {

float Stored(double value) {
    return static_cast<float>(value);
}

}  // namespace

ZoomNavigator::ZoomNavigator() {
    Reset();
}

void ZoomNavigator::Reset() {
    // Bit patterns give exactly these floats, with no decimal rounding.
    m_Zoom.x = std::bit_cast<float>(std::uint32_t{0x3EEC822F});       // 0.46193072
    m_Zoom.y = std::bit_cast<float>(std::uint32_t{0x3E7859AC});       // 0.24252957
    m_Zoom.width = std::bit_cast<float>(std::uint32_t{0x3E11F73C});   // 0.14254469
    m_Zoom.height = std::bit_cast<float>(std::uint32_t{0x3E11F73C});  // 0.14254469
    UpdateZoomQuad();
}

void ZoomNavigator::SetZoomWindow(const ZoomWindow& zoom) {
    m_Zoom = zoom;
    UpdateZoomQuad();
}

void ZoomNavigator::ZoomBy(float step) {
    const ZoomWindow before = m_Zoom;
    // One amount, taken from the width, serves both axes: a width of 0.2 gives d = 0.005.
    const double d = Stored(kZoomStep * before.width);
    if (step >= 0.0f) {
        float width = Stored(before.width - d);
        float height = Stored(before.height - d);
        // If either side hits the limit, both shifts come from the real size changes. A side
        // already at the minimum then shifts by 0, so further steps do not make the region creep.
        const bool limited = width < 0.005 || height < 0.005;
        if (width < 0.005) {
            width = kMinimumSize;
        }
        if (height < 0.005) {
            height = kMinimumSize;
        }
        // At the size limit the region keeps its centre: it moves by half the change made, not
        // by half the step it could not take.
        const double shiftX = limited ? (double(before.width) - width) / 2.0 : d / 2.0;
        const double shiftY = limited ? (double(before.height) - height) / 2.0 : d / 2.0;
        m_Zoom.x = Stored(before.x + shiftX);
        m_Zoom.y = Stored(before.y + shiftY);
        m_Zoom.width = width;
        m_Zoom.height = height;
    } else {
        // With x 0.4 and width 0.2, x becomes 0.3975 and width 0.205, so the centre stays at 0.5.
        m_Zoom.x = Stored(before.x - d / 2.0);
        m_Zoom.y = Stored(before.y - d / 2.0);
        m_Zoom.height = Stored(before.height + d);
        m_Zoom.width = Stored(before.width + d);
        // Touching an edge is allowed; crossing one cancels the step on both axes.
        const bool outside = double(m_Zoom.y) + m_Zoom.height > 1.0 ||
                             double(m_Zoom.x) + m_Zoom.width > 1.0 || m_Zoom.y < 0.0f ||
                             m_Zoom.x < 0.0f;
        if (outside) {
            m_Zoom = before;  // undone exactly, not up to rounding
        }
    }
    UpdateZoomQuad();
}

ZoomNavigator::MoveResult ZoomNavigator::MouseMove(const MouseState& state, int px, int py,
                                                   int imageWidth, int imageHeight) {
    MoveResult result;
    if (state.OnlyLeftButton()) {
        if (m_bDragging) {
            // The signs differ because py counts downward and the region's y upward. On an 800
            // pixel wide picture, 8 pixels to the right give dx = -8 and lower x by 0.01.
            const int dx = m_nLastX - px;
            const int dy = py - m_nLastY;
            // Updated even when the region is pinned, so turning back moves it at once.
            m_nLastX = px;
            m_nLastY = py;
            // The region moves against the pointer, so the picture follows it, one picture pixel
            // per pointer pixel; past any edge it is pinned at that edge.
            if (dx != 0 && imageWidth > 0) {
                float x = Stored(m_Zoom.x + double(dx) / imageWidth);
                if (x < 0.0f) {
                    x = 0.0f;
                }
                // A width of 0.2 with x at 0.85 is pinned to x = 0.8.
                if (double(m_Zoom.width) + x > 1.0) {
                    x = Stored(1.0 - m_Zoom.width);
                }
                m_Zoom.x = x;
            }
            if (dy != 0 && imageHeight > 0) {
                float y = Stored(m_Zoom.y + double(dy) / imageHeight);
                if (y < 0.0f) {
                    y = 0.0f;
                }
                if (double(m_Zoom.height) + y > 1.0) {
                    y = Stored(1.0 - m_Zoom.height);
                }
                m_Zoom.y = y;
            }
            UpdateZoomQuad();
            result.repaint = true;
            return result;
        }
        // A drag must start inside the main view but may go on outside it. This first move only
        // records the position, so nothing needs repainting.
        if (IsInMainView(px, py)) {
            m_bDragging = true;
            m_nLastX = px;
            m_nLastY = py;
            return result;
        }
    }
    // Reached with another button or a modifier held too, or with the left button pressed outside
    // the main view.
    m_bDragging = false;
    result.cursor = IsInMainView(px, py) ? Cursor::SizeAll : Cursor::Arrow;
    return result;
}
