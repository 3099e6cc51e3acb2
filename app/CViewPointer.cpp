#include "CViewPointer.h"

#include <QRect>

#include "CCompareControl.h"
#include "CProbePin.h"
#include "CStatusProbe.h"
#include "CViewInput.h"
#include "CViewLayout.h"

CViewPointer::CViewPointer(CCompareControl& compare, CProbePin& pin, const CViewLayout& layout,
                           CViewInput& input, CStatusProbe& probe)
    : m_Compare(compare), m_Pin(pin), m_Layout(layout), m_Input(input), m_Probe(probe) {}

CViewPointer::Outcome CViewPointer::Move(QPoint point, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, QSize area) {
    Outcome outcome;
    const CSplitDivider::Result divider = m_Compare.Mouse(point, buttons.testFlag(Qt::LeftButton));
    if (divider.taken) {
        outcome.cursor = Qt::SizeHorCursor;
        return outcome;
    }
    const std::optional<QPoint> pinnedBefore = m_Pin.Pinned();
    // A press that has not moved 3 pixels yet may be a click that pins the probe: it pans nothing.
    const bool navigate = m_Pin.Mouse(point, buttons.testFlag(Qt::LeftButton),
                                      m_Layout.ViewAt(point.x(), point.y()) != nullptr);
    const ZoomNavigator::MoveResult result =
        navigate ? m_Input.Mouse(point, buttons, modifiers) : ZoomNavigator::MoveResult{};
    if (divider.onDivider) {
        outcome.cursor = Qt::SizeHorCursor;
    } else if (result.cursor != ZoomNavigator::Cursor::Unchanged) {
        outcome.cursor = result.cursor == ZoomNavigator::Cursor::SizeAll ? Qt::SizeAllCursor
                         : result.cursor == ZoomNavigator::Cursor::Cross ? Qt::CrossCursor
                                                                          : Qt::ArrowCursor;
    }
    Set(QRect(QPoint(0, 0), area).contains(point) ? std::optional<QPoint>(point) : std::nullopt);
    // The read-outs are taken from a frame before its overlays go on; with any shown, a new
    // frame brings them (the status line follows with the frame).
    outcome.follow = result.repaint || m_Pin.Pinned() != pinnedBefore || m_Layout.HasOverlays()
                         ? Follow::Repaint
                         : Follow::Status;
    return outcome;
}

void CViewPointer::Set(std::optional<QPoint> pointer) {
    m_Pointer = pointer;
    m_Probe.SetPointer(pointer);
}
