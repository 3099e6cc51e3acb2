#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BoxReduction.h"

// The overview's copy: whole factors that fit, and every pixel of a cell counted.
namespace {

TEST(BoxReduction, TheFactorIsTheSmallestThatFits) {
    struct Case {
        int width, height, maxWidth, maxHeight, factor;
    } cases[] = {
        {200, 150, 200, 150, 1},   // fits already
        {100, 40, 200, 150, 1},    // smaller than the overview
        {1024, 768, 200, 150, 6},  // 1024 / 200 rounded up
        {201, 150, 200, 150, 2},
        {40000, 25000, 200, 125, 200},
        {1, 1000, 1, 150, 7},      // a one-pixel column: the height decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.factor, BoxReduction::FactorFor(c.width, c.height, c.maxWidth, c.maxHeight))
            << c.width << " x " << c.height;
    }
}

// A grating of one-pixel columns, 230 and 25, shrinks to its mean grey: a sampled reduction would
// keep one of the two levels. The edge cells, narrower, are means of what they hold.
TEST(BoxReduction, EachCellIsTheMeanOfAllItsPixels) {
    const int width = 7;
    const int height = 5;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * width + x) * 4];
            const std::uint8_t level = x % 2 == 0 ? 230 : 25;
            p[0] = level;
            p[1] = static_cast<std::uint8_t>(10 * y);
            p[2] = 7;
            p[3] = 255;
        }
    }
    const BoxReduction::Copy copy = BoxReduction::Reduce(picture.data(), width, height, 2);
    ASSERT_EQ(4, copy.width);
    ASSERT_EQ(3, copy.height);
    ASSERT_EQ(static_cast<std::size_t>(4 * 3 * 4), copy.bgra.size());
    const auto at = [&copy](int i, int j, int c) {
        return int{copy.bgra[(static_cast<std::size_t>(j) * copy.width + i) * 4 + c]};
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(128, at(i, j, 0)) << i << "," << j;  // (230 + 25) / 2, rounded
        }
        // The last column holds picture column 6 alone.
        EXPECT_EQ(230, at(3, j, 0));
        EXPECT_EQ(7, at(0, j, 2));
        EXPECT_EQ(255, at(0, j, 3));
    }
    // Rows 0 and 1 (green 0 and 10), 2 and 3 (20, 30), then row 4 alone (40).
    EXPECT_EQ(5, at(0, 0, 1));
    EXPECT_EQ(25, at(0, 1, 1));
    EXPECT_EQ(40, at(0, 2, 1));
}

}  // namespace
