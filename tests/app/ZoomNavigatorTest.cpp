#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "ZoomNavigator.h"

namespace {

std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

struct ZoomBits {
    std::uint32_t x, y, size;
};

void ExpectBits(const ZoomWindow& zoom, const ZoomBits& expected) {
    EXPECT_EQ(expected.x, Bits(zoom.x)) << std::hex << Bits(zoom.x);
    EXPECT_EQ(expected.y, Bits(zoom.y)) << std::hex << Bits(zoom.y);
    EXPECT_EQ(expected.size, Bits(zoom.width)) << std::hex << Bits(zoom.width);
    EXPECT_EQ(expected.size, Bits(zoom.height));
}

TEST(ZoomNavigatorTest, StartsOnTheStartUpRegion) {
    ZoomNavigator navigator;
    ExpectBits(navigator.Zoom(), {0x3EEC822F, 0x3E7859AC, 0x3E11F73C});
    EXPECT_EQ(navigator.Zoom().x, navigator.ZoomQuad().Corner(1).s);
    EXPECT_EQ(navigator.Zoom().y, navigator.ZoomQuad().Corner(1).t);
}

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

TEST(ZoomNavigatorTest, SixtyStepsOutSucceedAndTheNextIsUndoneExactly) {
    ZoomNavigator navigator;
    for (int step = 1; step <= 60; ++step) {
        const ZoomWindow before = navigator.Zoom();
        navigator.ZoomBy(-1.0f);
        ASSERT_GT(navigator.Zoom().width, before.width) << "step " << step << " was refused";
    }
    const ZoomWindow before = navigator.Zoom();
    for (int step = 0; step < 5; ++step) {
        navigator.ZoomBy(-1.0f);
        EXPECT_EQ(Bits(before.x), Bits(navigator.Zoom().x));
        EXPECT_EQ(Bits(before.y), Bits(navigator.Zoom().y));
        EXPECT_EQ(Bits(before.width), Bits(navigator.Zoom().width));
        EXPECT_EQ(Bits(before.height), Bits(navigator.Zoom().height));
    }
    EXPECT_GE(navigator.Zoom().y, 0.0f);
}

TEST(ZoomNavigatorTest, ZoomingOutStaysInsideThePictureFromAnyEdge) {
    for (const ZoomWindow start :
         {ZoomWindow{0.0f, 0.3f, 0.2f, 0.2f}, ZoomWindow{0.8f, 0.3f, 0.2f, 0.2f},
          ZoomWindow{0.3f, 0.0f, 0.2f, 0.2f}, ZoomWindow{0.3f, 0.8f, 0.2f, 0.2f}}) {
        ZoomNavigator navigator;
        navigator.SetZoomWindow(start);
        navigator.ZoomBy(-1.0f);
        EXPECT_EQ(Bits(start.x), Bits(navigator.Zoom().x));
        EXPECT_EQ(Bits(start.width), Bits(navigator.Zoom().width));
    }
}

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
        EXPECT_EQ(c.inside, ZoomNavigator::IsInMainView(c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST(ZoomNavigatorTest, DragPansOnePicturePixelPerPointerPixel) {
    ZoomNavigator navigator;
    const ZoomWindow start = navigator.Zoom();
    EXPECT_FALSE(navigator.MouseMove(Left(), 400, 300, 1024, 768).repaint);  // starts the drag
    EXPECT_TRUE(navigator.IsDragging());
    const auto result = navigator.MouseMove(Left(), 390, 320, 1024, 768);
    EXPECT_TRUE(result.repaint);
    // Pointer 10 left and 20 down: the region moves 10 picture pixels right and 20 up.
    EXPECT_EQ(static_cast<float>(start.x + 10.0 / 1024), navigator.Zoom().x);
    EXPECT_EQ(static_cast<float>(start.y + 20.0 / 768), navigator.Zoom().y);
    EXPECT_EQ(navigator.Zoom().x, navigator.ZoomQuad().Corner(0).s);
    // A move without motion still repaints, and moves nothing.
    const ZoomWindow moved = navigator.Zoom();
    EXPECT_TRUE(navigator.MouseMove(Left(), 390, 320, 1024, 768).repaint);
    EXPECT_EQ(moved.x, navigator.Zoom().x);
}

TEST(ZoomNavigatorTest, DragPastAnyEdgePinsTheRegionAtThatEdge) {
    ZoomNavigator navigator;
    const float size = navigator.Zoom().width;
    navigator.MouseMove(Left(), 400, 300, 1024, 768);
    navigator.MouseMove(Left(), 400 + 5000, 300 - 5000, 1024, 768);  // far right and up
    EXPECT_EQ(0.0f, navigator.Zoom().x);
    EXPECT_EQ(0.0f, navigator.Zoom().y);
    navigator.MouseMove(Left(), 400 - 9000, 300 + 9000, 1024, 768);  // far left and down
    EXPECT_EQ(static_cast<float>(1.0 - size), navigator.Zoom().x);
    EXPECT_EQ(static_cast<float>(1.0 - size), navigator.Zoom().y);
    EXPECT_LE(double(navigator.Zoom().x) + size, 1.0 + 1e-7);
}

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
        {none, 900, 300, false, C::Arrow},       // hover over the overview
        {Left(), 0, 300, false, C::Arrow},       // column 0 does not start a drag
        {Left(), 850, 300, false, C::Arrow},     // nor does the overview
        {Left(), 400, 300, true, C::Unchanged},  // this does; the cursor is left alone
        {Left(), 950, 500, true, C::Unchanged},  // once started it goes on anywhere
        {leftShift, 950, 500, false, C::Arrow},  // Shift ends it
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
        const auto result = navigator.MouseMove(step.state, step.x, step.y, 1024, 768);
        EXPECT_EQ(step.dragging, navigator.IsDragging()) << "step " << index;
        EXPECT_EQ(step.cursor, result.cursor) << "step " << index;
        ++index;
    }
}

TEST(ZoomNavigatorTest, DragOverAPictureOfNoSizeMovesNothing) {
    ZoomNavigator navigator;
    const ZoomWindow start = navigator.Zoom();
    navigator.MouseMove(Left(), 400, 300, 0, 0);
    navigator.MouseMove(Left(), 300, 200, 0, 0);
    EXPECT_EQ(start.x, navigator.Zoom().x);
    EXPECT_EQ(start.y, navigator.Zoom().y);
}

}  // namespace
