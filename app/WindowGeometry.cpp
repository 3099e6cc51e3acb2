/*
 * Derives the window's parts from one another. The render area places the status line, which
 * places the compare strip, whose bottom sets the window's height. The probe's panel takes its top
 * from the render area and places the kernel panel.
 */
#include "WindowGeometry.h"

#include "CComparePanel.h"
#include "CCurveArea.h"
#include "CGLSetup.h"
#include "CKernelPanel.h"
#include "CProbePanel.h"
#include "DialogUnits.h"

namespace {

constexpr int kStatusGap = 4;
constexpr int kStatusHeight = 34;
constexpr int kBottomMargin = 9;
constexpr int kPanelGap = 8;

}  // namespace

namespace WindowGeometry {

QSize Window() {
    // The probe's panel starts 2 pixels left of X(805), so 2 + 8 = 10 pixels stay free to its
    // right.
    return {DialogUnits::X(805) + CProbePanel::kWidth + kPanelGap,
            ComparePanel().bottom() + 1 + kBottomMargin};
}

QRect RenderArea() {
    return {DialogUnits::X(7), DialogUnits::Y(8), CGLSetup::kRenderWidth, CGLSetup::kRenderHeight};
}

QPoint ProbePanel() {
    return {DialogUnits::X(805) - 2, RenderArea().y()};
}

QRect KernelPanel() {
    return {ProbePanel().x(), ProbePanel().y() + CProbePanel::kHeight + kPanelGap,
            CProbePanel::kWidth, CKernelPanel::kHeight};
}

QRect StatusLine() {
    const QRect render = RenderArea();
    // QRect::bottom() is the last row inside, y + height - 1, hence the + 1 before the gap.
    return {render.x(), render.bottom() + 1 + kStatusGap, render.width(), kStatusHeight};
}

QRect ComparePanel() {
    const QRect status = StatusLine();
    return {status.x(), status.bottom() + 1 + kStatusGap, status.width(), CComparePanel::kHeight};
}

QRect CurveArea() {
    // The plot's 130 rows, then the caption line, which ends above Load Image.
    QRect place = DialogUnits::Rect(688, 176, 110, 80);
    // setHeight keeps the top edge, so the caption rows are added below.
    place.setHeight(place.height() + CCurveArea::kCaptionRows);
    return place;
}

}  // namespace WindowGeometry
