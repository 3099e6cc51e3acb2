#include <gtest/gtest.h>

#include <vector>

#include "CFrameBuffer.h"
#include "CFrameLine.h"
#include "CGLSetup.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"

namespace {

constexpr float kGrey = 128.0f / 255.0f;

struct Viewport {
    int x, y, width, height;
};

std::ostream& operator<<(std::ostream& out, const Viewport& v) {
    return out << v.width << " x " << v.height << " at " << v.x << "," << v.y;
}

// Whether frame pixel (x, y) lies on the outermost ring of the viewport.
bool OnRing(const Viewport& v, int x, int y) {
    const bool inside = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
    return inside && (x == v.x || y == v.y || x == v.x + v.width - 1 || y == v.y + v.height - 1);
}

class FrameLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        width = setup->Frame()->Width();
        height = setup->Frame()->Height();
    }

    // The frame cleared to grey, then the line of one viewport drawn by `draw`.
    BgrImage Drawn(const Viewport& v, void (*draw)()) {
        setup->BindFrame();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(kGrey, kGrey, kGrey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(v.x, v.y, v.width, v.height);
        draw();
        glColor3f(1.0f, 1.0f, 1.0f);
        return ReadFrame(0, 0, width, height);
    }

    CGLSetup* setup = nullptr;
    int width = 0;
    int height = 0;
};

// The strips make exactly the viewport's outermost ring blue and leave every other pixel, inside
// the viewport or out, as it was; the line loop the views drew before covers the same pixels on
// this driver, so views are the same bytes either way. Where the loop would reach past a view
// less than three pixels across or high, it is what is drawn.
TEST_F(FrameLineTest, StripsDrawTheOutermostRingTheLineLoopDraws) {
    const std::vector<Viewport> viewports = {
        {0, 0, 800, 600},    {0, 0, width, height}, {208, 0, 800, 600}, {17, 11, 333, 217},
        {5, 7, 1, 1},        {40, 30, 2, 3},        {9, 4, 1, 500},     {3, 590, 700, 2},
        {121, 77, 171, 129}, {60, 50, 3, 3},        {61, 52, 3, 40},    {0, 1, width, 3}};
    for (const Viewport& v : viewports) {
        const BgrImage strips = Drawn(v, &CFrameLine::Draw);
        const BgrImage loop = Drawn(v, &CFrameLine::DrawLoop);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = strips.Pixel(x, y);
                const bool blue = p[0] == 255 && p[1] == 0 && p[2] == 0;
                const bool grey = p[0] == 128 && p[1] == 128 && p[2] == 128;
                if (OnRing(v, x, y) ? !blue : !grey) {
                    ++wrong;
                }
            }
        }
        if (v.width >= 3 && v.height >= 3) {
            EXPECT_EQ(0, wrong) << v;
        }
        EXPECT_EQ(loop.bytes, strips.bytes)
            << v << ": " << WriteFailureImages("frame-line", strips, loop);
    }
}

// A scissor limits the strips as it limits a draw; a viewport longer than the strips gets the
// line loop, which reaches as far as the frame does.
TEST_F(FrameLineTest, ScissorAndViewportsBeyondTheStripsAreHonoured) {
    setup->BindFrame();
    glViewport(0, 0, width, height);
    glClearColor(kGrey, kGrey, kGrey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 400, 300);
    glViewport(10, 10, 600, 400);
    CFrameLine::Draw();
    glDisable(GL_SCISSOR_TEST);
    const BgrImage scissored = ReadFrame(0, 0, width, height);
    const Viewport inScissor{10, 10, 600, 400};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool blue = scissored.Pixel(x, y)[0] == 255;
            ASSERT_EQ(OnRing(inScissor, x, y) && x < 400 && y < 300, blue) << x << "," << y;
        }
    }
    const Viewport beyond{-2, 0, width + 4, height + 1};
    const BgrImage wide = Drawn(beyond, &CFrameLine::Draw);
    EXPECT_EQ(Drawn(beyond, &CFrameLine::DrawLoop).bytes, wide.bytes);
    EXPECT_EQ(255, wide.Pixel(100, 0)[0]);
    EXPECT_EQ(128, wide.Pixel(0, 100)[0]);
}

// A 16-bit frame gets strips of its own format: the line is full blue at 16 bits.
TEST_F(FrameLineTest, SixteenBitFrameGetsFullBlue) {
    ASSERT_TRUE(setup->SetFrameFormat(GL_RGBA16));
    setup->BindFrame();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(kGrey, kGrey, kGrey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(20, 30, 64, 48);
    CFrameLine::Draw();
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(RowSize(64, PixelLayout::Bgr16)) *
                                      48 / 2);
    const bool read =
        setup->Frame()->ReadBgr16(20, 30, 64, 48, reinterpret_cast<std::uint8_t*>(pixels.data()));
    // The other tests' frame, whatever happened.
    ASSERT_TRUE(setup->SetFrameFormat(GL_RGBA8));
    ASSERT_TRUE(read);
    const std::uint16_t* corner = pixels.data();
    EXPECT_EQ(65535, corner[0]);
    EXPECT_EQ(0, corner[1]);
    EXPECT_EQ(0, corner[2]);
    // A pixel inside the ring keeps the grey.
    const std::size_t row = static_cast<std::size_t>(RowSize(64, PixelLayout::Bgr16)) / 2;
    EXPECT_NEAR(32896, pixels[row * 10 + 3 * 10], 1);
}

}  // namespace
