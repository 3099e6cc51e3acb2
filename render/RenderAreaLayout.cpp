#include "RenderAreaLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The default overview's column: 5 pixels of gap, 200 of overview, 3 to the area's edge.
constexpr int kColumn = 208;
constexpr int kGap = 5;
constexpr int kBottom = 10;
constexpr int kOverviewWidth = 200;
constexpr int kOverviewHeight = 150;

int Scaled(int value, double scale) {
    return static_cast<int>(std::lround(value * scale));
}

}  // namespace

RenderAreaLayout RenderAreaLayout::For(int areaWidth, int areaHeight) {
    RenderAreaLayout layout;
    layout.areaWidth = areaWidth;
    layout.areaHeight = areaHeight;
    // The overview grows as the main view would with the default column, never shrinks: it is
    // for finding the region, and 200 x 150 pixels are few enough.
    const double scale =
        std::max(1.0, std::min(double(areaHeight) / RegionGeometry::kDefaultViewHeight,
                               double(areaWidth - kColumn) / RegionGeometry::kDefaultViewWidth));
    layout.mainWidth = std::max(1, areaWidth - Scaled(kColumn, scale));
    layout.mainHeight = std::max(1, areaHeight);
    layout.overview = PixelRect{layout.mainWidth + Scaled(kGap, scale), Scaled(kBottom, scale),
                                Scaled(kOverviewWidth, scale), Scaled(kOverviewHeight, scale)};
    return layout;
}

bool RenderAreaLayout::InOverview(int x, int y) const {
    const int top = OverviewTop();
    return x >= overview.x && x < overview.x + overview.width && y >= top &&
           y < top + overview.height;
}

int RenderAreaLayout::SmallestAreaWidth() {
    return kSmallestMainWidth + kColumn;
}
