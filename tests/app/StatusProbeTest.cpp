#include <gtest/gtest.h>

#include <functional>

#include "CGLFont.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CStatusProbe.h"
#include "CViewLayout.h"
#include "QuadTable.h"
#include "ZoomNavigator.h"

namespace {

// Without a context nothing is read back; what is said and when it must be said again is all
// this tests.
class StatusProbeTest : public ::testing::Test {
protected:
    StatusProbeTest() : layout(CViewLayout::Hooks{}, &texture, &zoomQuad, &font) {
        layout.SetImageSize(1200, 800);
        layout.CreateSingleView();
        navigator.SetPicture(1200, 800);
        navigator.SetRegion(0.25, 0.25, 0.25f);
    }

    // Brought up to date with a frame drawn from the current state.
    void Settle() {
        probe.FrameDrawn();
        probe.Describe();
        ASSERT_FALSE(probe.IsStale());
    }

    CGLSetup setup;
    CGLTexture texture;
    QuadTable zoomQuad;
    CGLFont font;
    CViewLayout layout;
    ZoomNavigator navigator;
    CStatusProbe probe{setup, texture, layout, navigator};
};

TEST_F(StatusProbeTest, DescribesTheRegionAndThePointersTexel) {
    StatusInfo info = probe.Describe();
    EXPECT_DOUBLE_EQ(800.0 / 300.0, info.pixelsPerTexel);
    EXPECT_DOUBLE_EQ(300.0, info.left);
    EXPECT_DOUBLE_EQ(300.0, info.width);
    EXPECT_DOUBLE_EQ(navigator.Zoom().height * 800.0, info.height);
    EXPECT_FALSE(info.overView);

    // The main view's bottom-left pixel is its frame line's: named so and nothing more.
    probe.SetPointer(QPoint(0, 599));
    info = probe.Describe();
    EXPECT_TRUE(info.overView);
    EXPECT_TRUE(info.onFrame);
    EXPECT_FALSE(info.onPicture);
    EXPECT_TRUE(info.method.isEmpty());
    EXPECT_FALSE(info.texelKnown);
    EXPECT_FALSE(info.viewKnown);
    EXPECT_EQ(QStringLiteral("frame"),
              CStatusText::Format(info).section(QStringLiteral("   "), -1));

    probe.SetPointer(QPoint(1, 598));  // the first pixel the method draws there
    info = probe.Describe();
    EXPECT_TRUE(info.overView);
    EXPECT_FALSE(info.onFrame);
    EXPECT_TRUE(info.onPicture);
    EXPECT_EQ(QStringLiteral("OpenGL Linear"), info.method);
    EXPECT_EQ(300, info.column);
    EXPECT_EQ(800 - 1 - 200, info.row);
    EXPECT_FALSE(info.texelKnown) << "nothing can be read without a context";
    EXPECT_FALSE(info.viewKnown);

    probe.SetPointer(QPoint(900, 300));  // the overview is no view
    EXPECT_FALSE(probe.Describe().overView);

    layout.CreateAllInOneViews();
    probe.SetPointer(QPoint(400, 300));  // the fifth tile
    EXPECT_EQ(QStringLiteral("GLSL BiCubic Bell Shaped"), probe.Describe().method);
}

TEST_F(StatusProbeTest, StaysCurrentUntilTheStateOrThePointerChanges) {
    EXPECT_TRUE(probe.IsStale()) << "nothing said yet";
    probe.Describe();
    EXPECT_TRUE(probe.IsStale()) << "said before any frame showed the state";
    Settle();
    probe.FrameDrawn();
    EXPECT_FALSE(probe.IsStale()) << "a frame of the same state needs no new reading";

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"pointer", [this] { probe.SetPointer(QPoint(10, 10)); }},
        {"pointer gone", [this] { probe.SetPointer(std::nullopt); }},
        {"zoom", [this] { navigator.ZoomBy(1.0f); }},
        {"pan", [this] { navigator.PanTexels(1.0, 0.0); }},
        {"method", [this] { layout.OnInterpolationType(1001); }},
        {"layout", [this] { layout.CreateAllInOneViews(); }},
        {"picture", [this] { navigator.SetPicture(640, 480); }},
    };
    for (const auto& c : changes) {
        Settle();
        c.change();
        EXPECT_TRUE(probe.IsStale()) << c.what;
    }

    // Read while the change is not drawn yet: the view's pixel came from the frame before, so the
    // next frame must read again.
    Settle();
    navigator.ZoomBy(1.0f);
    probe.Describe();
    EXPECT_TRUE(probe.IsStale());
    probe.FrameDrawn();
    EXPECT_TRUE(probe.IsStale());
    probe.Describe();
    EXPECT_FALSE(probe.IsStale());
}

}  // namespace
