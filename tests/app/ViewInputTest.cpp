/*
 * Checks how pointer positions, wheel turns, keys and drags become texels and moves of the zoom
 * region. The first tests call CTexelProbe with fixed numbers. The later ones send events to a
 * CViewInput, which changes one navigator, and mostly make the expected call on a second navigator
 * directly, then compare the two regions. Both navigators must therefore start from the same
 * picture size and region, and each event needs its matching call before the next comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CGLFont.h"
#include "CGLTexture.h"
#include "CKeyMap.h"
#include "CTexelProbe.h"
#include "CViewInput.h"
#include "CViewLayout.h"
#include "QuadTable.h"
#include "ZoomNavigator.h"

namespace {

// The pointer's y counts down from the top, while tile, frame and texture rows count up from the
// bottom. The tile at y 400 with height 200 thus covers pointer rows 0 to 199: row 0 is frame row
// 599 and tile row 599 - 400 = 199.
TEST(TexelProbeTest, PointerPixelsLandOnTheTexelsTheirSamplesFall) {
    const ZoomWindow whole{0.0f, 0.0f, 1.0f, 1.0f};
    // Shows s from -0.5 to 0.5, so the left half of the view lies beside the picture. Pixel 400
    // samples -0.5 + 400.5 / 800 = 0.000625, which is inside texel 0; pixel 399 would still be
    // outside.
    const ZoomWindow leftHalfOff{-0.5f, 0.0f, 1.0f, 1.0f};
    const PixelRect mainView{0, 0, 800, 600};
    // The tile of the side-by-side layout in the middle of its top row.
    const PixelRect topMiddle{266, 400, 266, 200};
    const struct {
        const char* name;
        ZoomWindow zoom;
        PixelRect tile;
        int px, py;
        bool overView, onPicture;
        int column, rowFromTop;
        int tileX, tileY;
    } cases[] = {
        {"top-left pixel", whole, mainView, 0, 0, true, true, 0, 0, 0, 599},
        {"bottom-right pixel", whole, mainView, 799, 599, true, true, 799, 599, 799, 0},
        {"middle", whole, mainView, 400, 300, true, true, 400, 300, 400, 299},
        {"left of the picture", leftHalfOff, mainView, 0, 300, true, false, 0, 0, 0, 299},
        {"first texel past the grey", leftHalfOff, mainView, 400, 300, true, true, 0, 300, 400,
         299},
        {"right of the main view", whole, mainView, 850, 300, false, false, 0, 0, 0, 0},
        // A tile's pixel is 800 / 266 texels wide: its first pixel samples s = 0.5 / 266, inside
        // texel 1; the last samples 265.5 / 266, in texel 798. Rows likewise, 3 texels a pixel.
        {"tile's top-left pixel", whole, topMiddle, 266, 0, true, true, 1, 1, 0, 199},
        {"tile's bottom-right pixel", whole, topMiddle, 531, 199, true, true, 798, 598, 265, 0},
        {"below the tile", whole, topMiddle, 300, 200, false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ProbePoint point = CTexelProbe::At(c.zoom, 800, 600, c.tile, c.px, c.py);
        EXPECT_EQ(c.overView, point.overView) << c.name;
        EXPECT_EQ(c.onPicture, point.onPicture) << c.name;
        // Off the view the position fields mean nothing, and off the picture the texel fields do
        // not, so the zeros in those rows of the table are not compared.
        if (c.overView) {
            EXPECT_EQ(c.tileX, point.tileX) << c.name;
            EXPECT_EQ(c.tileY, point.tileY) << c.name;
            EXPECT_EQ(c.px, point.frameX) << c.name;
            EXPECT_EQ(599 - c.py, point.frameY) << c.name;
        }
        if (c.onPicture) {
            EXPECT_EQ(c.column, point.column) << c.name;
            EXPECT_EQ(c.rowFromTop, point.rowFromTop) << c.name;
            EXPECT_EQ(599 - c.rowFromTop, point.textureRow) << c.name;
        }
    }
}

TEST(TexelProbeTest, RegionInPictureTexelsFromTheTopLeftCorner) {
    // These fractions are exact in binary, so the results can be compared without a wider
    // tolerance.
    const CTexelProbe::Region region =
        CTexelProbe::RegionInPixels(ZoomWindow{0.25f, 0.5f, 0.25f, 0.125f}, 1024, 768);
    EXPECT_DOUBLE_EQ(256.0, region.left);
    EXPECT_DOUBLE_EQ(288.0, region.top);  // (1 - 0.5 - 0.125) x 768
    EXPECT_DOUBLE_EQ(256.0, region.width);
    EXPECT_DOUBLE_EQ(96.0, region.height);
}

// Sets up an input that drives navigator, with twin as the reference that the tests move by hand.
// The order of the members matters: layout is given the addresses of texture, zoomQuad and font,
// and input is given navigator and layout, so each must be declared after what it is built from.
class ViewInputTest : public ::testing::Test {
protected:
    ViewInputTest() : layout(CViewLayout::Hooks{}, &texture, &zoomQuad, &font) {
        layout.SetImageSize(kWidth, kHeight);
        layout.CreateSingleView();
        navigator.SetPicture(kWidth, kHeight);
        twin.SetPicture(kWidth, kHeight);
        // Well inside the picture, so no limit interferes with a few steps.
        navigator.SetRegion(0.3, 0.3, 0.2f);
        twin.SetZoomWindow(navigator.Zoom());
    }

    // Compares for exact equality on purpose: the same calls from the same start must give the
    // same floats, so even a small difference means the input took another path than the twin.
    void ExpectSameZoom(const char* what) const {
        EXPECT_EQ(twin.Zoom().x, navigator.Zoom().x) << what;
        EXPECT_EQ(twin.Zoom().y, navigator.Zoom().y) << what;
        EXPECT_EQ(twin.Zoom().width, navigator.Zoom().width) << what;
        EXPECT_EQ(twin.Zoom().height, navigator.Zoom().height) << what;
    }

    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 800;
    CGLTexture texture;
    QuadTable zoomQuad;
    CGLFont font;
    CViewLayout layout;
    ZoomNavigator navigator;
    ZoomNavigator twin;  // what the input should have done, done directly
    CViewInput input{navigator, layout};
};

TEST_F(ViewInputTest, CtrlWheelKeepsTheTexelUnderThePointerInEveryLayout) {
    const QPoint pointers[] = {{100, 80}, {700, 550}, {400, 300}, {10, 590}};
    for (bool allInOne : {false, true}) {
        if (allInOne) {
            layout.CreateAllInOneViews();
        }
        // The region is not put back between pointers or steps; each step is compared with the
        // point read just before it, so errors do not add up.
        for (const QPoint pointer : pointers) {
            for (int delta : {120, 120, -120, 240, -360}) {
                const ProbePoint before = CTexelProbe::Under(layout, navigator, pointer);
                ASSERT_TRUE(before.overView);
                // Kept to prove that the step changed the region, since a wheel turn that did
                // nothing would leave the texel in place and pass the checks below.
                const float widthBefore = navigator.Zoom().width;
                ASSERT_TRUE(input.Wheel(delta, pointer, Qt::ControlModifier));
                EXPECT_NE(widthBefore, navigator.Zoom().width) << "no zoom step was made";
                const ProbePoint after = CTexelProbe::Under(layout, navigator, pointer);
                EXPECT_EQ(before.column, after.column) << allInOne << " " << pointer.x();
                EXPECT_EQ(before.rowFromTop, after.rowFromTop) << allInOne << " " << pointer.y();
                // The sample point itself stays put, to float precision.
                EXPECT_NEAR(before.s, after.s, 1e-6) << allInOne;
                // A texel is 1/800 high and 1/1200 wide in these units, so 1e-6 allows about a
                // thousandth of a texel.
                EXPECT_NEAR(before.t, after.t, 1e-6) << allInOne;
            }
        }
    }
}

TEST_F(ViewInputTest, PlainWheelZoomsAboutTheCentreOneStepANotch) {
    const struct {
        int delta;
        Qt::KeyboardModifiers modifiers;
        QPoint pointer;
        float twinStep;
    } cases[] = {
        {120, Qt::NoModifier, {100, 80}, 1.0f},
        {240, Qt::NoModifier, {700, 500}, 1.0f},  // one step however far the notch
        {-120, Qt::NoModifier, {100, 80}, -1.0f},
        // Ctrl over no view (the overview) zooms about the centre.
        {120, Qt::ControlModifier, {900, 500}, 1.0f},
    };
    // The cases build on each other: neither navigator is put back, so the twin has to make each
    // step too.
    for (const auto& c : cases) {
        EXPECT_TRUE(input.Wheel(c.delta, c.pointer, c.modifiers));
        twin.ZoomBy(c.twinStep);
        ExpectSameZoom("wheel");
    }
    // The empty events a touchpad sends change nothing.
    EXPECT_FALSE(input.Wheel(0, {100, 80}, Qt::ControlModifier));
    // The twin was not moved after the last case, so this compares with the region before the
    // empty event.
    ExpectSameZoom("empty wheel event");
}

TEST_F(ViewInputTest, ShiftWheelAndThePageKeysZoomByTwoAboutThePointerElseTheCentre) {
    // Taken once and used again for Page Up, when the region has already moved: the fractions give
    // the pointer's place within its tile, which does not change with the zoom.
    const ProbePoint under = CTexelProbe::Under(layout, navigator, {100, 80});
    ASSERT_TRUE(under.overView);
    // Over a view: about the pointer's pixel; off the views (the overview) or with no pointer:
    // about the centre.
    EXPECT_TRUE(input.Wheel(30, {100, 80}, Qt::ShiftModifier));
    // The factor does not depend on how far the wheel turned: 30 doubles the zoom just as fully as
    // -120 halves it.
    twin.ZoomTimes(2.0, under.FractionX(), under.FractionY());
    ExpectSameZoom("Shift+wheel in");
    EXPECT_TRUE(input.Wheel(-120, {900, 500}, Qt::ShiftModifier));
    twin.ZoomTimes(0.5, 0.5, 0.5);
    ExpectSameZoom("Shift+wheel out over the overview");
    EXPECT_TRUE(input.Key(CKeyMap::CommandFor(Qt::Key_PageUp, Qt::NoModifier), QPoint(100, 80)));
    twin.ZoomTimes(2.0, under.FractionX(), under.FractionY());
    ExpectSameZoom("Page Up");
    EXPECT_TRUE(input.Key(CKeyMap::CommandFor(Qt::Key_PageDown, Qt::NoModifier), std::nullopt));
    twin.ZoomTimes(0.5, 0.5, 0.5);
    ExpectSameZoom("Page Down off the area");
    EXPECT_TRUE(input.Key(CKeyMap::CommandFor(Qt::Key_0, Qt::NoModifier)));
    twin.SetPixelsPerTexel(1.0);
    ExpectSameZoom("0");
}

TEST_F(ViewInputTest, NavigationKeysMoveTheRegionAsTheNavigatorWould) {
    const ZoomWindow start = navigator.Zoom();
    // Shift pans by a tenth of the visible region, in texels: 0.2 x 1200 / 10 = 24 across. Both
    // amounts hold for every case because each one begins again at start.
    const double tenthAcross = double(start.width) * kWidth / 10.0;
    const double tenthDown = double(start.height) * kHeight / 10.0;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        void (*expected)(ZoomNavigator&, double across, double down);
    } cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, [](ZoomNavigator& n, double, double) { n.ZoomBy(1.0f); }},
        {Qt::Key_Minus, Qt::NoModifier, [](ZoomNavigator& n, double, double) { n.ZoomBy(-1.0f); }},
        {Qt::Key_Equal, Qt::NoModifier, [](ZoomNavigator& n, double, double) { n.ZoomBy(1.0f); }},
        {Qt::Key_Right, Qt::NoModifier,
         [](ZoomNavigator& n, double, double) { n.PanTexels(1.0, 0.0); }},
        {Qt::Key_Left, Qt::NoModifier,
         [](ZoomNavigator& n, double, double) { n.PanTexels(-1.0, 0.0); }},
        {Qt::Key_Up, Qt::NoModifier,
         [](ZoomNavigator& n, double, double) { n.PanTexels(0.0, 1.0); }},
        {Qt::Key_Down, Qt::NoModifier,
         [](ZoomNavigator& n, double, double) { n.PanTexels(0.0, -1.0); }},
        {Qt::Key_Right, Qt::ShiftModifier,
         [](ZoomNavigator& n, double across, double) { n.PanTexels(across, 0.0); }},
        {Qt::Key_Down, Qt::ShiftModifier,
         [](ZoomNavigator& n, double, double down) { n.PanTexels(0.0, -down); }},
        {Qt::Key_F, Qt::NoModifier, [](ZoomNavigator& n, double, double) { n.Fit(); }},
        {Qt::Key_Home, Qt::NoModifier, [](ZoomNavigator& n, double, double) { n.Reset(); }},
    };
    for (const auto& c : cases) {
        navigator.SetZoomWindow(start);
        twin.SetZoomWindow(start);
        EXPECT_TRUE(input.Key(CKeyMap::CommandFor(c.key, c.modifiers))) << c.key;
        c.expected(twin, tenthAcross, tenthDown);
        ExpectSameZoom("key");
        // Equal regions alone would also pass if neither navigator had moved, so the key must have
        // changed the corner or the width.
        const ZoomWindow now = navigator.Zoom();
        EXPECT_FALSE(now.x == start.x && now.y == start.y && now.width == start.width)
            << "key 0x" << std::hex << c.key << " left the region where it was";
    }
    // A pan of one texel moves the corner by one texel's fraction.
    navigator.SetZoomWindow(start);
    input.Key(CKeyMap::CommandFor(Qt::Key_Right, Qt::NoModifier));
    EXPECT_NEAR(start.x + 1.0 / kWidth, navigator.Zoom().x, 1e-7);
    EXPECT_EQ(start.y, navigator.Zoom().y);
    // Keys that are not about the region are not taken.
    navigator.SetZoomWindow(start);
    // A false result says the command is not about the region; the comparison below shows that
    // such keys also leave it untouched.
    for (int key : {int(Qt::Key_1), int(Qt::Key_8)}) {
        EXPECT_FALSE(input.Key(CKeyMap::CommandFor(key, Qt::NoModifier)));
    }
    EXPECT_FALSE(input.Key(CKeyMap::CommandFor(Qt::Key_C, Qt::ControlModifier)));
    twin.SetZoomWindow(start);
    ExpectSameZoom("method and copy keys");
}

TEST_F(ViewInputTest, DragPansByTheTileUnderTheDragSoThePictureFollowsThePointer) {
    for (bool allInOne : {false, true}) {
        if (allInOne) {
            layout.CreateAllInOneViews();
        }
        // Put back for each layout, as the drag before has moved it.
        navigator.SetRegion(0.3, 0.3, 0.2f);
        const ZoomWindow start = navigator.Zoom();
        // The same 50 pixels cover more of the picture in a narrower tile: 50 x 0.2 / 800 = 0.0125
        // in the single view, but 50 x 0.2 / 266 = 0.0376 in a tile. The region moves left when
        // the pointer moves right, hence the minus below.
        const int tileWidth = allInOne ? 266 : 800;
        input.Mouse({200, 150}, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(input.Mouse({250, 150}, Qt::LeftButton, Qt::NoModifier).repaint);
        // Letting go at the same spot ends the drag without a further pan.
        input.Mouse({250, 150}, Qt::NoButton, Qt::NoModifier);
        EXPECT_NEAR(start.x - 50.0 * start.width / tileWidth, navigator.Zoom().x, 1e-6) << allInOne;
        EXPECT_EQ(start.y, navigator.Zoom().y);
    }
}

}  // namespace
