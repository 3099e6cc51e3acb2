#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "InterpolationType.h"
#include "RoundTrip.h"

namespace {

using RoundTrip::Picture;

struct Rgb {
    int r;
    int g;
    int b;
};

void Set(Picture& picture, int x, int yFromTop, Rgb value) {
    std::uint8_t* pixel = picture.Row(picture.height - 1 - yFromTop) + 3 * x;
    pixel[0] = static_cast<std::uint8_t>(value.b);
    pixel[1] = static_cast<std::uint8_t>(value.g);
    pixel[2] = static_cast<std::uint8_t>(value.r);
}

Rgb Get(const Picture& picture, int x, int yFromTop) {
    const std::uint8_t* pixel = picture.Row(picture.height - 1 - yFromTop) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

// A 5 x 3 picture, rows given from the top; at factor 2 only the top-left 4 x 2 counts.
Picture FiveByThree() {
    const Rgb rows[3][5] = {
        {{1, 0, 0}, {2, 0, 1}, {0, 10, 200}, {0, 20, 200}, {99, 99, 99}},
        {{2, 0, 0}, {2, 1, 1}, {0, 11, 201}, {0, 21, 201}, {99, 99, 99}},
        {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}, {77, 77, 77}, {77, 77, 77}},
    };
    Picture picture(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            Set(picture, x, y, rows[y][x]);
        }
    }
    return picture;
}

void ExpectRgb(Rgb expected, Rgb actual, const char* what) {
    EXPECT_EQ(expected.r, actual.r) << what;
    EXPECT_EQ(expected.g, actual.g) << what;
    EXPECT_EQ(expected.b, actual.b) << what;
}

// The blocks' means: 7/4 rounds to 2, 1/4 to 0, 2/4 (a half) up to 1; 62/4 = 15.5 up to 16,
// 802/4 = 200.5 up to 201. The right column and the bottom row, outside whole blocks, never count.
TEST(RoundTripTest, BoxShrinkAveragesWholeBlocksFromTheTopLeftAndRoundsHalvesUp) {
    const Picture small = RoundTrip::BoxShrink(FiveByThree(), 2);
    ASSERT_EQ(2, small.width);
    ASSERT_EQ(1, small.height);
    ExpectRgb({2, 0, 1}, Get(small, 0, 0), "left block");
    ExpectRgb({0, 16, 201}, Get(small, 1, 0), "right block");

    const Picture cropped = RoundTrip::Cropped(FiveByThree(), 2);
    ASSERT_EQ(4, cropped.width);
    ASSERT_EQ(2, cropped.height);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgb want = Get(FiveByThree(), x, y);
            ExpectRgb(want, Get(cropped, x, y), "cropped pixel");
        }
    }
    // A picture of whole blocks keeps every pixel; the mean of a constant block is itself.
    Picture flat(6, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            Set(flat, x, y, {x / 3 * 100 + 5, y / 3 * 50, 255});
        }
    }
    const Picture blocks = RoundTrip::BoxShrink(flat, 3);
    ASSERT_EQ(2, blocks.width);
    ExpectRgb({105, 50, 255}, Get(blocks, 1, 1), "constant block");
}

TEST(RoundTripTest, PsnrIsInfiniteForEqualPicturesAndFollowsTheMeanSquaredError) {
    Picture a(3, 2);
    for (std::uint8_t& byte : a.bytes) {
        byte = 100;
    }
    Picture b = a;
    EXPECT_TRUE(std::isinf(RoundTrip::Psnr(a, b)));
    EXPECT_GT(RoundTrip::Psnr(a, b), 0.0);
    // Every channel one level off: MSE 1, 20 log10(255). The row padding never counts.
    for (int y = 0; y < b.height; ++y) {
        for (int i = 0; i < 3 * b.width; ++i) {
            b.Row(y)[i] = 101;
        }
    }
    b.Row(0)[9] = 0;
    EXPECT_NEAR(20.0 * std::log10(255.0), RoundTrip::Psnr(a, b), 1e-9);
    // One channel of one pixel off by 255 in 18 values: MSE 255^2 / 18.
    Picture c = a;
    c.Row(1)[4] = 255;
    EXPECT_NEAR(10.0 * std::log10(255.0 * 255.0 * 18 / (155.0 * 155.0)), RoundTrip::Psnr(a, c),
                1e-9);
    EXPECT_TRUE(std::isnan(RoundTrip::Psnr(a, Picture(2, 3))));
}

TEST(RoundTripTest, FactorFitsFromTwoToSixteenAndNoLargerThanEitherSide) {
    const struct {
        int factor;
        int width;
        int height;
        bool fits;
    } cases[] = {{2, 2, 2, true},    {1, 100, 100, false}, {17, 100, 100, false},
                 {16, 16, 16, true}, {16, 15, 100, false}, {16, 100, 15, false},
                 {3, 1024, 3, true}, {0, 10, 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.fits, RoundTrip::FactorFits(c.factor, c.width, c.height))
            << c.factor << " on " << c.width << " x " << c.height;
    }
}

// Texel-centre alignment: enlarged pixel x samples the small picture at (x + 0.5) / k, so the
// nearest method gives each texel exactly its own k x k block back, and a picture made of such
// blocks survives the round trip unchanged; the smoothing methods do not keep its edges.
TEST(RoundTripTest, TheReferenceGivesABlockPictureBackExactlyThroughNearestOnly) {
    for (int factor : {2, 3, 4}) {
        Picture blocks(7 * factor, 5 * factor);
        for (int y = 0; y < blocks.height; ++y) {
            for (int x = 0; x < blocks.width; ++x) {
                const int cell = x / factor * 5 + y / factor;
                Set(blocks, x, y, {cell * 37 % 256, cell * 91 % 256, cell * 13 % 256});
            }
        }
        EXPECT_TRUE(std::isinf(RoundTrip::ReferencePsnr(blocks, factor, 0))) << factor;
        for (int method = 1; method < InterpolationType::kCount; ++method) {
            EXPECT_LT(RoundTrip::ReferencePsnr(blocks, factor, method), 40.0)
                << factor << " " << method;
        }
    }
    // A flat picture is kept by every method, whatever the crop.
    Picture flat(13, 11);
    for (std::uint8_t& byte : flat.bytes) {
        byte = 180;
    }
    for (int method = 0; method < InterpolationType::kCount; ++method) {
        EXPECT_TRUE(std::isinf(RoundTrip::ReferencePsnr(flat, 3, method))) << method;
    }
}

}  // namespace
