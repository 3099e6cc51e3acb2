#pragma once

#include "QuadTable.h"
#include "ZoomWindow.h"

// The zoom window and the ways the user changes it: the wheel and the zoom buttons shrink or grow
// it about its centre, a left-button drag pans it. All arithmetic is in double precision, every
// stored result a 32-bit float. No window is needed: the dialog feeds it events.
class ZoomNavigator {
public:
    static constexpr double kZoomStep = 0.025;
    static constexpr float kMinimumSize = 0.005f;

    enum class Cursor { Unchanged, SizeAll, Arrow };

    struct MouseState {
        bool left = false;
        bool right = false;
        bool middle = false;
        bool shift = false;
        bool control = false;
        // A drag goes on only while the left button is the one thing held.
        bool OnlyLeftButton() const { return left && !right && !middle && !shift && !control; }
    };

    struct MoveResult {
        bool repaint = false;
        Cursor cursor = Cursor::Unchanged;
    };

    ZoomNavigator();

    // The start-up region.
    void Reset();
    void SetZoomWindow(const ZoomWindow& zoom);
    const ZoomWindow& Zoom() const { return m_Zoom; }
    const QuadTable& ZoomQuad() const { return m_ZoomQuad; }

    // Zooms in for step >= 0, out for step < 0; only the sign counts.
    void ZoomBy(float step);
    // A mouse move at render-area pixel (px, py), y downward, over a picture of that size.
    MoveResult MouseMove(const MouseState& state, int px, int py, int imageWidth, int imageHeight);

    bool IsDragging() const { return m_bDragging; }

    // The main view's pixels that count for hit testing.
    static bool IsInMainView(int x, int y) { return x >= 1 && x <= 799 && y >= 1 && y <= 599; }

private:
    void UpdateZoomQuad() { m_ZoomQuad.SetZoomQuad(m_Zoom); }

    ZoomWindow m_Zoom;
    QuadTable m_ZoomQuad;
    bool m_bDragging = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
};
