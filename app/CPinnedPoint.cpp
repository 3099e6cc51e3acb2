/*
 * Supplies the pin with both conversions, pixel to picture point and back, and passes the
 * resulting point on to the layout.
 */
#include "CPinnedPoint.h"

#include "CProbePin.h"
#include "CProbeReadout.h"
#include "CViewLayout.h"

CPinnedPoint::CPinnedPoint(CProbePin& pin, const CProbeReadout& readout, CViewLayout& layout)
    : m_Pin(pin), m_Readout(readout), m_Layout(layout) {}

bool CPinnedPoint::Keep() {
    // One bit for each state: one view gives 0, All In One 1, a comparison 2, both 3.
    const int shape = (m_Layout.IsAllInOne() ? 1 : 0) | (m_Layout.IsComparing() ? 2 : 0);
    return m_Pin.KeepPicturePoint(
        shape, [this](QPoint pixel) { return m_Readout.PointOf(pixel); },
        [this](CProbePin::PicturePoint point, QPoint near) {
            return m_Readout.PixelOf(point, near);
        });
}

bool CPinnedPoint::PlaceCrossHair() {
    const bool moved = Keep();
    // Read after Keep, which may have moved the pin; an older pixel could show another point.
    const std::optional<std::pair<float, float>> point =
        m_Pin.Pinned() ? m_Readout.PointOf(*m_Pin.Pinned()) : std::nullopt;
    m_Layout.SetCrossHair(point.has_value(), point ? point->first : 0.0f,
                          point ? point->second : 0.0f);
    return moved;
}
