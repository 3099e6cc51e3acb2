#pragma once

#include <QPoint>

// The split view's divider under the mouse. A press within kGrab pixels of it takes it, and the
// moves that follow drag it until the button goes up; the divider keeps its distance to the
// pointer, so taking it does not make it jump. A press elsewhere is left to the navigation and
// the probe. Positions are render-area pixels, y downward, with the main view at the top-left
// corner. Widget-free.
class CSplitDivider {
public:
    static constexpr int kGrab = 4;

    struct Result {
        // The event is the divider's: it neither pans nor counts as a click of the probe.
        bool taken = false;
        // The divider moved; `divider` is its new place.
        bool moved = false;
        double divider = 0.0;
        // The pointer is on the divider or dragging it: the cursor shows a horizontal resize.
        bool onDivider = false;
    };

    // Every mouse event: the position, whether the left button is down after it, whether the
    // split view is shown, and the divider's place as a fraction of the main view's width.
    Result Mouse(QPoint point, bool leftDown, bool split, double divider, int mainWidth = 800,
                 int mainHeight = 600);
    bool IsDragging() const { return m_bDragging; }

    // The first column of B for a divider at fraction `divider` of a view `width` pixels wide.
    static int Column(double divider, int width);
    // Whether a pixel lies within kGrab pixels of the divider's line (the border between columns
    // column - 1 and column), inside the main view.
    static bool IsNear(QPoint point, int column, int mainWidth, int mainHeight);

private:
    bool m_bDown = false;
    bool m_bDragging = false;
    // The divider's column less the pointer's at the press.
    int m_nOffset = 0;
};
