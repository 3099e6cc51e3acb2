#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

class CCompareControl;
class CProbePin;
class CStatusProbe;
class CViewInput;
class CViewLayout;

// Where the pointer is over the render area and what a move or press there does, in the order
// that matters: the split view's divider first, then a click that may pin the probe, then panning
// and zooming. The window applies the outcome (cursor, redraw or status line).
class CViewPointer {
public:
    enum class Follow { Nothing, Repaint, Status };
    struct Outcome {
        std::optional<Qt::CursorShape> cursor;
        Follow follow = Follow::Nothing;
    };

    CViewPointer(CCompareControl& compare, CProbePin& pin, const CViewLayout& layout,
                 CViewInput& input, CStatusProbe& probe);

    // A move or press at `point`, render-area pixels from its top-left corner of an area `area`.
    Outcome Move(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 QSize area);
    // The pointer left the area (none) or was placed.
    void Set(std::optional<QPoint> pointer);
    const std::optional<QPoint>& Pointer() const { return m_Pointer; }

private:
    CCompareControl& m_Compare;
    CProbePin& m_Pin;
    const CViewLayout& m_Layout;
    CViewInput& m_Input;
    CStatusProbe& m_Probe;
    std::optional<QPoint> m_Pointer;
};
