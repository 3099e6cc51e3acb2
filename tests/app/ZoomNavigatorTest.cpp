/*
 * Checks how a zoom region over a picture reacts to wheel steps, fit, pan, hit testing and mouse
 * drags. The region is a corner, a width and a height in fractions of the picture, with y growing
 * upward while mouse rows grow downward. The tests create their own navigators, set the picture or
 * area first where the case needs one, then change the region and read it back through Zoom().
 * Results that must not shift by a rounding are compared as raw float bits, the others within a
 * tolerance. Mouse tests feed a sequence of states to one navigator, so the order of those calls
 * is part of what is checked.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "ZoomNavigator.h"

namespace {

// Comparing bit patterns is stricter than comparing floats: 0.0f equals -0.0f as a float, but
// their bits differ. It also lets a failure show the exact value in hex.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// One size serves for both width and height, so this fits only regions whose two sides are equal
// as fractions.
struct ZoomBits {
    std::uint32_t x, y, size;
};

// The last check compares the height with the expected width. That holds for a navigator that was
// given no picture, whose region behaves as on a 4:3 picture in the 800 x 600 view: 4 * 600 / (800
// * 3) = 1, so height equals width.
void ExpectBits(const ZoomWindow& zoom, const ZoomBits& expected) {
    EXPECT_EQ(expected.x, Bits(zoom.x)) << std::hex << Bits(zoom.x);
    EXPECT_EQ(expected.y, Bits(zoom.y)) << std::hex << Bits(zoom.y);
    EXPECT_EQ(expected.size, Bits(zoom.width)) << std::hex << Bits(zoom.width);
    EXPECT_EQ(expected.size, Bits(zoom.height));
}

TEST(ZoomNavigatorTest, StartsOnTheStartUpRegion) {
    ZoomNavigator navigator;
    ExpectBits(navigator.Zoom(), {0x3EEC822F, 0x3E7859AC, 0x3E11F73C});
    // Corner 1 of the quad must carry the region's own x and y as texture coordinates, with no
    // rounding between the two, hence plain equality.
    EXPECT_EQ(navigator.Zoom().x, navigator.ZoomQuad().Corner(1).s);
    EXPECT_EQ(navigator.Zoom().y, navigator.ZoomQuad().Corner(1).t);
}

// A step in multiplies the width by about 0.975 and a step out by about 1.025, and the centre
// stays put. Going in, the width drops from 0.142545 to 0.138981, so x rises by half the
// difference, from 0.461931 to 0.463713.
TEST(ZoomNavigatorTest, OneStepInOrOutGivesTheExactFloats) {
    ZoomNavigator in;
    in.ZoomBy(1.0f);
    ExpectBits(in.Zoom(), {0x3EED6BBB, 0x3E7A2CC3, 0x3E0E510E});
    ZoomNavigator out;
    out.ZoomBy(-1.0f);
    ExpectBits(out.Zoom(), {0x3EEB98A3, 0x3E768695, 0x3E159D6A});
    // The quad follows every change.
    EXPECT_EQ(static_cast<float>(double(out.Zoom().x) + out.Zoom().width),
              out.ZoomQuad().Corner(3).s);
}

// The size of the argument is ignored: 2.0 and 1.0 give one step in, and -0.125 gives the same
// full step out as -1.0. Zero counts as a step in, so a caller that wants no change must not call
// ZoomBy.
TEST(ZoomNavigatorTest, OnlyTheSignOfTheStepCounts) {
    ZoomNavigator a, b, c;
    a.ZoomBy(2.0f);  // a wheel delta of 240
    b.ZoomBy(0.0f);  // zero zooms in
    c.ZoomBy(1.0f);
    EXPECT_EQ(Bits(c.Zoom().width), Bits(a.Zoom().width));
    EXPECT_EQ(Bits(c.Zoom().width), Bits(b.Zoom().width));
    ZoomNavigator d, e;
    d.ZoomBy(-0.125f);
    e.ZoomBy(-1.0f);
    EXPECT_EQ(Bits(e.Zoom().width), Bits(d.Zoom().width));
}

// The pictures every geometry test runs over: the chart's 4:3, a panorama, a tall strip and a
// single column.
struct Shape {
    int width, height;
};
// In an 800 x 600 view the region's height is its width times 1, 3, 0.25, 0.00075 and 1.125 for
// these shapes. The fit is therefore limited by the width for the first, second and last, and by
// the height for the other two, where the fit width is 4 and about 1333.
constexpr Shape kShapes[] = {{1024, 768}, {400, 100}, {100, 300}, {1, 1000}, {6000, 4000}};

// Square texels mean that a texel covers as many view pixels across as down, so width * picture
// width / 800 equals height * picture height / 600. For 400 x 100 and a width of 0.3 that gives
// 0.3 * 400 * 600 / (800 * 100) = 0.9. The 800 x 600 is fixed here, so this cannot be used after
// SetArea with another view size.
void ExpectSquareTexels(const ZoomNavigator& navigator, const Shape& shape) {
    const ZoomWindow& zoom = navigator.Zoom();
    const double expected = double(zoom.width) * shape.width * 600 / (800.0 * shape.height);
    EXPECT_EQ(static_cast<float>(expected), zoom.height) << shape.width << "x" << shape.height;
}

TEST(ZoomNavigatorTest, HeightFollowsFromSquareTexelsThroughEveryChange) {
    for (const Shape shape : kShapes) {
        ZoomNavigator navigator;
        navigator.SetPicture(shape.width, shape.height);
        ExpectSquareTexels(navigator, shape);
        for (int step = 0; step < 40; ++step) {
            navigator.ZoomBy(1.0f);
        }
        ExpectSquareTexels(navigator, shape);
        // Zooming about an off-centre point and then fitting take other routes to a new region
        // than ZoomBy, so the height is checked again after both.
        navigator.ZoomAbout(-1.0f, 0.2, 0.9);
        ExpectSquareTexels(navigator, shape);
        navigator.Fit();
        ExpectSquareTexels(navigator, shape);
    }
}

TEST(ZoomNavigatorTest, ZoomingOutEndsExactlyOnTheFitAndGoesNoFurther) {
    for (const Shape shape : kShapes) {
        ZoomNavigator navigator;
        navigator.SetPicture(shape.width, shape.height);
        const RegionGeometry& geometry = navigator.Geometry();
        int steps = 0;
        // The step cap ends the loop if the width grows too slowly to reach the fit, and the
        // assertion inside stops it as soon as a step fails to enlarge the region. The 1 x 1000
        // picture needs the longest run, from about 0.14 to about 1333.
        while (navigator.Zoom().width < geometry.FitWidth() && steps < 100000) {
            const float before = navigator.Zoom().width;
            navigator.ZoomBy(-1.0f);
            ASSERT_GT(navigator.Zoom().width, before) << "stuck at step " << steps;
            ++steps;
        }
        const ZoomWindow fit = geometry.Fit();
        // The last step has to land on the fit itself. A plain 1.025 multiple would nearly always
        // overshoot it, so the width must be clamped to the limit.
        EXPECT_EQ(Bits(fit.width), Bits(navigator.Zoom().width));
        // The whole picture is in view, centred: either axis fills the view exactly or the
        // picture sits in the middle of it.
        EXPECT_LE(navigator.Zoom().x, 0.0f);
        EXPECT_LE(navigator.Zoom().y, 0.0f);
        // For 6000 x 4000 the fit is 1 wide and 1.125 high, so y is (1 - 1.125) / 2 = -0.0625 and
        // the middle is still at 0.5.
        EXPECT_NEAR(0.5, navigator.Zoom().x + navigator.Zoom().width / 2.0, 1e-6);
        EXPECT_NEAR(0.5, navigator.Zoom().y + navigator.Zoom().height / 2.0, 1e-6);
        EXPECT_TRUE(navigator.Zoom().width == 1.0f || navigator.Zoom().height == 1.0f ||
                    std::abs(navigator.Zoom().height - 1.0f) < 1e-6f)
            << shape.width << "x" << shape.height;
        // Further steps out must leave all four values bit for bit as they are. A clamp that
        // recomputed the corner with fresh rounding would let the region creep.
        for (int step = 0; step < 3; ++step) {
            navigator.ZoomBy(-1.0f);
            EXPECT_EQ(Bits(fit.x), Bits(navigator.Zoom().x));
            EXPECT_EQ(Bits(fit.y), Bits(navigator.Zoom().y));
            EXPECT_EQ(Bits(fit.width), Bits(navigator.Zoom().width));
            EXPECT_EQ(Bits(fit.height), Bits(navigator.Zoom().height));
        }
    }
}

// A centred corner is (1 - size) / 2, which is negative where the region is larger than the
// picture: a height of 3 gives y = -1, and a width of 4 gives x = -1.5.
TEST(ZoomNavigatorTest, TheFitCommandShowsTheWholePictureCentred) {
    struct Case {
        Shape shape;
        float width, height, x, y;
    };
    // 4:3 fills the view; a 4:1 panorama is three view-heights tall in the region; a 1:3 strip
    // is four widths wide.
    for (const Case c :
         {Case{{1024, 768}, 1.0f, 1.0f, 0.0f, 0.0f}, Case{{400, 100}, 1.0f, 3.0f, 0.0f, -1.0f},
          Case{{100, 300}, 4.0f, 1.0f, -1.5f, 0.0f}}) {
        ZoomNavigator navigator;
        navigator.SetPicture(c.shape.width, c.shape.height);
        navigator.Fit();
        EXPECT_FLOAT_EQ(c.width, navigator.Zoom().width) << c.shape.width;
        EXPECT_FLOAT_EQ(c.height, navigator.Zoom().height) << c.shape.width;
        EXPECT_FLOAT_EQ(c.x, navigator.Zoom().x) << c.shape.width;
        EXPECT_FLOAT_EQ(c.y, navigator.Zoom().y) << c.shape.width;
    }
}

// Growing 0.2 to 0.205 about the centre would push a region that touches an edge 0.0025 past it,
// for example to x = -0.0025. It has to be shifted back inside without giving up the growth. The
// 1e-7 leaves room for float rounding at the far edges.
TEST(ZoomNavigatorTest, ZoomingOutNearAnEdgeGrowsAndStaysInsideThePicture) {
    for (const ZoomWindow start :
         {ZoomWindow{0.0f, 0.3f, 0.2f, 0.2f}, ZoomWindow{0.8f, 0.3f, 0.2f, 0.2f},
          ZoomWindow{0.3f, 0.0f, 0.2f, 0.2f}, ZoomWindow{0.3f, 0.8f, 0.2f, 0.2f}}) {
        ZoomNavigator navigator;
        navigator.SetZoomWindow(start);
        navigator.ZoomBy(-1.0f);
        EXPECT_GT(navigator.Zoom().width, start.width);
        EXPECT_GE(navigator.Zoom().x, 0.0f);
        EXPECT_GE(navigator.Zoom().y, 0.0f);
        EXPECT_LE(double(navigator.Zoom().x) + navigator.Zoom().width, 1.0 + 1e-7);
        EXPECT_LE(double(navigator.Zoom().y) + navigator.Zoom().height, 1.0 + 1e-7);
    }
}

// Here 8 / 40000 = 0.0002 is far below the 0.005 at which the start-up picture stops, so the limit
// depends on the picture's width. Reaching it from 0.1425 takes about 260 steps, which 400 covers.
// Eight texels over 800 view pixels make 100 pixels per texel.
TEST(ZoomNavigatorTest, WidePicturesCanBeMagnifiedToEightTexelsAcross) {
    ZoomNavigator navigator;
    navigator.SetPicture(40000, 2000);
    for (int step = 0; step < 400; ++step) {
        navigator.ZoomBy(1.0f);
    }
    EXPECT_FLOAT_EQ(8.0f / 40000.0f, navigator.Zoom().width);
    EXPECT_DOUBLE_EQ(100.0, std::round(navigator.Geometry().PixelsPerTexel(navigator.Zoom())));
}

TEST(ZoomNavigatorTest, ZoomAboutAPointKeepsThePicturePointUnderIt) {
    ZoomNavigator navigator;
    navigator.SetPicture(1500, 1000);
    navigator.SetRegion(0.3, 0.3, 0.2f);
    const double fx = 0.25;
    const double fy = 0.75;
    // Reads the region anew at each call, so the same lambda gives the point before and after a
    // zoom. At the start the height is 0.2 * 1.125 = 0.225, and the point is (0.3 + 0.25 * 0.2,
    // 0.3 + 0.75 * 0.225) = (0.35, 0.46875).
    const auto pointUnder = [&] {
        const ZoomWindow& zoom = navigator.Zoom();
        return std::pair{zoom.x + fx * zoom.width, zoom.y + fy * zoom.height};
    };
    const auto before = pointUnder();
    navigator.ZoomAbout(1.0f, fx, fy);
    EXPECT_LT(navigator.Zoom().width, 0.2f);
    EXPECT_NEAR(before.first, pointUnder().first, 1e-6);
    EXPECT_NEAR(before.second, pointUnder().second, 1e-6);
    // Two steps out are needed to end above the starting width, because in and out are not exact
    // inverses: 0.2 * 0.975 * 1.025 is 0.199875, and a second step out gives about 0.2049.
    navigator.ZoomAbout(-1.0f, fx, fy);
    navigator.ZoomAbout(-1.0f, fx, fy);
    EXPECT_GT(navigator.Zoom().width, 0.2f);
    EXPECT_NEAR(before.first, pointUnder().first, 1e-6);
    EXPECT_NEAR(before.second, pointUnder().second, 1e-6);
}

TEST(ZoomNavigatorTest, ZoomTimesHalvesOrDoublesTheWidthAboutAPointWithinTheLimits) {
    ZoomNavigator navigator;
    navigator.SetPicture(1500, 1000);
    navigator.SetRegion(0.3, 0.3, 0.2f);
    const double fx = 0.25;
    const double fy = 0.75;
    const auto pointUnder = [&] {
        const ZoomWindow& zoom = navigator.Zoom();
        return std::pair{zoom.x + fx * zoom.width, zoom.y + fy * zoom.height};
    };
    const auto before = pointUnder();
    navigator.ZoomTimes(2.0, fx, fy);
    EXPECT_FLOAT_EQ(0.1f, navigator.Zoom().width);
    EXPECT_NEAR(before.first, pointUnder().first, 1e-6);
    EXPECT_NEAR(before.second, pointUnder().second, 1e-6);
    navigator.ZoomTimes(0.5, fx, fy);
    EXPECT_FLOAT_EQ(0.2f, navigator.Zoom().width);
    // Twenty halvings would take 0.2 to about 0.0000002, and twenty doublings from the lower limit
    // would go far beyond 1. Both loops must therefore stop at the limits, and exact equality
    // shows that the limit value itself is stored.
    for (int k = 0; k < 20; ++k) {
        navigator.ZoomTimes(2.0, fx, fy);
    }
    EXPECT_EQ(navigator.Geometry().SmallestWidth(), navigator.Zoom().width);
    for (int k = 0; k < 20; ++k) {
        navigator.ZoomTimes(0.5, fx, fy);
    }
    EXPECT_EQ(navigator.Geometry().FitWidth(), navigator.Zoom().width);
    // 1:1 about the centre: 800 view pixels span 800 texels.
    navigator.SetRegion(0.3, 0.3, 0.2f);
    const ZoomWindow start = navigator.Zoom();
    // The width becomes 800 / 1500 = 0.5333 about the centre (0.4, 0.4125). The region then starts
    // at about (0.1333, 0.1125) and still fits in the picture, so no edge moves the centre.
    navigator.SetPixelsPerTexel(1.0);
    EXPECT_FLOAT_EQ(800.0f / 1500.0f, navigator.Zoom().width);
    EXPECT_NEAR(1.0, navigator.Geometry().PixelsPerTexel(navigator.Zoom()), 1e-6);
    EXPECT_NEAR(start.x + start.width / 2.0, navigator.Zoom().x + navigator.Zoom().width / 2.0,
                1e-6);
}

TEST(ZoomNavigatorTest, PanMovesByWholeTexelsAndStopsAtTheEdges) {
    ZoomNavigator navigator;
    navigator.SetPicture(1000, 750);
    navigator.SetRegion(0.5, 0.5, 0.1f);
    // One texel is 1/1000 of the width but 1/750 of the height, so the axes are scaled separately.
    // A negative second argument lowers y.
    navigator.PanTexels(1.0, -2.0);
    EXPECT_FLOAT_EQ(0.501f, navigator.Zoom().x);
    EXPECT_FLOAT_EQ(0.5f - 2.0f / 750.0f, navigator.Zoom().y);
    navigator.PanTexels(-100000.0, 100000.0);
    EXPECT_EQ(0.0f, navigator.Zoom().x);
    // The upper stop depends on the region's height: y ends at 1 - 0.1 = 0.9, not at 1.
    EXPECT_EQ(static_cast<float>(1.0 - navigator.Zoom().height), navigator.Zoom().y);
}

TEST(ZoomNavigatorTest, ANewPictureKeepsTheCornerAndWidthAndReshapesTheHeight) {
    ZoomNavigator navigator;
    navigator.SetRegion(0.2, 0.1, 0.3f);
    // The width of 0.3 stays, while the height grows from 0.3 to 0.3 * 3 = 0.9. With y at 0.1 the
    // region now just reaches the picture's upper edge at 1.0, so y is checked with a tolerance.
    navigator.SetPicture(400, 100);
    EXPECT_EQ(0.2f, navigator.Zoom().x);
    EXPECT_EQ(0.3f, navigator.Zoom().width);
    EXPECT_FLOAT_EQ(0.9f, navigator.Zoom().height);
    EXPECT_NEAR(0.1, navigator.Zoom().y, 1e-6);
    // Now too tall to stay where it was: it is brought back inside.
    navigator.SetRegion(0.2, 0.5, 0.3f);
    // From 0.5 a height of 0.9 would reach 1.4, so y is pulled down to 1 - 0.9 = 0.1.
    EXPECT_NEAR(0.1, navigator.Zoom().y, 1e-6);
}

// The start-up width times 0.975 to the power 132 is about 0.00504, still above the limit. The
// next step would give about 0.0049 and is held at 0.005. From there on a step in must change
// neither the size nor the corner, or a thousand steps would add up to a visible shift.
TEST(ZoomNavigatorTest, SizeLimitIsReachedAtStep133AndTheCentreThenStays) {
    ZoomNavigator navigator;
    const double centreX = navigator.Zoom().x + navigator.Zoom().width / 2.0;
    const double centreY = navigator.Zoom().y + navigator.Zoom().height / 2.0;
    for (int step = 1; step <= 132; ++step) {
        navigator.ZoomBy(1.0f);
        ASSERT_GT(navigator.Zoom().width, 0.005f) << "limit reached early, at step " << step;
    }
    navigator.ZoomBy(1.0f);
    EXPECT_EQ(0x3BA3D70Au, Bits(navigator.Zoom().width));
    EXPECT_EQ(0x3BA3D70Au, Bits(navigator.Zoom().height));
    const ZoomWindow atLimit = navigator.Zoom();
    for (int step = 0; step < 1000; ++step) {
        navigator.ZoomBy(1.0f);
    }
    // The region no longer creeps toward the upper right.
    EXPECT_EQ(Bits(atLimit.x), Bits(navigator.Zoom().x));
    EXPECT_EQ(Bits(atLimit.y), Bits(navigator.Zoom().y));
    EXPECT_NEAR(centreX, navigator.Zoom().x + navigator.Zoom().width / 2.0, 1e-5);
    EXPECT_NEAR(centreY, navigator.Zoom().y + navigator.Zoom().height / 2.0, 1e-5);
}

// The other flags keep their defaults, which the drag tests rely on being clear, since a second
// button, Shift or Ctrl ends a drag.
ZoomNavigator::MouseState Left() {
    ZoomNavigator::MouseState state;
    state.left = true;
    return state;
}

TEST(ZoomNavigatorTest, HitTestLeavesOutRowAndColumnZeroAndTheOverview) {
    struct Case {
        int x, y;
        bool inside;
    };
    for (const Case c :
         {Case{1, 1, true}, Case{799, 599, true}, Case{0, 300, false}, Case{400, 0, false},
          Case{800, 300, false}, Case{400, 600, false}, Case{900, 500, false}}) {
        EXPECT_EQ(c.inside, ZoomNavigator().IsInMainView(c.x, c.y)) << c.x << "," << c.y;
    }
}

// Hit tests must use the new layout and not the 800 x 600 one. The cases sit on the last pixel
// inside and the first one outside, and the column just left of the overview belongs to neither
// part.
TEST(ZoomNavigatorTest, ALargerAreaMovesTheMainViewsEdgesAndTheOverviewWithIt) {
    ZoomNavigator navigator;
    navigator.SetPicture(1024, 768);
    const RenderAreaLayout area = RenderAreaLayout::For(1312, 1040);
    navigator.SetArea(area);
    EXPECT_EQ(area.mainWidth, navigator.Geometry().ViewWidth());
    EXPECT_EQ(1040, navigator.Geometry().ViewHeight());
    struct Case {
        int x, y;
        bool inMain, inOverview;
    };
    const int top = area.OverviewTop();
    for (const Case c : {Case{799, 599, true, false}, Case{area.mainWidth - 1, 1039, true, false},
                         Case{area.mainWidth, 500, false, false}, Case{500, 1040, false, false},
                         Case{area.overview.x, top, false, true},
                         Case{area.overview.x + area.overview.width - 1,
                              top + area.overview.height - 1, false, true},
                         Case{area.overview.x - 1, top, false, false},
                         Case{area.overview.x, top - 1, false, false}}) {
        EXPECT_EQ(c.inMain, navigator.IsInMainView(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.inOverview, navigator.IsInOverview(c.x, c.y)) << c.x << "," << c.y;
    }
    // A press in the overview's centre centres the region on the picture's centre.
    navigator.MouseMove(Left(), area.overview.x + area.overview.width / 2,
                        top + area.overview.height / 2);
    const ZoomWindow& zoom = navigator.Zoom();
    EXPECT_NEAR(0.5, zoom.x + zoom.width / 2.0, 0.01);
    EXPECT_NEAR(0.5, zoom.y + zoom.height / 2.0, 0.01);
}

TEST(ZoomNavigatorTest, DraggedPictureFollowsThePointerAtEveryZoom) {
    struct Case {
        float width;
        ZoomNavigator::TileSize tile;
    };
    // The start-up zoom, a deep one and the smallest region, in the single view and in a tile.
    for (const Case c : {Case{0.14254469f, {800, 600}}, Case{0.01f, {800, 600}},
                         Case{0.005f, {800, 600}}, Case{0.05f, {266, 200}}}) {
        ZoomNavigator navigator;
        navigator.SetRegion(0.4, 0.4, c.width);
        const ZoomWindow start = navigator.Zoom();
        // The first call with the button down records where the drag begins and moves nothing, so
        // there is nothing to repaint. The moves after it do ask for a repaint.
        EXPECT_FALSE(navigator.MouseMove(Left(), 400, 300, c.tile).repaint);  // starts the drag
        EXPECT_TRUE(navigator.IsDragging());
        // Many small moves add up to the same place as one, with no drift.
        for (int step = 1; step <= 30; ++step) {
            EXPECT_TRUE(navigator.MouseMove(Left(), 400 - step, 300 + step, c.tile).repaint);
        }
        // Pointer 30 left and 30 down: the picture point that was under it is under it again,
        // so the region moved 30 view pixels right and 30 up.
        EXPECT_FLOAT_EQ(static_cast<float>(start.x + 30.0 * start.width / c.tile.width),
                        navigator.Zoom().x)
            << c.width;
        EXPECT_FLOAT_EQ(static_cast<float>(start.y + 30.0 * start.height / c.tile.height),
                        navigator.Zoom().y)
            << c.width;
        EXPECT_EQ(navigator.Zoom().x, navigator.ZoomQuad().Corner(0).s);
    }
}

// The picture follows the pointer, so the region goes the other way: right and up drives it to the
// corner (0, 0), left and down to the opposite one. The button stays down between the moves, so a
// drag pinned at one edge must still reach the other. The width serves for both axes because the
// region's sides are equal here.
TEST(ZoomNavigatorTest, DragPastAnyEdgePinsTheRegionAtThatEdge) {
    ZoomNavigator navigator;
    const float size = navigator.Zoom().width;
    navigator.MouseMove(Left(), 400, 300);
    navigator.MouseMove(Left(), 400 + 5000, 300 - 5000);  // far right and up
    EXPECT_EQ(0.0f, navigator.Zoom().x);
    EXPECT_EQ(0.0f, navigator.Zoom().y);
    navigator.MouseMove(Left(), 400 - 9000, 300 + 9000);  // far left and down
    EXPECT_EQ(static_cast<float>(1.0 - size), navigator.Zoom().x);
    EXPECT_EQ(static_cast<float>(1.0 - size), navigator.Zoom().y);
}

TEST(ZoomNavigatorTest, AlongAnAxisLargerThanThePictureADragMovesNothing) {
    ZoomNavigator navigator;
    navigator.SetPicture(400, 100);  // at the fit the region is three picture heights tall
    navigator.Fit();
    // At the fit the width is 1 and x has no room to move. One step in makes the region 0.975 wide
    // and 2.925 high, which frees x between 0 and 0.025 while the height still exceeds the
    // picture.
    navigator.ZoomBy(1.0f);
    const ZoomWindow start = navigator.Zoom();
    ASSERT_GT(start.height, 1.0f);
    navigator.MouseMove(Left(), 400, 300);
    navigator.MouseMove(Left(), 380, 100);
    EXPECT_EQ(start.y, navigator.Zoom().y);
    EXPECT_GT(navigator.Zoom().x, start.x);
}

// Pixel centres count: column 904 is (904 - 805 + 0.5) / 200 = 0.4975, and row 514 is 1 - (514 -
// 440 + 0.5) / 150 = 0.5033. Unlike a press in the main view, this one moves the region at once
// and asks for a repaint.
TEST(ZoomNavigatorTest, APressOrDragInTheOverviewCentresTheRegionThere) {
    struct Case {
        Shape shape;
        int px, py;   // render-area pixels, y downward
        double s, t;  // the picture point expected at the region's centre
    };
    // The overview is 200 x 150 at x 805, rows 440 to 589; a 4:1 picture is letterboxed into
    // its middle 50 rows, so a press above it is the picture's top edge.
    for (const Case c :
         {Case{{1024, 768}, 904, 514, 0.4975, 0.5033}, Case{{400, 100}, 904, 445, 0.4975, 1.0}}) {
        ZoomNavigator navigator;
        navigator.SetPicture(c.shape.width, c.shape.height);
        navigator.SetRegion(0.0, 0.0, 0.1f);
        const auto result = navigator.MouseMove(Left(), c.px, c.py);
        EXPECT_TRUE(result.repaint);
        const ZoomWindow& zoom = navigator.Zoom();
        // Near an edge the pressed point cannot be the centre. For the panorama the region is 0.3
        // high, so centring on 1.0 would put y at 0.85, and Placed brings it back to 0.7.
        const ZoomWindow expected = RegionGeometry::Placed(
            ZoomWindow{static_cast<float>(c.s - zoom.width / 2.0),
                       static_cast<float>(c.t - zoom.height / 2.0), zoom.width, zoom.height});
        // The tolerance is below half an overview column, 0.0025, so measuring from a pixel's left
        // edge instead of its centre would fail.
        EXPECT_NEAR(expected.x, zoom.x, 2e-3) << c.shape.width;
        EXPECT_NEAR(expected.y, zoom.y, 2e-3) << c.shape.width;
        // Dragging on goes on centring, even past the overview's edge.
        navigator.MouseMove(Left(), 700, c.py);
        EXPECT_EQ(0.0f, navigator.Zoom().x);
    }
}

// The steps run in order on one navigator, and each starts from the state the one before left
// behind. The left button is already down at column 0 and above the overview when it reaches (400,
// 300), so a drag begins on the first call with that button alone inside the main view, wherever
// it was pressed. When a drag ends, the same call already picks the cursor for the place under the
// pointer.
TEST(ZoomNavigatorTest, DragStateMachine) {
    struct Step {
        ZoomNavigator::MouseState state;
        int x, y;
        bool dragging;
        ZoomNavigator::Cursor cursor;
    };
    ZoomNavigator::MouseState none;
    ZoomNavigator::MouseState leftShift = Left();
    leftShift.shift = true;
    ZoomNavigator::MouseState leftRight = Left();
    leftRight.right = true;
    ZoomNavigator::MouseState leftCtrl = Left();
    leftCtrl.control = true;
    using C = ZoomNavigator::Cursor;
    const Step steps[] = {
        {none, 400, 300, false, C::SizeAll},     // hover over the main view
        {none, 900, 300, false, C::Arrow},       // hover right of the main view
        {none, 900, 500, false, C::Cross},       // hover over the overview
        {Left(), 0, 300, false, C::Arrow},       // column 0 does not start a drag
        {Left(), 850, 300, false, C::Arrow},     // nor does the area above the overview
        {Left(), 400, 300, true, C::Unchanged},  // this does; the cursor is left alone
        {Left(), 950, 500, true, C::Unchanged},  // once started it goes on anywhere
        {leftShift, 950, 500, false, C::Cross},  // Shift ends it
        {Left(), 400, 300, true, C::Unchanged},
        {leftRight, 401, 300, false, C::SizeAll},  // a second button ends it
        {Left(), 400, 300, true, C::Unchanged},
        {leftCtrl, 401, 300, false, C::SizeAll},  // Ctrl ends it
        {Left(), 400, 300, true, C::Unchanged},
        {none, 401, 300, false, C::SizeAll},  // releasing ends it
    };
    ZoomNavigator navigator;
    int index = 0;
    for (const Step& step : steps) {
        const auto result = navigator.MouseMove(step.state, step.x, step.y);
        EXPECT_EQ(step.dragging, navigator.IsDragging()) << "step " << index;
        EXPECT_EQ(step.cursor, result.cursor) << "step " << index;
        ++index;
    }
}

}  // namespace
