/*
 * Checks the shading of a kernel family against independent answers: the renderer's fixed cubic
 * methods, the kernel's own tap weights, and pictures whose result is known beforehand. In each
 * test a BGR byte picture is built, wrapped by a CReferenceRenderer and passed on to a
 * CSeparableReference together with the described kernel. Those three locals are declared in that
 * order, so the bytes and the picture outlive the family that is built on them. Single samples go
 * through Shade or Explain, whole views through RenderRgb or RenderBgr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "CReferenceRenderer.h"
#include "CSeparableReference.h"
#include "ImageBuffer.h"
#include "KernelFamily.h"
#include "KernelWeights.h"
#include "ZoomWindow.h"

using kernels::KernelFamily;

namespace {

// The fill returns red, green, blue and the bytes are stored as blue, green, red, so the tests
// read red from p[2]. Bytes of a row past its 3 * width stay at 0xEE, a level that would disturb
// the result if padding were taken for pixels.
template <typename Fill>
std::vector<std::uint8_t> MakePicture(int width, int height, Fill fill) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(RowSize(width) * height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> rgb = fill(x, y);
            std::uint8_t* p = &bytes[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
            p[0] = static_cast<std::uint8_t>(rgb[2]);
            p[1] = static_cast<std::uint8_t>(rgb[1]);
            p[2] = static_cast<std::uint8_t>(rgb[0]);
        }
    }
    return bytes;
}

// The levels are drawn in MakePicture's order, row by row, and red before green before blue, as a
// braced list is evaluated left to right. A seed repeats its picture within one standard library,
// but the distribution's results may differ between libraries, so no test should expect particular
// levels.
std::vector<std::uint8_t> RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    return MakePicture(width, height, [&](int, int) {
        return std::array<int, 3>{level(random), level(random), level(random)};
    });
}

// A name that does not parse yields the default kernel without failing the test, so a new name
// must be spelt as the parser takes it.
KernelFamily Named(const char* name) {
    return kernels::ParseKernelName(name).kernel.value_or(KernelFamily{});
}

const char* const kNames[] = {"mitchell", "hermite",  "robidoux", "robidoux-sharp", "lanczos2",
                              "lanczos3", "lanczos4", "spline16", "spline36",       "cubic:-1:2"};

TEST(FamilyReference, FixedCubicsAgreeWithTheirShadersArithmetic) {
    // The family's B-spline and Catmull-Rom must show what the fixed methods show, the edges
    // (where the taps are clamped) included.
    const auto bytes = RandomPicture(13, 9, 3);
    const CReferenceRenderer picture(13, 9, bytes.data());
    const struct {
        const char* name;
        int method;
    } pairs[] = {{"cubic:1:0", kernels::kBiCubicBSpline},
                 {"cubic:0:0.5", kernels::kBiCubicCatmullRom}};
    for (const auto& pair : pairs) {
        const CSeparableReference family(picture, kernels::DescribeFamilyKernel(Named(pair.name)),
                                         false);
        // The range runs a little past both ends: -0.02 is 0.26 texels outside the 13 columns. A
        // step is about 0.16 texels across and 0.15 down, so the samples fall at many different
        // fractions between texel centres.
        for (float s = -0.02f; s <= 1.02f; s += 0.0123f) {
            for (float t = -0.02f; t <= 1.02f; t += 0.0171f) {
                const auto expected = picture.Shade(pair.method, s, t);
                const auto actual = family.Shade(s, t);
                for (int c = 0; c < 3; ++c) {
                    // The tolerance leaves room for float rounding only; one 8-bit step would be
                    // about 0.004.
                    ASSERT_NEAR(expected[c], actual[c], 2e-6)
                        << pair.name << " at " << s << "," << t;
                }
            }
        }
    }
}

TEST(FamilyReference, ConstantPictureIsExactForEveryKernel) {
    // Three different levels, so that swapped channels show. Normalised weights give back a
    // constant whichever texels the clamped taps land on.
    const auto bytes = MakePicture(6, 5, [](int, int) { return std::array<int, 3>{10, 200, 77}; });
    const CReferenceRenderer picture(6, 5, bytes.data());
    for (const char* name : kNames) {
        const CSeparableReference family(picture, kernels::DescribeFamilyKernel(Named(name)),
                                         false);
        // The window covers 0.05 to 0.95 across and 0.1 to 1.0 up, inside the picture, so no grey
        // surround enters the view.
        const auto view = family.RenderBgr(ZoomWindow{0.05f, 0.1f, 0.9f, 0.9f}, 31, 17);
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 31; ++x) {
                const std::uint8_t* p = &view[static_cast<std::size_t>(RowSize(31) * y + 3 * x)];
                ASSERT_EQ(77, p[0]) << name << " at " << x << "," << y;
                ASSERT_EQ(200, p[1]) << name;
                ASSERT_EQ(10, p[2]) << name;
            }
        }
    }
}

TEST(FamilyReference, SingleTexelShowsTheKernelAtItsOffsets) {
    // One bright texel at (8, 8) of a 17 x 17 picture: each sample's value is the normalised
    // weight that tap gets, k(dx) k(dy) over the sum, out to the support's end.
    const auto bytes = MakePicture(17, 17, [](int x, int y) {
        return x == 8 && y == 8 ? std::array<int, 3>{255, 255, 255} : std::array<int, 3>{0, 0, 0};
    });
    const CReferenceRenderer picture(17, 17, bytes.data());
    for (const char* name : kNames) {
        const KernelFamily kernel = Named(name);
        const CSeparableReference family(picture, kernels::DescribeFamilyKernel(kernel), false);
        // Offsets past a kernel's support are included on purpose: there the expected value is 0.
        for (const double dx : {0.0, 0.25, -0.5, 1.5, -2.75, 3.5}) {
            for (const double dy : {0.0, -1.25, 2.5}) {
                // The sample dx, dy texels from the bright texel's centre.
                const float s = static_cast<float>((8.5 + dx) / 17.0);
                const float t = static_cast<float>((8.5 + dy) / 17.0);
                // Subtracting the floor keeps the fraction in [0, 1) for negative offsets too:
                // -0.5 gives 0.5, not -0.5.
                const auto wx = kernel.TapWeights(dx - std::floor(dx));
                const auto wy = kernel.TapWeights(dy - std::floor(dy));
                // The bright texel lies floor(dx) texels before the sample's base texel.
                const int tx = kernel.Support() - 1 - static_cast<int>(std::floor(dx));
                const int ty = kernel.Support() - 1 - static_cast<int>(std::floor(dy));
                const double expected = (tx >= 0 && tx < kernel.Taps() ? wx[tx] : 0.0) *
                                        (ty >= 0 && ty < kernel.Taps() ? wy[ty] : 0.0);
                // The picture is grey, so one channel stands for all three.
                EXPECT_NEAR(expected, family.Shade(s, t)[1], 1e-5)
                    << name << " at " << dx << "," << dy;
            }
        }
    }
}

TEST(FamilyReference, NothingIsClampedBeforeTheEnd) {
    // A bright line beside dark ones: Lanczos overshoots above 1 and below 0 in the float result;
    // only the 8-bit conversion clamps.
    const auto bytes = MakePicture(12, 12, [](int x, int) {
        return x >= 6 ? std::array<int, 3>{255, 255, 255} : std::array<int, 3>{0, 0, 0};
    });
    const CReferenceRenderer picture(12, 12, bytes.data());
    const CSeparableReference family(picture, kernels::DescribeFamilyKernel(Named("lanczos3")),
                                     false);
    // The middle half spans texels 3 to 9 with the step at 6, at 40 samples per texel, fine enough
    // to meet the lobes on both sides.
    const auto rgb = family.RenderRgb(ZoomWindow{0.25f, 0.25f, 0.5f, 0.5f}, 240, 240);
    // Starting from the opposite ends makes both expectations fail if no value is read.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (const float value : rgb) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
}

TEST(FamilyReference, PastThePictureTheViewIsGrey) {
    const auto bytes = RandomPicture(8, 6, 11);
    const CReferenceRenderer picture(8, 6, bytes.data());
    const CSeparableReference family(picture, kernels::DescribeFamilyKernel(Named("lanczos4")),
                                     false);
    // Zoomed out past the lower-left corner: the left quarter and the bottom quarter are outside.
    const ZoomWindow zoom{-0.5f, -0.5f, 2.0f, 2.0f};
    // A pixel covers 2.0 / 40 = 0.05 of the picture, so column 10 begins at 0 and column 30 at 1;
    // rows do likewise.
    const auto view = family.RenderBgr(zoom, 40, 40);
    const CReferenceRenderer::Rgb inside = family.Shade(
        CReferenceRenderer::FragmentS(zoom, 20, 40), CReferenceRenderer::FragmentT(zoom, 20, 40));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t* p = &view[static_cast<std::size_t>(RowSize(40) * y + 3 * x)];
            const bool outside = x < 10 || y < 10 || x >= 30 || y >= 30;
            if (outside) {
                ASSERT_EQ(64, p[0]) << x << "," << y;
                ASSERT_EQ(64, p[1]) << x << "," << y;
                ASSERT_EQ(64, p[2]) << x << "," << y;
            }
        }
    }
    const std::uint8_t* centre = &view[static_cast<std::size_t>(RowSize(40) * 20 + 3 * 20)];
    // Red is first in the shaded colour but last in the BGR pixel.
    EXPECT_EQ(CReferenceRenderer::ToUnorm8(inside[0]), centre[2]);
}

TEST(FamilyReference, ExplanationAddsUpToTheValue) {
    const auto bytes = RandomPicture(10, 7, 5);
    const CReferenceRenderer picture(10, 7, bytes.data());
    for (const char* name : {"mitchell", "spline36", "lanczos4"}) {
        const KernelFamily kernel = Named(name);
        const CSeparableReference family(picture, kernels::DescribeFamilyKernel(kernel), false);
        for (const auto& [s, t] :
             {std::array<float, 2>{0.01f, 0.97f}, {0.43f, 0.61f}, {0.99f, 0.02f}}) {
            const auto explanation = family.Explain(s, t);
            // Taps clamped onto the same edge texel must stay separate entries, or the count would
            // fall short near the corners.
            ASSERT_EQ(static_cast<std::size_t>(kernel.Taps() * kernel.Taps()),
                      explanation.taps.size());
            double total = 0.0;
            std::array<double, 3> value{};
            for (const auto& tap : explanation.taps) {
                total += tap.weight;
                for (int c = 0; c < 3; ++c) {
                    value[c] += tap.weight * tap.value[c];
                }
                EXPECT_GE(tap.column, 0);
                EXPECT_LT(tap.column, 10);
                EXPECT_GE(tap.row, 0);
                EXPECT_LT(tap.row, 7);
            }
            // Clamping may change which texel a tap reads but must not drop its weight, so the sum
            // is 1 at the corners too.
            EXPECT_NEAR(1.0, total, 1e-12) << name;
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(value[c], explanation.value[c], 1e-5) << name;
            }
            // The top-left tap is r - 1 columns left of and r - 1 rows above the base texel,
            // clamped to the picture.
            const auto& first = explanation.taps.front();
            // With a support of 4, base column 3 puts the first tap in column 0, and base column 1
            // gives -2, clamped to 0.
            EXPECT_EQ(std::clamp(explanation.baseColumn - kernel.Support() + 1, 0, 9),
                      first.column);
            EXPECT_EQ(std::clamp(explanation.baseRow - kernel.Support() + 1, 0, 6), first.row)
                << name << " at " << s << "," << t;
        }
    }
}

}  // namespace
