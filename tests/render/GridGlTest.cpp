#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "CFrameComposer.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "CTexelGrid.h"
#include "HeadlessGL.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

namespace {

TEST(TexelGridTest, FadesInBetweenEightAndTwelvePixelsPerTexel) {
    struct Case {
        double pixelsPerTexel, opacity;
    };
    for (const Case c :
         {Case{1.0, 0.0}, Case{8.0, 0.0}, Case{10.0, 0.5}, Case{12.0, 1.0}, Case{200.0, 1.0}}) {
        EXPECT_DOUBLE_EQ(c.opacity, CTexelGrid::Opacity(c.pixelsPerTexel)) << c.pixelsPerTexel;
    }
}

TEST(TexelGridTest, BordersAndCentresSitAtWholeAndHalfTexels) {
    // Texels 1 to 3 of an 8-texel axis across 300 pixels: 100 pixels a texel from s = 1/8.
    const std::vector<double> borders = CTexelGrid::Borders(0.125f, 0.5f, 300, 8);
    ASSERT_EQ(4u, borders.size());
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(100.0 * k, borders[k], 1e-4);
    }
    const std::vector<double> centres = CTexelGrid::Centres(0.125f, 0.5f, 300, 8);
    ASSERT_EQ(3u, centres.size());
    EXPECT_NEAR(50.0, centres[0], 1e-4);
    EXPECT_NEAR(250.0, centres[2], 1e-4);
    // Past the picture there are no borders beyond its own last one.
    EXPECT_EQ(2u, CTexelGrid::Borders(-1.0f, 2.0f, 300, 1).size());
}

class GridGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        fullQuad.SetFullQuad();
    }

    BgrImage Draw(const ZoomWindow& region, bool grid) {
        // A 4 x 3 mid-grey picture: whatever the grid changes shows against 128.
        BgrImage picture(4, 3);
        std::memset(picture.bytes.data(), 128, picture.bytes.size());
        EXPECT_TRUE(texture.CreateTexture(4, 3, picture.bytes.data(), GL_BGR, GL_RGB8));
        zoomQuad.SetZoomQuad(region);
        view.SetViewport(0, 0, 800, 600);
        view.SetImage(&texture, 4, 3, GL_NEAREST);
        view.SetQuad(&zoomQuad);
        view.SetGrid(grid);
        setup->BindFrame();
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, region);
        CFrameComposer::DrawOverlays({&view});
        return ReadFrame(0, 0, 800, 600);
    }

    CGLSetup* setup = nullptr;
    CGLTexture texture;
    QuadTable fullQuad;
    QuadTable zoomQuad;
    CRenderView view;
};

TEST_F(GridGlTest, LinesFallOnTexelBordersAndDotsOnTexelCentres) {
    // The whole 4 x 3 picture: 200 view pixels a texel, borders at columns 200, 400 and 600 and
    // rows 200 and 400, centres at 100 + 200 k.
    const BgrImage frame = Draw(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, true);
    std::set<int> darkColumns;
    for (int x = 1; x < 799; ++x) {
        if (frame.Pixel(x, 250)[1] < 64) {
            darkColumns.insert(x);
        }
    }
    EXPECT_EQ((std::set<int>{200, 400, 600}), darkColumns);
    std::set<int> darkRows;
    for (int y = 1; y < 599; ++y) {
        if (frame.Pixel(250, y)[1] < 64) {
            darkRows.insert(y);
        }
    }
    EXPECT_EQ((std::set<int>{200, 400}), darkRows);
    // Light edges beside a line, the picture itself a little further off.
    EXPECT_GT(frame.Pixel(199, 250)[1], 160);
    EXPECT_GT(frame.Pixel(201, 250)[1], 160);
    EXPECT_EQ(128, frame.Pixel(197, 250)[1]);
    // A dot at a texel centre: light, ringed in dark.
    EXPECT_GT(frame.Pixel(100, 300)[1], 200);
    EXPECT_LT(frame.Pixel(99, 300)[1], 64);
    EXPECT_LT(frame.Pixel(101, 301)[1], 64);
    EXPECT_EQ(128, frame.Pixel(105, 305)[1]);
}

// Texels cut by the view's edges keep their lines: a row line runs to the view's left and right
// edges through the partial texels there, and a column line to its top and bottom; where the
// picture ends inside the view, the lines end with it.
TEST_F(GridGlTest, PartialTexelsAtTheViewsEdgesHaveTheirLines) {
    // 2.5 of the 4 x 3 picture's texels across from texel 0.5: 320 pixels a texel, column borders
    // at 160 and 480; rows from texel 0.3 to 2.175, borders at 224 and 544.
    const BgrImage frame = Draw(ZoomWindow{0.125f, 0.1f, 0.625f, 0.625f}, true);
    // The border between texels 0 and 1 lies at column 160; the row border nearest the bottom
    // runs through the partial texel left of it, out to the frame line.
    int rowLine = -1;
    for (int y = 1; y < 599 && rowLine < 0; ++y) {
        if (frame.Pixel(400, y)[1] < 64 && frame.Pixel(80, y)[1] < 64) {
            rowLine = y;
        }
    }
    ASSERT_GE(rowLine, 0) << "no row line reaches the partial texel at the left edge";
    EXPECT_LT(frame.Pixel(1, rowLine)[1], 64);
    EXPECT_LT(frame.Pixel(798, rowLine)[1], 64);
    int columnLine = -1;
    for (int x = 1; x < 799 && columnLine < 0; ++x) {
        if (frame.Pixel(x, 300)[1] < 64) {
            columnLine = x;
        }
    }
    ASSERT_GE(columnLine, 0);
    EXPECT_LT(frame.Pixel(columnLine, 1)[1], 64);
    EXPECT_LT(frame.Pixel(columnLine, 598)[1], 64);
}

TEST_F(GridGlTest, TooSmallTexelsShowNoGridAndAnOffGridLeavesThePicture) {
    // With the grid off, nothing but the picture.
    const BgrImage without = Draw(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, false);
    for (int y = 1; y < 599; y += 7) {
        for (int x = 1; x < 799; x += 3) {
            ASSERT_EQ(128, without.Pixel(x, y)[1]) << x << "," << y;
        }
    }
    // With it on, a 100 x 75 picture fills the view at 8 pixels a texel: not yet shown.
    BgrImage wide(100, 75);
    std::memset(wide.bytes.data(), 128, wide.bytes.size());
    ASSERT_TRUE(texture.CreateTexture(100, 75, wide.bytes.data(), GL_BGR, GL_RGB8));
    const ZoomWindow region{0.0f, 0.0f, 1.0f, 1.0f};  // 8 pixels a texel
    zoomQuad.SetZoomQuad(region);
    view.SetViewport(0, 0, 800, 600);
    view.SetImage(&texture, 100, 75, GL_NEAREST);
    view.SetQuad(&zoomQuad);
    view.SetGrid(true);
    setup->BindFrame();
    CFrameComposer::DrawFrame({&view}, texture, fullQuad, region);
    CFrameComposer::DrawOverlays({&view});
    const BgrImage frame = ReadFrame(0, 0, 800, 600);
    for (int y = 1; y < 599; y += 5) {
        for (int x = 1; x < 799; ++x) {
            ASSERT_EQ(128, frame.Pixel(x, y)[1]) << x << "," << y;
        }
    }
}

}  // namespace
