/*
 * Checks four bicubic weight functions in single precision, both alone and as the set of four
 * weights that one axis of a filter uses. Known values at two offsets come first, then the joins
 * between the polynomial pieces, then sweeps over the offsets and over the whole range of x. The
 * same kernels are also reached by method number through two lookup functions, which must agree
 * with the direct calls. Weights here are not normalised, so the sum over an axis is itself a
 * property under test and differs from kernel to kernel.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "KernelWeights.h"

using namespace kernels;

namespace {

using Kernel = std::function<float(float)>;

// Ties a kernel's direct function to its method number, so one loop can compare both routes. The
// name is also the key by which the table of axis cases finds its kernel.
struct NamedKernel {
    const char* name;
    int method;
    Kernel weight;
};

const std::array<NamedKernel, 4> kKernels = {{
    {"triangular", kBiCubicTriangular, TriangularWeight},
    {"bell", kBiCubicBell, BellWeight},
    {"B-spline", kBiCubicBSpline, BSplineWeight},
    {"Catmull-Rom", kBiCubicCatmullRom, CatmullRomWeight},
}};

// The four weights of one axis for columns m = -1, 0, 1, 2 at offset a, as the shaders take them.
std::array<float, 4> AxisWeights(const Kernel& kernel, float a) {
    std::array<float, 4> weights{};
    for (int m = -1; m <= 2; ++m) {
        // The argument is column minus offset: a = 0.5 gives -1.5, -0.5, 0.5 and 1.5 for the four
        // columns. Index m + 1 shifts column -1 to slot 0.
        weights[m + 1] = kernel(static_cast<float>(m) - a);
    }
    return weights;
}

float AxisSum(const Kernel& kernel, float a) {
    const auto w = AxisWeights(kernel, a);
    return w[0] + w[1] + w[2] + w[3];
}

// A float x near `guess` for which the bell's scaled argument is exactly `q`, if one exists.
bool FindBellArgument(float guess, float q, float& x) {
    x = guess;
    // The product grows with x, so stepping one float up or down closes in on q. Rounding can make
    // it jump over q, and x would then swing back and forth; the step limit ends that. When false
    // is returned, x is just the last float tried.
    for (int step = 0; step < 64; ++step) {
        if (x * 0.5f * 1.5f == q) {
            return true;
        }
        x = std::nextafter(x, x * 0.5f * 1.5f < q ? 10.0f : -10.0f);
    }
    return false;
}

// The kernel field must match a name in the kernel table exactly, and expected runs from column -1
// to column 2.
struct AxisCase {
    const char* kernel;
    float a;
    std::array<float, 4> expected;
};

class AxisWeightsTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisWeightsTest, MatchTheKnownValues) {
    const AxisCase& c = GetParam();
    for (const NamedKernel& kernel : kKernels) {
        // Wrapping one side in std::string compares the characters; two bare char pointers would
        // compare addresses.
        if (std::string(kernel.name) != c.kernel) {
            continue;
        }
        const auto weights = AxisWeights(kernel.weight, c.a);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(c.expected[k], weights[k], 2e-7f)
                << kernel.name << " a=" << c.a << " m=" << k - 1;
        }
        return;
    }
    // Reached when no table entry matched, so a misspelt case fails instead of passing without a
    // single check.
    FAIL() << "unknown kernel " << c.kernel;
}

// At a = 0 the last column lies 2 away and weighs nothing; at 0.5 the weights are symmetric. For
// the bell, x = 1.5 scales to q = 1.125 and gives 0.5 * 0.375 * 0.375 = 0.0703125.
INSTANTIATE_TEST_SUITE_P(
    TexelCornerAndHalfway, AxisWeightsTest,
    ::testing::Values(AxisCase{"triangular", 0.0f, {0.5f, 1.0f, 0.5f, 0.0f}},
                      AxisCase{"bell", 0.0f, {0.28125f, 0.75f, 0.28125f, 0.0f}},
                      AxisCase{"B-spline", 0.0f, {1.0f / 6, 2.0f / 3, 1.0f / 6, 0.0f}},
                      AxisCase{"Catmull-Rom", 0.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
                      AxisCase{"triangular", 0.5f, {0.25f, 0.75f, 0.75f, 0.25f}},
                      AxisCase{"bell", 0.5f, {0.0703125f, 0.609375f, 0.609375f, 0.0703125f}},
                      AxisCase{"B-spline", 0.5f, {1.0f / 48, 23.0f / 48, 23.0f / 48, 1.0f / 48}},
                      AxisCase{"Catmull-Rom", 0.5f, {-0.0625f, 0.5625f, 0.5625f, -0.0625f}}));

TEST(BellWeight, PiecesMeetAtTheirJoins) {
    // q = +-0.5 (x = +-2/3) joins the middle piece with the outer ones at 0.5; q = +-1.5 (x = +-2)
    // is where the outer pieces reach 0.
    for (const float sign : {-1.0f, 1.0f}) {
        float x = 0.0f;
        // ASSERT, since the checks below mean nothing unless x lands on the join exactly. A nearby
        // float would test one of the pieces but not the comparison that chooses between them.
        ASSERT_TRUE(FindBellArgument(sign * 2.0f / 3.0f, sign * 0.5f, x));
        EXPECT_FLOAT_EQ(0.5f, BellWeight(x)) << "join at q = " << sign * 0.5f;
        // One float towards 0 lies in the middle piece and one away from it in the outer piece, so
        // both must come close to 0.5.
        EXPECT_NEAR(0.5f, BellWeight(std::nextafter(x, 0.0f)), 1e-6f);
        EXPECT_NEAR(0.5f, BellWeight(std::nextafter(x, sign * 3.0f)), 1e-6f);
        EXPECT_FLOAT_EQ(0.5f, CurveWeight(kBiCubicBell, x));

        EXPECT_EQ(0.0f, BellWeight(sign * 2.0f));
        // One float inside 2 is about 1.2e-7 away, and the outer piece falls off with the square
        // of that distance, hence the tiny tolerance.
        EXPECT_NEAR(0.0f, BellWeight(std::nextafter(sign * 2.0f, 0.0f)), 1e-12f);
    }
}

// At a = 2/3 the weights are 0.03125, 0.5, 0.6875 and 0.125, together 1.34375. If neither piece
// claimed the join, the 0.5 would vanish and the sum would drop to 0.84375, well under the lower
// bound.
TEST(BellWeight, AxisSumStaysInItsBandWhereAWeightFallsOnAJoin) {
    // Column nX takes q = -0.5 at a = 2/3, column nX + 1 takes q = +0.5 at a = 1/3.
    float x = 0.0f;
    ASSERT_TRUE(FindBellArgument(-2.0f / 3.0f, -0.5f, x));
    const float aOnJoin = -x;
    EXPECT_GE(AxisSum(BellWeight, aOnJoin), 1.3125f - 1e-6f);
    ASSERT_TRUE(FindBellArgument(2.0f / 3.0f, 0.5f, x));
    // Column 1 computes 1 - (1 - x). Both subtractions are exact for x near 2/3, so it gets x
    // itself back and truly hits the join.
    EXPECT_GE(AxisSum(BellWeight, 1.0f - x), 1.3125f - 1e-6f);
}

TEST(KernelWeights, AxisSumsOverASweepOfOffsets) {
    float bellMin = 10.0f;
    float bellMax = -10.0f;
    float previousBell = AxisSum(BellWeight, 0.0f);
    for (int step = 0; step < 4096; ++step) {
        // Dividing by a power of two keeps each offset exact, so the errors seen come from the
        // kernels and not from the sweep.
        const float a = step / 4096.0f;
        EXPECT_NEAR(2.0f, AxisSum(TriangularWeight, a), 1e-6f) << "a=" << a;
        EXPECT_NEAR(1.0f, AxisSum(BSplineWeight, a), 1e-6f) << "a=" << a;
        EXPECT_NEAR(1.0f, AxisSum(CatmullRomWeight, a), 4e-6f) << "a=" << a;
        const float bell = AxisSum(BellWeight, a);
        bellMin = std::min(bellMin, bell);
        bellMax = std::max(bellMax, bell);
        // Continuous: no drop where a weight crosses a join.
        EXPECT_NEAR(previousBell, bell, 1e-3f) << "a=" << a;
        previousBell = bell;
    }
    // The least sum is at a = 0, 0.28125 + 0.75 + 0.28125; the greatest is at a = 0.5, 2 *
    // (0.609375 + 0.0703125). The sweep visits both, at steps 0 and 2048.
    EXPECT_NEAR(1.3125f, bellMin, 1e-6f);
    EXPECT_NEAR(1.359375f, bellMax, 1e-6f);
}

// At 1 the inner piece gives (3 - 6 + 4) / 6 and the outer one (2 - 1)^3 / 6, both 1/6, so either
// may own the join.
TEST(BSplineWeight, IsZeroAtTheEndsAndMeetsAtOne) {
    EXPECT_EQ(0.0f, BSplineWeight(2.0f));
    EXPECT_EQ(0.0f, BSplineWeight(-2.0f));
    EXPECT_NEAR(1.0f / 6, BSplineWeight(1.0f), 1e-7f);
    EXPECT_NEAR(1.0f / 6, BSplineWeight(std::nextafter(1.0f, 2.0f)), 1e-6f);
    EXPECT_EQ(0.0f, CurveWeight(kBiCubicBSpline, 2.0f));
    EXPECT_EQ(0.0f, CurveWeight(kBiCubicBSpline, -2.0f));
    EXPECT_NEAR(1.0f / 6, CurveWeight(kBiCubicBSpline, 1.0f), 1e-7f);
}

TEST(CatmullRomWeight, NegativeLobeReachesMinusTwoTwentySevenths) {
    float least = 1.0f;
    float where = 0.0f;
    // Both ends are included, and step 10000 falls on 4/3, where the outer cubic has its minimum.
    for (int step = 0; step <= 30000; ++step) {
        const float x = 1.0f + step / 30000.0f;
        if (CatmullRomWeight(x) < least) {
            least = CatmullRomWeight(x);
            where = x;
        }
        // Never positive beyond rounding of the cubic near x = 2.
        EXPECT_LE(CatmullRomWeight(x), 2e-6f) << "x=" << x;
    }
    EXPECT_NEAR(-2.0f / 27, least, 1e-6f);
    // Looser than the step of 1/30000 because the curve is flat at its minimum: rounding of about
    // 1e-7 in the weight can move the lowest sample by several 1e-4.
    EXPECT_NEAR(4.0f / 3, where, 1e-3f);
    EXPECT_NEAR(-2.0f / 27, CatmullRomWeight(-4.0f / 3), 1e-6f);
    EXPECT_EQ(0.0f, CatmullRomWeight(1.0f));
    EXPECT_EQ(0.0f, CatmullRomWeight(2.0f));
}

TEST(KernelWeights, CurveAgreesWithTheShaderKernelsAcrossTheirRange) {
    for (const NamedKernel& kernel : kKernels) {
        // Single precision loses a few units in the last place in the outer cubic pieces.
        for (int step = -4000; step <= 4000; ++step) {
            const float x = step / 2000.0f;
            EXPECT_NEAR(kernel.weight(x), CurveWeight(kernel.method, x), 4e-6f)
                << kernel.name << " x=" << x;
            // Exact, unlike the check above: the lookup by method has to return the very value of
            // the direct function, with no rounding of its own.
            EXPECT_EQ(kernel.weight(x), ShaderKernelWeight(kernel.method, x));
            // Even functions: the row weight k(-(n - b)) equals k(n - b).
            EXPECT_EQ(kernel.weight(x), kernel.weight(-x)) << kernel.name << " x=" << x;
        }
    }
}

TEST(CurveWeight, IsZeroOutsideTheKernelsAndForOtherMethods) {
    for (const float x : {2.0f, 2.5f, -2.0f, -3.0f, 100.0f}) {
        for (const NamedKernel& kernel : kKernels) {
            EXPECT_EQ(0.0f, CurveWeight(kernel.method, x)) << kernel.name << " x=" << x;
        }
    }
    // Tested at x = 0, where the four kernels have their peaks, so a zero here can come only from
    // the method and not from the distance.
    for (const int method : std::initializer_list<int>{-1, kNearest, kLinear, kBiLinear, 7}) {
        EXPECT_EQ(0.0f, CurveWeight(method, 0.0f)) << "method " << method;
        EXPECT_EQ(0.0f, ShaderKernelWeight(method, 0.0f)) << "method " << method;
    }
    // These keep the zero checks honest, since a function that returned 0 for everything would
    // pass the loops above.
    EXPECT_EQ(1.0f, CurveWeight(kBiCubicTriangular, 0.0f));
    EXPECT_EQ(0.75f, CurveWeight(kBiCubicBell, 0.0f));
    EXPECT_EQ(1.0f, CurveWeight(kBiCubicCatmullRom, 0.0f));
}

}  // namespace
