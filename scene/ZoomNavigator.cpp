/*
 * Keeps the region of the picture that the view shows, in fractions of the picture's sides, and
 * changes it for zooms, pans and mouse drags. Changes end in Store, so the region and its quad
 * stay in step. The picture and view sizes live in m_Geometry, which supplies the width limits and
 * the height for a width. MouseMove is a small state machine: m_Drag remembers between calls
 * whether the left button is dragging the view or the overview.
 */
#include "ZoomNavigator.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Positions are worked out in double and rounded to the region's float here.
float Stored(double value) {
    return static_cast<float>(value);
}

// The start-up region of the built-in picture.
ZoomWindow StartRegion() {
    return ZoomWindow{std::bit_cast<float>(std::uint32_t{0x3EEC822F}),   // 0.46193072
                      std::bit_cast<float>(std::uint32_t{0x3E7859AC}),   // 0.24252957
                      std::bit_cast<float>(std::uint32_t{0x3E11F73C}),   // 0.14254469
                      std::bit_cast<float>(std::uint32_t{0x3E11F73C})};  // 0.14254469
}

}  // namespace

// Runs on the default geometry; SetPicture and SetViewSize constrain the region again once the
// sizes are given.
ZoomNavigator::ZoomNavigator() {
    Reset();
}

void ZoomNavigator::Store(const ZoomWindow& zoom) {
    m_Zoom = zoom;
    m_ZoomQuad.SetZoomQuad(m_Zoom);
}

// The current region is carried over to the new picture, not reset, so a caller who wants the
// start region or the fit asks for it afterwards.
void ZoomNavigator::SetPicture(int width, int height) {
    m_Geometry = RegionGeometry(width, height, m_Geometry.ViewWidth(), m_Geometry.ViewHeight());
    Store(m_Geometry.Constrained(m_Zoom));
}

void ZoomNavigator::SetViewSize(int width, int height) {
    m_Geometry =
        RegionGeometry(m_Geometry.PictureWidth(), m_Geometry.PictureHeight(), width, height);
    Store(m_Geometry.Constrained(m_Zoom));
}

void ZoomNavigator::SetArea(const RenderAreaLayout& area) {
    m_Area = area;
    SetViewSize(area.mainWidth, area.mainHeight);
}

void ZoomNavigator::Reset() {
    Store(m_Geometry.Constrained(StartRegion()));
}

void ZoomNavigator::Fit() {
    Store(m_Geometry.Fit());
}

// Stored exactly as given, without Constrained or Placed, so the caller answers for its range and
// shape until a size change constrains it.
void ZoomNavigator::SetZoomWindow(const ZoomWindow& zoom) {
    Store(zoom);
}

void ZoomNavigator::SetRegion(double x, double y, float width) {
    Store(m_Geometry.Constrained(m_Geometry.Shaped(x, y, width)));
}

// Only the sign of `step` counts, and 0 zooms in. The change is a share of the current width, so a
// step in and a step out don't cancel: were kZoomStep 0.1, a width of 1 would go to 0.9 and then
// 0.99.
void ZoomNavigator::ZoomBy(float step) {
    const ZoomWindow before = m_Zoom;
    const double d = Stored(kZoomStep * before.width);
    const double dh = d * m_Geometry.HeightPerWidth();
    float width = Stored(step >= 0.0f ? before.width - d : before.width + d);
    // The last step out lands exactly on the fit, the last step in on the smallest region.
    const bool tooSmall = width < m_Geometry.SmallestWidthLimit();
    const bool tooLarge = width > m_Geometry.FitWidth();
    if (tooSmall) {
        width = m_Geometry.SmallestWidth();
    } else if (tooLarge) {
        width = m_Geometry.FitWidth();
    }
    const bool limited = tooSmall || tooLarge;
    const float height = m_Geometry.HeightFor(width);
    // About the centre: each corner coordinate moves by half its axis's change. Where a limit
    // cut the step short, by half the change actually made, so the centre stays put.
    const double shiftX =
        limited ? (double(before.width) - width) / 2.0 : (step >= 0.0f ? d : -d) / 2.0;
    const double shiftY =
        limited ? (double(before.height) - height) / 2.0 : (step >= 0.0f ? dh : -dh) / 2.0;
    // With x 0.4, width 0.2 and d 0.02, a step in gives x 0.41 and width 0.18, and the centre
    // stays at 0.5.
    ZoomWindow zoom{Stored(before.x + shiftX), Stored(before.y + shiftY), width, height};
    Store(RegionGeometry::Placed(zoom));
}

void ZoomNavigator::ZoomAbout(float step, double fractionX, double fractionY) {
    const ZoomWindow before = m_Zoom;
    const double d = Stored(kZoomStep * before.width);
    // std::clamp requires that SmallestWidth is not above FitWidth.
    const float width = std::clamp(Stored(step >= 0.0f ? before.width - d : before.width + d),
                                   m_Geometry.SmallestWidth(), m_Geometry.FitWidth());
    const float height = m_Geometry.HeightFor(width);
    // The picture point at the given fraction of the region is found first, then the corner is
    // solved so that it keeps that fraction. With x 0.2, width 0.4 and fraction 0.25 the point is
    // 0.3; at width 0.2 the corner becomes 0.3 - 0.05 = 0.25.
    const double pointS = before.x + fractionX * before.width;
    const double pointT = before.y + fractionY * before.height;
    ZoomWindow zoom{Stored(pointS - fractionX * width), Stored(pointT - fractionY * height), width,
                    height};
    Store(RegionGeometry::Placed(zoom));
}

// A factor of 2 halves the width, so factors above 1 zoom in.
void ZoomNavigator::ZoomTimes(double factor, double fractionX, double fractionY) {
    ZoomToWidth(m_Zoom.width / factor, fractionX, fractionY);
}

void ZoomNavigator::ZoomToWidth(double newWidth, double fractionX, double fractionY) {
    const ZoomWindow before = m_Zoom;
    const float width =
        std::clamp(Stored(newWidth), m_Geometry.SmallestWidth(), m_Geometry.FitWidth());
    const float height = m_Geometry.HeightFor(width);
    const double pointS = before.x + fractionX * before.width;
    const double pointT = before.y + fractionY * before.height;
    ZoomWindow zoom{Stored(pointS - fractionX * width), Stored(pointT - fractionY * height), width,
                    height};
    Store(RegionGeometry::Placed(zoom));
}

void ZoomNavigator::SetPixelsPerTexel(double pixelsPerTexel) {
    // Zero, negative and NaN scales leave the region alone. For a view 800 pixels wide and a
    // picture of 1600 texels, 2 pixels per texel asks for 800 / (2 * 1600) = 0.25 of the width.
    // The limits in ZoomToWidth may still change the scale reached.
    if (pixelsPerTexel > 0.0) {
        ZoomToWidth(m_Geometry.ViewWidth() / (pixelsPerTexel * m_Geometry.PictureWidth()), 0.5,
                    0.5);
    }
}

void ZoomNavigator::CentreOn(double s, double t) {
    ZoomWindow zoom = m_Zoom;
    zoom.x = Stored(s - zoom.width / 2.0);
    zoom.y = Stored(t - zoom.height / 2.0);
    Store(RegionGeometry::Placed(zoom));
}

// Texel counts become fractions of each side, so one texel to the right in a picture 1000 wide
// adds 0.001 to x.
void ZoomNavigator::PanTexels(double right, double up) {
    ZoomWindow zoom = m_Zoom;
    zoom.x = Stored(zoom.x + right / m_Geometry.PictureWidth());
    zoom.y = Stored(zoom.y + up / m_Geometry.PictureHeight());
    Store(RegionGeometry::Placed(zoom));
}

void ZoomNavigator::CentreOnOverviewPoint(int px, int py) {
    const PixelRect& box = m_Area.overview;
    const PixelRect picture =
        Letterbox(m_Geometry.PictureWidth(), m_Geometry.PictureHeight(), box.width, box.height);
    // The pointer's pixel centre in the overview, counted from its lower-left corner.
    const double column = px - box.x + 0.5;
    // Window rows count down and picture rows up, hence the flip: with the overview's top at 10
    // and a height of 100, py 10 gives 99.5 and py 109 gives 0.5.
    const double row = m_Area.OverviewTop() + box.height - 1 - py + 0.5;
    // Points on the bars beside the letterboxed picture are clamped to its nearest edge.
    CentreOn(std::clamp((column - picture.x) / picture.width, 0.0, 1.0),
             std::clamp((row - picture.y) / picture.height, 0.0, 1.0));
}

// A running drag is handled before the hit tests, so it keeps its kind when the pointer leaves the
// area where it began.
ZoomNavigator::MoveResult ZoomNavigator::MouseMove(const MouseState& state, int px, int py,
                                                   TileSize tile) {
    MoveResult result;
    if (state.OnlyLeftButton()) {
        if (m_Drag == Drag::View) {
            // Measured from where the drag began, so the texel under the pointer stays under it
            // however many moves arrive; past an edge the region is pinned there.
            const double dx = m_nDragStartX - px;
            const double dy = py - m_nDragStartY;
            ZoomWindow zoom = m_Zoom;
            // Pixels scale to picture fractions by the starting region over the tile: 50 pixels
            // left on a tile 500 wide, with a region 0.4 wide, add 0.04 to x. The lower bound of 1
            // prevents division by zero.
            zoom.x = Stored(m_DragStartZoom.x +
                            dx * m_DragStartZoom.width / std::max(m_DragTile.width, 1));
            zoom.y = Stored(m_DragStartZoom.y +
                            dy * m_DragStartZoom.height / std::max(m_DragTile.height, 1));
            Store(RegionGeometry::Placed(zoom));
            result.repaint = true;
            return result;
        }
        if (m_Drag == Drag::Overview) {
            const PixelRect& box = m_Area.overview;
            const int top = m_Area.OverviewTop();
            // A pointer outside the overview acts as if it were on the nearest border pixel.
            CentreOnOverviewPoint(std::clamp(px, box.x, box.x + box.width - 1),
                                  std::clamp(py, top, top + box.height - 1));
            result.repaint = true;
            return result;
        }
        if (IsInMainView(px, py)) {
            m_Drag = Drag::View;
            m_nDragStartX = px;
            m_nDragStartY = py;
            m_DragStartZoom = m_Zoom;
            // The tile matters only on the move that begins a view drag; later moves use this
            // copy. Nothing has shifted yet, so no repaint is asked for.
            m_DragTile = tile;
            return result;
        }
        if (IsInOverview(px, py)) {
            m_Drag = Drag::Overview;
            CentreOnOverviewPoint(px, py);
            result.repaint = true;
            return result;
        }
    }
    // Reached when the left button isn't the only one down, or when it is down outside both areas;
    // either way no drag is running.
    m_Drag = Drag::None;
    result.cursor = IsInMainView(px, py)   ? Cursor::SizeAll
                    : IsInOverview(px, py) ? Cursor::Cross
                                           : Cursor::Arrow;
    return result;
}

ZoomNavigator::MoveResult ZoomNavigator::MouseMove(const MouseState& state, int px, int py) {
    return MouseMove(state, px, py, TileSize{});
}
