// How pictures are cut into tiles and which tile draws each view pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PictureReduction.h"
#include "RegionGeometry.h"
#include "TileLayout.h"

namespace {

using Span = TileLayout::Span;

// Along one axis: cores follow each other without gap from 0 to the size, each tile holds its
// core and the overlap around it where the picture goes on, and no tile is longer than the side.
void ExpectAxisCut(const std::vector<Span>& tiles, const std::vector<Span>& cores, int size,
                   int side) {
    ASSERT_EQ(tiles.size(), cores.size());
    ASSERT_FALSE(cores.empty());
    EXPECT_EQ(0, cores.front().begin);
    EXPECT_EQ(size, cores.back().end);
    for (std::size_t k = 0; k < cores.size(); ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_EQ(cores[k - 1].end, cores[k].begin);
        }
        EXPECT_GT(cores[k].Length(), 0);
        EXPECT_LE(tiles[k].Length(), side);
        EXPECT_EQ(std::max(0, cores[k].begin - TileLayout::kOverlap), tiles[k].begin);
        EXPECT_EQ(std::min(size, cores[k].end + TileLayout::kOverlap), tiles[k].end);
    }
}

TEST(TileLayoutTest, PicturesAreCutIntoOverlappingTilesNoLargerThanTheSide) {
    struct Case {
        int width, height, side;
        std::size_t columns, rows;
    } cases[] = {
        {300, 200, 128, 4, 3},       {128, 128, 128, 1, 1},    {129, 5, 128, 2, 1},
        {40000, 25000, 16384, 3, 2}, {17000, 40, 16384, 2, 1}, {65536, 65536, 16384, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.side);
        const TileLayout layout(c.width, c.height, c.side);
        EXPECT_EQ(c.columns, layout.Columns().size());
        EXPECT_EQ(c.rows, layout.Rows().size());
        EXPECT_EQ(c.columns == 1 && c.rows == 1, layout.IsSingle());
        ExpectAxisCut(layout.Columns(), layout.ColumnCores(), c.width, c.side);
        ExpectAxisCut(layout.Rows(), layout.RowCores(), c.height, c.side);
    }
    // A single tile is the picture itself.
    const TileLayout single(1024, 768, 16384);
    EXPECT_EQ(1024LL * 768, single.TexelCount());
}

TEST(TileLayoutTest, EachViewPixelIsDrawnByTheTileThatHoldsAllItsTaps) {
    // Random views, magnifying and shrinking, inside and past the picture: the spans cover every
    // pixel once, in order, and every tap of the widest kernel (base - 15 to base + 16) of each
    // pixel lies in its tile.
    constexpr int kSize = 1000;
    const TileLayout layout(kSize, kSize, 128);
    const std::vector<Span>& cores = layout.ColumnCores();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> start(-0.2f, 1.0f);
    std::uniform_real_distribution<float> length(0.001f, 1.5f);
    for (int trial = 0; trial < 200; ++trial) {
        const float low = start(random);
        const float high = low + length(random);
        const int pixels = 1 + static_cast<int>(random() % 900);
        const std::vector<Span> spans = TileLayout::ViewSpans(cores, low, high, pixels, kSize);
        ASSERT_EQ(cores.size(), spans.size());
        int next = 0;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            ASSERT_EQ(next, spans[k].begin) << trial;
            ASSERT_LE(spans[k].begin, spans[k].end) << trial;
            next = spans[k].end;
            for (int pixel = spans[k].begin; pixel < spans[k].end; ++pixel) {
                const float u = RegionGeometry::SampleAt(low, high, pixel, pixels) * kSize - 0.5f;
                const int base = std::clamp(static_cast<int>(std::floor(u)), 0, kSize - 1);
                const Span& tile = layout.Columns()[k];
                ASSERT_GE(std::max(base - 15, 0), tile.begin) << trial << " pixel " << pixel;
                ASSERT_LE(std::min(base + 16, kSize - 1), tile.end - 1)
                    << trial << " pixel " << pixel;
            }
        }
        EXPECT_EQ(pixels, next) << trial;
    }
}

TEST(TileLayoutTest, PieceOfFindsTheCoreOfATexel) {
    const TileLayout layout(300, 200, 128);
    const std::vector<Span>& cores = layout.ColumnCores();
    ASSERT_EQ(4u, cores.size());
    EXPECT_EQ(0, TileLayout::PieceOf(cores, -5));
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(k - 1, TileLayout::PieceOf(cores, cores[k].begin - 1));
        EXPECT_EQ(k, TileLayout::PieceOf(cores, cores[k].begin));
    }
    EXPECT_EQ(3, TileLayout::PieceOf(cores, 400));
}

// A picture of 4-byte pixels, each channel a function of the position.
std::vector<std::uint8_t> Pixels(int width, int height, int (*value)(int x, int y, int c)) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(value(x, y, c));
            }
        }
    }
    return pixels;
}

TEST(PictureReductionTest, EachCellIsTheMeanOfItsPicturePixelsInAnyBandOrder) {
    // 3000 x 40: cells of 3 x 3, every pixel sampled; bands top first, as decoders give them.
    const int width = 3000;
    const int height = 40;
    const std::vector<std::uint8_t> pixels = Pixels(width, height, [](int x, int y, int c) {
        return c == 0 ? x % 3 * 60 : c == 1 ? y * 6 : 7;
    });
    PictureReduction reduction;
    reduction.Start(width, height);
    EXPECT_EQ(1000, reduction.Width());
    EXPECT_EQ(14, reduction.Height());
    for (int bottom = height - 7; bottom > -7; bottom -= 7) {
        const int first = std::max(bottom, 0);
        const int rows = std::min(bottom + 7, height) - first;
        reduction.AddRows(first, rows, pixels.data() + static_cast<std::size_t>(first) * width * 4,
                          4, static_cast<std::size_t>(width) * 4);
    }
    const std::vector<std::uint8_t> copy = reduction.Bgra();
    ASSERT_EQ(1000u * 14 * 4, copy.size());
    for (int cy = 0; cy < 14; ++cy) {
        // The last cell row holds picture row 39 alone.
        const int rows = cy == 13 ? 1 : 3;
        int greenSum = 0;
        for (int y = cy * 3; y < cy * 3 + rows; ++y) {
            greenSum += y * 6;
        }
        for (int cx : {0, 500, 999}) {
            const std::uint8_t* p = &copy[(static_cast<std::size_t>(cy) * 1000 + cx) * 4];
            EXPECT_EQ(60, p[0]) << cx << "," << cy;
            EXPECT_EQ((greenSum + rows / 2) / rows, p[1]) << cx << "," << cy;
            EXPECT_EQ(7, p[2]);
            EXPECT_EQ(255, p[3]);
        }
    }
}

TEST(PictureReductionTest, ALargePictureIsSampledIntoAtMostTheLongestSide) {
    // 40000 x 25000: cells of 40, sampled every 10th pixel; a picture in two halves keeps them.
    PictureReduction reduction;
    reduction.Start(40000, 25000);
    EXPECT_EQ(1000, reduction.Width());
    EXPECT_EQ(625, reduction.Height());
    std::vector<std::uint8_t> row(40000 * 3);
    for (int x = 0; x < 40000; ++x) {
        row[3 * x] = x < 20000 ? 10 : 250;
    }
    for (int y = 0; y < 25000; ++y) {
        reduction.AddRows(y, 1, row.data(), 3, row.size());
    }
    const std::vector<std::uint8_t> copy = reduction.Bgra();
    EXPECT_EQ(10, copy[0]);
    EXPECT_EQ(10, copy[499 * 4]);
    EXPECT_EQ(250, copy[500 * 4]);
    EXPECT_EQ(250, copy[(624 * 1000 + 999) * 4]);
}

}  // namespace
