/*
 * Draws frames through CHeadlessScene and checks the pixels of the 800 x 600 main view, read back
 * as BGR bytes with the bottom row first. Each test starts from the fixture's fresh scene, changes
 * its method, picture, shader or cross-hair, and calls DrawFrame before ReadMainView so that the
 * buffer holds the change. Method 1008 lays out seven tiles, which are held against
 * CReferenceRenderer; labels, the failure mark and cross-hair arms are found by their exact
 * colours.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <utility>

#include "CGLSLShader.h"
#include "CHeadlessScene.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "ImageBuffer.h"

namespace {

constexpr int kStride = 2400;  // an 800-pixel BGR row

struct Tile {
    int x, y;
};

// Counts from the bottom left, three tiles to a row: index 5 gives column 2 of row 1, so (532,
// 200), and index 6 starts the top row at (0, 400). Three tiles of 266 pixels fill 798 of the 800
// columns.
Tile TileOrigin(int index) {
    return {266 * (index % 3), 200 * (index / 3)};
}

bool IsWhite(const std::vector<std::uint8_t>& view, int x, int y) {
    const std::uint8_t* p = view.data() + y * kStride + 3 * x;
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Rows 1 to 18 of a tile hold its label; the label starts a quarter of the tile from the left.
bool InLabelBand(int localX, int localY) {
    // A quarter of 266 is 66.5, so the limit of 60 leaves a few pixels to spare on the left, as 20
    // does above row 18.
    return localY < 20 && localX >= 60;
}

class AllInOneGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.Init()) << scene.InitFailure();
        ASSERT_TRUE(scene.LoadStartPicture().isEmpty());
    }
    CHeadlessScene scene;
};

// In gamma and in linear light alike.
TEST_F(AllInOneGlTest, EveryTileShowsItsMethodAsTheReferenceComputesIt) {
    for (const bool linearLight : {false, true}) {
        SCOPED_TRACE(linearLight ? "linear light" : "gamma");
        scene.SelectMethod(1008);
        ASSERT_TRUE(scene.SetColour({linearLight, false}).isEmpty());
        // glGetError hands out and clears one recorded error per call, so the record is emptied
        // first; otherwise an error from setting up would be blamed on the frame.
        while (glGetError() != GL_NO_ERROR) {
        }
        scene.DrawFrame();
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "a frame must leave no OpenGL error behind";
        std::vector<std::uint8_t> view;
        ASSERT_TRUE(scene.ReadMainView(view));
        ASSERT_TRUE(scene.ShaderFailures().isEmpty()) << scene.ShaderFailures().toStdString();

        // The picture as the texture holds it.
        std::vector<std::uint8_t> picture(RowSize(1024) * 768);
        // Reading the texture back gives the reference the texels the shaders sample, so loading
        // the picture cannot cause a difference.
        glBindTexture(GL_TEXTURE_2D, scene.Texture().Name());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, picture.data());
        CReferenceRenderer reference(1024, 768, picture.data());
        reference.SetLinearLight(linearLight);
        for (int index = 0; index < 7; ++index) {
            const std::vector<std::uint8_t> expected =
                reference.RenderBgr(index, scene.Region(), 266, 200);
            const Tile origin = TileOrigin(index);
            const int tolerance = index == 1 ? 2 : 1;
            int worst = 0;
            int far = 0;
            for (int y = 1; y < 199; ++y) {
                for (int x = 1; x < 265; ++x) {
                    if (InLabelBand(x, y)) {
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) {
                        // The two buffers have rows of different length, so the same pixel needs
                        // its own offset in each, and the tile's origin counts in the view only.
                        const int got = view[(origin.y + y) * kStride + 3 * (origin.x + x) + c];
                        const int want = expected[y * RowSize(266) + 3 * x + c];
                        const int d = std::abs(got - want);
                        // worst only feeds the failure message. The verdict rests on far, which
                        // counts channel values, not pixels: the 60 allowed in tile 0 are used up
                        // by 20 pixels that differ in all three channels.
                        worst = std::max(worst, d);
                        // Nearest filtering may round either way exactly on a texel boundary.
                        far += d > tolerance ? 1 : 0;
                    }
                }
            }
            EXPECT_LE(far, index == 0 ? 60 : 0) << "tile " << index << ", worst " << worst;
        }
        // Nothing stands right of tile 6 in the top row, nor in the two columns right of x = 797.
        for (int y = 400; y < 600; y += 5) {
            for (int x = 267; x < 800; x += 3) {
                ASSERT_EQ(0, view[y * kStride + 3 * x] | view[y * kStride + 3 * x + 1] |
                                 view[y * kStride + 3 * x + 2])
                    << x << "," << y;
            }
        }
        for (int y = 0; y < 400; y += 3) {
            EXPECT_EQ(0, view[y * kStride + 3 * 799]) << "column 799, row " << y;
        }
    }
}

// A uniform picture offers no edge at which a filter could overshoot, so white cannot come from
// interpolation. The single view drawn first confirms this; the tiled frame then has its white
// pixels sorted into those inside and those outside the label band.
TEST_F(AllInOneGlTest, LabelsDrawWhiteGlyphsOnlyWhereTilesHaveThem) {
    // A dark picture, so every white pixel is a glyph.
    QTemporaryDir dir;
    QImage dark(64, 48, QImage::Format_RGB888);
    dark.fill(QColor(30, 30, 30));
    const QString path = dir.filePath(QStringLiteral("dark.png"));
    ASSERT_TRUE(dark.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());

    scene.DrawFrame();
    std::vector<std::uint8_t> view;
    ASSERT_TRUE(scene.ReadMainView(view));
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            ASSERT_FALSE(IsWhite(view, x, y))
                << "the single view has no label, yet " << x << "," << y << " is white";
        }
    }

    scene.SelectMethod(1008);
    scene.DrawFrame();
    ASSERT_TRUE(scene.ReadMainView(view));
    for (int index = 0; index < 7; ++index) {
        const Tile origin = TileOrigin(index);
        int inBand = 0;
        int outside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 266 && origin.x + x < 800; ++x) {
                if (IsWhite(view, origin.x + x, origin.y + y)) {
                    (InLabelBand(x, y) ? inBand : outside) += 1;
                }
            }
        }
        EXPECT_GT(inBand, 80) << "tile " << index << " shows no label";
        EXPECT_EQ(0, outside) << "tile " << index;
    }
}

TEST_F(AllInOneGlTest, AProgramThatDoesNotCompileIsMarkedOnItsTile) {
    CGLSLShader broken;
    broken.CreateProgramFromText("void main() { gl_FragColor = undeclared; }");
    ASSERT_FALSE(broken.IsUsable());
    CRenderView* view = scene.Layout().Views().front();
    view->SetShader(&broken, false);
    scene.DrawFrame();
    std::vector<std::uint8_t> shown;
    ASSERT_TRUE(scene.ReadMainView(shown));
    EXPECT_TRUE(scene.ShaderFailures().contains(QStringLiteral("undeclared")))
        << "the window's menu must have the compiler's message to show";
    // broken is a local and is destroyed before the fixture's scene, so the view must let go of it
    // here. The pixels to check are already in shown.
    view->SetShader(nullptr, false);

    int darkRed = 0;
    int white = 0;
    // Two pixels are left out along each edge, which leaves 796 x 596 = 474416; more than 400000
    // dark red ones means at least about 84 % of them.
    for (int y = 2; y < 598; ++y) {
        for (int x = 2; x < 798; ++x) {
            const std::uint8_t* p = shown.data() + y * kStride + 3 * x;
            darkRed += (p[2] == 89 && p[1] == 0 && p[0] == 0) ? 1 : 0;
            white += IsWhite(shown, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(darkRed, 400000) << "the tile must not pass for a working method";
    EXPECT_GT(white, 100) << "the tile must say what happened";
    EXPECT_TRUE(broken.FailureText().contains(QStringLiteral("undeclared")))
        << broken.FailureText().toStdString();
}

// The pinned probe's cross-hair marks the same picture point in every tile: arms of red around a
// gap over the pixel itself, and a frame without it shows none.
TEST_F(AllInOneGlTest, CrossHairMarksTheSamePicturePointInEveryTile) {
    scene.SelectMethod(1008);
    const ZoomWindow& zoom = scene.Region();
    const float s = static_cast<float>(zoom.x + 0.37 * zoom.width);
    const float t = static_cast<float>(zoom.y + 0.61 * zoom.height);
    scene.Layout().SetCrossHair(true, s, t);
    scene.DrawFrame();
    std::vector<std::uint8_t> view;
    ASSERT_TRUE(scene.ReadMainView(view));
    // Captures view by reference, so after the second ReadMainView the same lambda looks at the
    // new frame.
    const auto isRed = [&view](int x, int y) {
        const std::uint8_t* p = view.data() + y * kStride + 3 * x;
        return p[2] == 217 && p[1] == 0 && p[0] == 0;
    };
    for (int index = 0; index < 7; ++index) {
        const Tile origin = TileOrigin(index);
        // The tile's pixel whose sample is nearest (s, t): 37 % across, 61 % up.
        const int x = origin.x + static_cast<int>(std::floor(0.37 * 266));
        // 0.37 * 266 = 98.42 and 0.61 * 200 = 122, so the mark falls on local pixel (98, 122); in
        // tile 4, which starts at (266, 200), that is (364, 322).
        const int y = origin.y + static_cast<int>(std::floor(0.61 * 200));
        EXPECT_FALSE(isRed(x, y)) << "tile " << index << ": the marked pixel stays visible";
        for (const auto& [dx, dy] :
             {std::pair{-4, 0}, std::pair{4, 0}, std::pair{0, -4}, std::pair{0, 4}}) {
            EXPECT_TRUE(isRed(x + dx, y + dy)) << "tile " << index << " arm " << dx << "," << dy;
        }
        EXPECT_FALSE(isRed(x + 12, y)) << "tile " << index << ": arms end after 6 pixels";
    }
    scene.Layout().SetCrossHair(false);
    scene.DrawFrame();
    ASSERT_TRUE(scene.ReadMainView(view));
    int red = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            red += isRed(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(0, red);
}

}  // namespace
