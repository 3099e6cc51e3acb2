/*
 * Checks the PSNR that CRotationTest reports for a picture turned through a full circle in equal
 * steps. Smooth draws a synthetic picture, which goes both to CRotationTest and to one of two
 * plain loops here: one weighs 4 x 4 texels separably, the other sums a polar kernel's disc. Both
 * loops resample a float copy n times, then compare the central disc with the starting picture,
 * and the two scores must agree within 0.01 dB. The other tests pin down the thread count, the
 * single full turn and the disc's edge. Each test builds its own CRotationTest, so no settings
 * carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "CRotationTest.h"
#include "KernelDescription.h"
#include "PolarTaps.h"

namespace {

// A smooth picture: slow waves in each channel, no edges.
RoundTrip::Picture Smooth(int width, int height) {
    RoundTrip::Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red stays within 0.15 to 0.85, green within 0.1 to 0.9 and blue within 0 to 0.6, so
            // 255 times each fits a byte and the casts below cannot wrap.
            const double r = 0.5 + 0.35 * std::sin(2 * std::numbers::pi * x / 37.0) *
                                       std::cos(2 * std::numbers::pi * y / 29.0);
            const double g = 0.5 + 0.4 * std::sin(2 * std::numbers::pi * (x + y) / 53.0);
            const double b = 0.3 + 0.3 * std::cos(2 * std::numbers::pi * (x - 2 * y) / 61.0);
            std::uint8_t* pixel = picture.Row(y) + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(std::lround(255 * b));
            pixel[1] = static_cast<std::uint8_t>(std::lround(255 * g));
            pixel[2] = static_cast<std::uint8_t>(std::lround(255 * r));
        }
    }
    return picture;
}

// The taps at offsets -1, 0, 1, 2 from the texel below the sample, written from the kernels'
// definitions: the tent and the Catmull-Rom spline's cubic in the fraction.
using Weights = std::array<double, 4>;
Weights Tent(double a) {
    // The outer taps are zero so that the tent runs through the same 4 x 4 loop as the cubic. A
    // fraction of 0.25 gives 0, 0.75, 0.25, 0.
    return {0.0, 1.0 - a, a, 0.0};
}
Weights CatmullRom(double a) {
    const double a2 = a * a;
    const double a3 = a2 * a;
    // The weights sum to 1 for every fraction, so flat areas keep their level. At 0.5 they are
    // -0.0625, 0.5625, 0.5625, -0.0625; at 0 they are 0, 1, 0, 0, which returns the texel itself.
    return {0.5 * (-a3 + 2 * a2 - a), 0.5 * (3 * a3 - 5 * a2 + 2), 0.5 * (-3 * a3 + 4 * a2 + a),
            0.5 * (a3 - a2)};
}

// Rotates the whole picture n times through the weights, float between the steps, and scores
// the central disc.
double IndependentPsnr(const RoundTrip::Picture& picture, int n,
                       const std::function<Weights(double)>& weights) {
    const int w = picture.width;
    const int h = picture.height;
    std::vector<float> image(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Pixels are stored blue first, so 2 - c puts red in channel 0. The scale to 0..1
                // makes the peak 1, which the PSNR at the end relies on.
                image[(y * w + x) * 3 + c] = picture.Row(y)[3 * x + 2 - c] / 255.0f;
            }
        }
    }
    const std::vector<float> original = image;
    // Pixel centres lie at whole coordinates here, so the middle of 128 columns is 63.5, not 64.
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double angle = 2 * std::numbers::pi / n;
    for (int step = 0; step < n; ++step) {
        std::vector<float> next(image.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Where pixel (x, y) was before this step's rotation.
                const double u = cx + std::cos(angle) * (x - cx) + std::sin(angle) * (y - cy);
                // Each target pixel fetches its value from the source, so no pixel is left unset.
                // For a quarter turn u is cx + (y - cy) and v is cy - (x - cx).
                const double v = cy - std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy);
                // Near the corners u and v can be negative, so they need floor, not truncation:
                // -0.3 gives texel -1 and fraction 0.7, while a plain cast would give 0 and a
                // fraction of -0.3.
                const int i = static_cast<int>(std::floor(u));
                const int j = static_cast<int>(std::floor(v));
                const Weights wx = weights(u - i);
                const Weights wy = weights(v - j);
                for (int c = 0; c < 3; ++c) {
                    double sum = 0.0;
                    for (int q = 0; q < 4; ++q) {
                        for (int p = 0; p < 4; ++p) {
                            // Taps beyond the border repeat the edge texel, which keeps the index
                            // in range for the corners that turn in from outside the picture.
                            const int sx = std::clamp(i - 1 + p, 0, w - 1);
                            const int sy = std::clamp(j - 1 + q, 0, h - 1);
                            sum += wx[p] * wy[q] * image[(sy * w + sx) * 3 + c];
                        }
                    }
                    // Results go to a second buffer because later pixels still read the old image.
                    // They are neither clamped nor rounded to bytes, so Catmull-Rom's overshoot
                    // carries into the next step.
                    next[(y * w + x) * 3 + c] = static_cast<float>(sum);
                }
            }
        }
        image = next;
    }
    const double radius = 0.4 * std::min(w, h);
    double squared = 0.0;
    double samples = 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The n steps add up to 360 degrees, so each pixel is back at its start and can be
                // compared in place.
                const double d = image[(y * w + x) * 3 + c] - original[(y * w + x) * 3 + c];
                squared += d * d;
                samples += 1.0;
            }
        }
    }
    // With a peak of 1 this is the peak over the mean squared error: an error of 0.0001 gives 40
    // dB.
    return 10.0 * std::log10(samples / squared);
}

TEST(RotationTest, MatchesAnIndependentRotation) {
    const RoundTrip::Picture picture = Smooth(128, 96);
    CRotationTest test(picture);
    test.SetRotations(15);
    const struct {
        MethodChoice method;
        std::function<Weights(double)> weights;
    } cases[] = {
        {MethodChoice::Fixed(1), Tent},
        {MethodChoice::Fixed(6), CatmullRom},
        {MethodChoice::Family(kernels::KernelFamily::Cubic(0.0, 0.5)), CatmullRom},
    };
    for (const auto& c : cases) {
        // The family's cubic with parameters 0 and 0.5 is Catmull-Rom too, so the last two cases
        // share their reference weights.
        const double expected = IndependentPsnr(picture, 15, c.weights);
        EXPECT_NEAR(test.Psnr(c.method), expected, 0.01) << c.method;
        RecordProperty(c.method.Name() + "_psnr", std::to_string(expected));
    }
    // Catmull-Rom keeps a smooth picture far better than the tent does.
    EXPECT_GT(test.Psnr(6), test.Psnr(1) + 10.0);
}

// The same rotation through a polar kernel's disc, its weights from PolarTapsAt in double.
double IndependentPolarPsnr(const RoundTrip::Picture& picture, int n,
                            const kernels::KernelDescription& kernel) {
    const int w = picture.width;
    const int h = picture.height;
    std::vector<float> image(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                image[(y * w + x) * 3 + c] = picture.Row(y)[3 * x + 2 - c] / 255.0f;
            }
        }
    }
    const std::vector<float> original = image;
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double angle = 2 * std::numbers::pi / n;
    for (int step = 0; step < n; ++step) {
        std::vector<float> next(image.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double u = cx + std::cos(angle) * (x - cx) + std::sin(angle) * (y - cy);
                const double v = cy - std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy);
                const kernels::PolarTaps taps = kernels::PolarTapsAt(kernel, u, v);
                for (int c = 0; c < 3; ++c) {
                    double sum = 0.0;
                    for (const kernels::PolarTap& tap : taps.taps) {
                        const int sx = std::clamp(taps.baseX + tap.dx, 0, w - 1);
                        const int sy = std::clamp(taps.baseY + tap.dy, 0, h - 1);
                        // The weight belongs to the offset pair as a whole and is not a product of
                        // a row and a column weight. The sum is not divided by the total weight,
                        // so the taps are used exactly as PolarTapsAt returns them.
                        sum += tap.weight * image[(sy * w + sx) * 3 + c];
                    }
                    next[(y * w + x) * 3 + c] = static_cast<float>(sum);
                }
            }
        }
        image = next;
    }
    const double radius = 0.4 * std::min(w, h);
    double squared = 0.0;
    double samples = 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const double d = image[(y * w + x) * 3 + c] - original[(y * w + x) * 3 + c];
                squared += d * d;
                samples += 1.0;
            }
        }
    }
    return 10.0 * std::log10(samples / squared);
}

// A polar entry rotates through its disc, not through its profile used as a separable kernel.
TEST(RotationTest, PolarEntriesRotateThroughTheirDisc) {
    const RoundTrip::Picture picture = Smooth(48, 40);
    CRotationTest test(picture);
    test.SetRotations(6);
    for (const char* key : {"ewa_robidoux", "mitchell polar"}) {
        // A key that does not parse falls back to a default MethodChoice instead of reading an
        // empty optional.
        const MethodChoice method = ParseMethodKey(key).method.value_or(MethodChoice());
        ASSERT_TRUE(method.Description().polar) << key;
        const double expected = IndependentPolarPsnr(picture, 6, method.Description());
        EXPECT_NEAR(test.Psnr(method), expected, 0.01) << key;
    }
}

TEST(RotationTest, ThreadsChangeNothing) {
    const RoundTrip::Picture picture = Smooth(64, 48);
    CRotationTest one(picture);
    one.SetThreads(1);
    CRotationTest many(picture);
    many.SetThreads(7);
    // The comparison is exact, without a tolerance: floating-point sums depend on their order, so
    // the score must not depend on how the work is split. Seven threads cannot share 48 rows
    // evenly.
    EXPECT_EQ(one.Psnr(MethodChoice::Fixed(6)), many.Psnr(MethodChoice::Fixed(6)));
}

TEST(RotationTest, OneFullTurnKeepsWhatAnInterpolatingKernelSamples) {
    const RoundTrip::Picture picture = Smooth(64, 48);
    CRotationTest test(picture);
    test.SetRotations(1);
    // A turn of 360 degrees samples every pixel at its own centre, up to the rounding of the
    // angle: an interpolating kernel gives the picture back, the B-spline blurs it.
    EXPECT_GT(test.Psnr(6), 100.0);
    // Even at a texel's centre the cubic B-spline gives that texel only 2/3 of the weight along
    // each axis and its two neighbours 1/6 each.
    EXPECT_LT(test.Psnr(5), 60.0);
}

TEST(RotationTest, TheDiscIsCentralWithDiameterFourFifthsOfTheShorterSide) {
    // Odd sides put the centre exactly on a pixel, and 0.4 times the shorter side, 51, is 20.4.
    const RoundTrip::Picture picture(101, 51);
    const CRotationTest test(picture);
    // Radius 20.4 about (50, 25).
    EXPECT_TRUE(test.InDisc(50, 25));
    EXPECT_TRUE(test.InDisc(70, 25));
    // Distance 20 is inside and 21 outside. A radius taken from the longer side would be 40.4 and
    // let this pixel in.
    EXPECT_FALSE(test.InDisc(71, 25));
    EXPECT_TRUE(test.InDisc(50, 45));
    EXPECT_FALSE(test.InDisc(50, 46));
}

}  // namespace
