/*
 * Checks the weights WidenedKernel gives for a sample position, and the SeparableAxisTable built
 * from them. Plain tent and Catmull-Rom functions serve both as input to the kernel and as the
 * reference its normalised taps are compared with. Further cases cover a result worked out by
 * hand, factors below 1, too large or not a number, and the table's layout for a whole row of
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelWeights.h"
#include "RegionGeometry.h"
#include "SeparableAxisTable.h"
#include "WidenedKernel.h"

using kernels::KernelFamily;
using kernels::WidenedKernel;

namespace {

// The two cubics meet at 1, where both give 0, and the outer one returns to 0 at 2, so the kernel
// has no jumps.
double CatmullRom(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) {
        return 1.5 * a * a * a - 2.5 * a * a + 1.0;
    }
    if (a < 2.0) {
        return -0.5 * a * a * a + 2.5 * a * a - 4.0 * a + 2.0;
    }
    return 0.0;
}

// Exactly 0 from distance 1 outwards, which the equality checks on the texels beside the taps rely
// on.
double Tent(double x) {
    return std::max(0.0, 1.0 - std::fabs(x));
}

// Support is the distance in texels, before widening, from which weight returns 0.
struct KernelRow {
    const char* name;
    double (*weight)(double);
    double support;
};

const KernelRow kKernels[] = {
    {"tent", Tent, 1.0},
    {"catmull-rom", CatmullRom, 2.0},
};

const double kFactors[] = {1.0, 1.5, 2.0, 7.5};
// Sample positions in texels: on a centre, between centres, just below one, negative.
const double kPositions[] = {0.0, 0.5, 3.25, 9.999, -0.75};

TEST(WidenedKernelTest, WeightsSumToOneAndFollowTheStretchedKernel) {
    for (const KernelRow& row : kKernels) {
        for (const double factor : kFactors) {
            const WidenedKernel kernel(row.weight, row.support, factor);
            EXPECT_EQ(kernel.Factor(), factor);
            // The reach is rounded up to whole texels on each side: the tent at 1.5 reaches 1.5
            // texels, so 2 each way and 4 taps.
            EXPECT_EQ(kernel.Taps(), 2 * static_cast<int>(std::ceil(row.support * factor)));
            for (const double u : kPositions) {
                SCOPED_TRACE(std::string(row.name) + " f " + std::to_string(factor) + " u " +
                             std::to_string(u));
                // A negative position must round down, not towards zero. For the unwidened tent at
                // -0.75 the taps are texels -1 and 0, weighing 0.75 and 0.25; starting at 0 would
                // lose the heavier one.
                const kernels::WidenedTaps taps = kernel.At(u);
                ASSERT_EQ(static_cast<int>(taps.weights.size()), kernel.Taps());
                double raw = 0.0;
                // Stretching raises the sum of the samples to roughly the factor, so the reference
                // needs this divisor to be comparable with weights that sum to 1.
                for (int t = 0; t < kernel.Taps(); ++t) {
                    raw += row.weight((taps.first + t - u) / factor);
                }
                double sum = 0.0;
                for (int t = 0; t < kernel.Taps(); ++t) {
                    const double d = taps.first + t - u;
                    EXPECT_NEAR(taps.weights[t], row.weight(d / factor) / raw, 1e-12);
                    sum += taps.weights[t];
                }
                EXPECT_NEAR(sum, 1.0, 1e-12);
                // Every texel the stretched kernel reaches is among the taps.
                EXPECT_EQ(row.weight((taps.first - 1 - u) / factor), 0.0);
                EXPECT_EQ(row.weight((taps.first + kernel.Taps() - u) / factor), 0.0);
            }
        }
    }
}

TEST(WidenedKernelTest, TentOfHalfWidthTwoByHand) {
    // Texels -1 to 2 around u = 0.25 lie 1.25, 0.25, 0.75 and 1.75 away: 1 - d / 2 gives 0.375,
    // 0.875, 0.625, 0.125, which sum to 2.
    const WidenedKernel kernel(Tent, 1.0, 2.0);
    const kernels::WidenedTaps taps = kernel.At(0.25);
    EXPECT_EQ(taps.first, -1);
    ASSERT_EQ(taps.weights.size(), 4u);
    // The four values halved, all exact in binary: 3/16, 7/16, 5/16 and 1/16.
    EXPECT_DOUBLE_EQ(taps.weights[0], 0.1875);
    EXPECT_DOUBLE_EQ(taps.weights[1], 0.4375);
    EXPECT_DOUBLE_EQ(taps.weights[2], 0.3125);
    EXPECT_DOUBLE_EQ(taps.weights[3], 0.0625);
}

TEST(WidenedKernelTest, NoWideningIsTheFamilysOwnKernel) {
    // A magnifying view (f below 1) keeps the kernel as it is: the family's own tap weights.
    const KernelFamily lanczos = KernelFamily::Lanczos(3);
    const kernels::KernelDescription description = kernels::DescribeFamilyKernel(lanczos);
    for (const double factor : {0.25, 1.0}) {
        const WidenedKernel kernel(description, factor);
        EXPECT_EQ(kernel.Factor(), 1.0);
        ASSERT_EQ(kernel.Taps(), lanczos.Taps());
        const kernels::WidenedTaps taps = kernel.At(4.3);
        // Position 4.3 lies between texels 4 and 5, and three taps on each side make texels 2 to
        // 7. TapWeights takes only the fraction, 0.3.
        EXPECT_EQ(taps.first, 4 - lanczos.Support() + 1);
        const auto expected = lanczos.TapWeights(4.3 - 4.0);
        for (int t = 0; t < lanczos.Taps(); ++t) {
            EXPECT_NEAR(taps.weights[t], expected[t], 1e-12) << "tap " << t;
        }
    }
}

TEST(WidenedKernelTest, HugeFactorsAreClampedToTheLargestTapCount) {
    const WidenedKernel kernel(CatmullRom, 2.0, 1000.0);
    EXPECT_EQ(kernel.Taps(), WidenedKernel::kMaxTaps);
    // With support 2 there are 4 taps per unit of factor, so the tap limit divided by 4 is the
    // largest factor that fits. Factor reports this reduced value, not the 1000 asked for.
    EXPECT_EQ(kernel.Factor(), WidenedKernel::kMaxTaps / 4.0);
    // A factor that is not a number falls back to no widening.
    const WidenedKernel broken(CatmullRom, 2.0, std::nan(""));
    EXPECT_EQ(broken.Factor(), 1.0);
}

TEST(WidenedKernelTest, TableHoldsEachPixelsTaps) {
    // 64 texels into 8 pixels: f = 8, Catmull-Rom reaches 16 texels each way, 8 groups of 4.
    const WidenedKernel kernel(CatmullRom, 2.0, RegionGeometry::TexelsPerPixel(0.0f, 1.0f, 64, 8));
    // The positions and texel bounds below are worked out for a factor of exactly 8, so the test
    // stops if it differs.
    ASSERT_EQ(kernel.Factor(), 8.0);
    const SeparableAxisTable table = SeparableAxisTable::Make(kernel, 0.0f, 1.0f, 8, 64);
    EXPECT_EQ(table.groups, 8);
    EXPECT_EQ(table.Rows(), 9);
    for (int pixel = 0; pixel < 8; ++pixel) {
        // Pixel p's centre lies at texel position 8p + 3.5.
        const kernels::WidenedTaps taps = kernel.At(8.0 * pixel + 3.5);
        EXPECT_EQ(table.First(pixel), taps.first);
        for (int t = 0; t < kernel.Taps(); ++t) {
            EXPECT_FLOAT_EQ(table.Weight(pixel, t), static_cast<float>(taps.weights[t]));
        }
    }
    // The first centre, 3.5, reaches down to texel -12 and the last, 59.5, up to 75. Both lie
    // outside 0 to 63: the table keeps unclamped positions, and whoever reads texels through it
    // has to handle the edges.
    EXPECT_EQ(table.lowestTexel, 3 - 16 + 1);
    EXPECT_EQ(table.highestTexel, 59 + 16);
}

}  // namespace
