#pragma once

#include "RegionGeometry.h"

// How the window's render area is shared: the main view on the left, the overview in a column to
// its right, near the bottom. The default area (1008 x 600) gives today's 800 x 600 main view and
// the 200 x 150 overview at (805, 10); a larger area gives the main view the new pixels, and the
// overview and its column grow by the factor the main view grew in its smaller dimension. In
// frame pixels (device pixels in the window); the overview is given from the lower-left corner,
// as OpenGL places viewports. Plain arithmetic, no GL.
struct RenderAreaLayout {
    static constexpr int kDefaultWidth = 1008;
    static constexpr int kDefaultHeight = 600;
    // The smallest main view the window keeps.
    static constexpr int kSmallestMainWidth = 400;
    static constexpr int kSmallestMainHeight = 300;

    int areaWidth = kDefaultWidth;
    int areaHeight = kDefaultHeight;
    int mainWidth = RegionGeometry::kDefaultViewWidth;
    int mainHeight = RegionGeometry::kDefaultViewHeight;
    PixelRect overview{805, 10, 200, 150};

    static RenderAreaLayout For(int areaWidth, int areaHeight);

    // The overview's top row counted downward from the area's top.
    int OverviewTop() const { return areaHeight - overview.y - overview.height; }
    // Whether area pixel (x, y), y downward, lies in the overview.
    bool InOverview(int x, int y) const;
    // The smallest area that still holds the smallest main view and the overview.
    static int SmallestAreaWidth();
    static int SmallestAreaHeight() { return kSmallestMainHeight; }

    bool operator==(const RenderAreaLayout&) const = default;
};
