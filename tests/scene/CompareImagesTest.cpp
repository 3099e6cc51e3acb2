/*
 * Checks the comparison arithmetic on views a few pixels in size, built in memory, so the expected
 * figures can be worked out by hand without a scene or an OpenGL context. Each picture test fills
 * two views with one level, changes single pixels, and passes the raw bytes to CompareImages for
 * figures or a difference picture. Row padding gets its own value, because a sum or count that ran
 * over it would shift the result. The remaining tests feed plain numbers to the level, divider and
 * formatting functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "CompareImages.h"
#include "ImageBuffer.h"

namespace {

// A width x height BGR view, every byte `fill`, the row padding set to `padding` so that a
// figure that reads the padding shows it.
struct View {
    int width, height;
    std::vector<std::uint8_t> bytes;

    // The whole buffer starts as padding and the loop then overwrites the first 3 * w bytes of
    // each row, so what keeps the padding value is exactly the tail that RowSize adds.
    View(int w, int h, std::uint8_t fill, std::uint8_t padding)
        : width(w), height(h), bytes(static_cast<std::size_t>(RowSize(w) * h), padding) {
        for (int y = 0; y < h; ++y) {
            for (int i = 0; i < 3 * w; ++i) {
                bytes[static_cast<std::size_t>(RowSize(w) * y + i)] = fill;
            }
        }
    }
    // Sets pixel (x, y) to red, green, blue.
    void Set(int x, int y, int r, int g, int b) {
        // There is no bounds check: x must stay below width and y below height, or the write lands
        // in the padding, another row or outside the buffer.
        std::uint8_t* p = &bytes[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
    }
};

TEST(CompareImagesTest, EqualViewsHaveNoDifferenceAndInfinitePsnr) {
    // The padding differs; it is not part of the picture.
    const View a(3, 2, 77, 0);
    const View b(3, 2, 77, 200);
    const CompareStats stats = CompareImages::Stats(a.bytes.data(), b.bytes.data(), 3, 2);
    EXPECT_EQ(0, stats.maxDifference);
    EXPECT_EQ(0.0, stats.meanAbsolute);
    // With no squared error the ratio has a zero divisor. The sign is tested too, since isinf also
    // accepts minus infinity.
    EXPECT_TRUE(std::isinf(stats.psnr) && stats.psnr > 0);
    EXPECT_EQ(0, stats.differingPixels);
    EXPECT_EQ("max 0 mean 0.0000 psnr inf differing 0", CompareImages::FormatStats(stats));
}

TEST(CompareImagesTest, FiguresOfASmallFixtureByHand) {
    // 3 x 2 pixels, 18 channels. Differences: (0,0) red 1; (2,0) red 255; (1,1) 2 in every
    // channel. Sum 262, squares 1 + 65025 + 12 = 65038, three pixels differ.
    View a(3, 2, 100, 9);
    View b(3, 2, 100, 1);
    a.Set(0, 0, 101, 100, 100);
    a.Set(2, 0, 255, 100, 100);
    b.Set(2, 0, 0, 100, 100);
    b.Set(1, 1, 102, 102, 102);
    const CompareStats stats = CompareImages::Stats(a.bytes.data(), b.bytes.data(), 3, 2);
    EXPECT_EQ(255, stats.maxDifference);
    EXPECT_DOUBLE_EQ(262.0 / 18.0, stats.meanAbsolute);
    // 10 log10(255^2 / (65038 / 18)) = 12.5519 dB.
    EXPECT_NEAR(12.551857, stats.psnr, 1e-6);
    // Pixel (1,1) differs in three channels but counts once, whereas the mean above divides by the
    // 18 channels.
    EXPECT_EQ(3, stats.differingPixels);
    EXPECT_EQ("max 255 mean 14.5556 psnr 12.552 differing 3", CompareImages::FormatStats(stats));
    // The figures do not depend on which view is A.
    EXPECT_EQ(stats, CompareImages::Stats(b.bytes.data(), a.bytes.data(), 3, 2));
}

TEST(CompareImagesTest, OneLevelInOneChannel) {
    // 2 x 1 pixels: a single blue level off. MSE 1/6, PSNR 10 log10(6 x 65025) = 55.9123 dB.
    View a(2, 1, 0, 0);
    View b(2, 1, 0, 0);
    b.Set(1, 0, 0, 0, 1);
    const CompareStats stats = CompareImages::Stats(a.bytes.data(), b.bytes.data(), 2, 1);
    EXPECT_EQ("max 1 mean 0.1667 psnr 55.912 differing 1", CompareImages::FormatStats(stats));
}

TEST(CompareImagesTest, LevelsOfTheTwoMaps) {
    struct Case {
        int a, b, gain;
        int absolute, signedLevel;
    };
    // The signed level is 128 + gain * (a - b), held to 0..255: 130 against 127 at gain 16 gives
    // 128 + 48 = 176, and 0 against 255 at gain 1 gives -127, so 0.
    const Case cases[] = {
        {10, 3, 1, 7, 135},  {3, 10, 1, 7, 121},      {0, 0, 64, 0, 128},    {5, 4, 64, 64, 192},
        {4, 5, 64, 64, 64},  {4, 6, 64, 128, 0},      {200, 0, 4, 255, 255}, {255, 0, 1, 255, 255},
        {0, 255, 1, 255, 0}, {130, 127, 16, 48, 176},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.absolute, CompareImages::AbsoluteLevel(c.a, c.b, c.gain))
            << c.a << " " << c.b << " x" << c.gain;
        EXPECT_EQ(c.signedLevel, CompareImages::SignedLevel(c.a, c.b, c.gain))
            << c.a << " " << c.b << " x" << c.gain;
    }
}

TEST(CompareImagesTest, DifferencePictureKeepsTheLayoutAndZeroesThePadding) {
    View a(3, 2, 50, 7);
    View b(3, 2, 50, 9);
    a.Set(1, 0, 60, 50, 40);
    b.Set(2, 1, 0, 50, 55);
    // Prefilled with a value that neither picture expects, so a byte left unwritten, padding
    // included, fails the comparison.
    std::vector<std::uint8_t> out(a.bytes.size(), 0xEE);
    CompareImages::Difference(a.bytes.data(), b.bytes.data(), 3, 2, 4, false, out.data());
    View expected(3, 2, 0, 0);
    expected.Set(1, 0, 40, 0, 40);
    expected.Set(2, 1, 200, 0, 20);
    EXPECT_EQ(expected.bytes, out);

    CompareImages::Difference(a.bytes.data(), b.bytes.data(), 3, 2, 4, true, out.data());
    View signedExpected(3, 2, 128, 0);
    // Red 60 against 50 gives 128 + 4 * 10 = 168, and blue 40 against 50 gives 128 - 40 = 88.
    // Equal channels rest at 128, yet the padding is still 0.
    signedExpected.Set(1, 0, 168, 128, 88);
    signedExpected.Set(2, 1, 255, 128, 108);
    EXPECT_EQ(signedExpected.bytes, out);
}

TEST(CompareImagesTest, DividerColumn) {
    EXPECT_EQ(400, CompareImages::DividerColumn(0.5, 800));
    EXPECT_EQ(200, CompareImages::DividerColumn(0.25, 800));
    // 0.25 * 7 is 1.75, which rounds to 2; truncation would give 1.
    EXPECT_EQ(2, CompareImages::DividerColumn(0.25, 7));
    EXPECT_EQ(0, CompareImages::DividerColumn(0.0, 800));
    EXPECT_EQ(0, CompareImages::DividerColumn(-0.3, 800));
    // NaN compares false with everything, so a plain range clamp could let it through to the
    // integer conversion.
    EXPECT_EQ(0, CompareImages::DividerColumn(std::nan(""), 800));
    EXPECT_EQ(800, CompareImages::DividerColumn(1.0, 800));
    // The upper limit is the width itself, one past the last column, 799.
    EXPECT_EQ(800, CompareImages::DividerColumn(7.0, 800));
}

TEST(CompareImagesTest, FormatRoundsToTheStatedDecimals) {
    CompareStats stats;
    stats.maxDifference = 12;
    stats.meanAbsolute = 0.123456;
    stats.psnr = 48.13049;
    stats.differingPixels = 480000;
    // The mean rounds up from 0.123456, and the PSNR keeps its trailing zero.
    EXPECT_EQ("max 12 mean 0.1235 psnr 48.130 differing 480000", CompareImages::FormatStats(stats));
}

}  // namespace
