/*
 * Checks the one-dimensional weight curves behind the seven methods on the CPU alone, without a
 * picture or a GL context. Fixed points pin the jumps and corners of the box and the tent, and a
 * sweep of fractional positions checks that the weights of neighbouring texels add up to one. The
 * method table is then checked row by row, and each row's radius tells where its curve has to end.
 * The last test holds the bicubic methods to CurveWeight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kAllMethods[] = {kNearest,     kLinear,         kBiLinear,         kBiCubicTriangular,
                               kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom};

// The distance x is signed, because the box gives different weights at +0.5 and -0.5.
struct PointCase {
    float x;
    float box;
    float tent;
};

class BoxAndTentTest : public ::testing::TestWithParam<PointCase> {};

// The box is compared exactly, as it is either 0 or 1. The tent needs a few units of slack: 1 -
// 0.9f is about three units in the last place above 0.1f.
TEST_P(BoxAndTentTest, WeightAtPoint) {
    const PointCase& c = GetParam();
    EXPECT_EQ(c.box, BoxWeight(c.x)) << "box at x = " << c.x;
    EXPECT_FLOAT_EQ(c.tent, TentWeight(c.x)) << "tent at x = " << c.x;
    EXPECT_EQ(c.box, MethodCurveWeight(kNearest, c.x));
    EXPECT_EQ(TentWeight(c.x), MethodCurveWeight(kLinear, c.x));
    EXPECT_EQ(TentWeight(c.x), MethodCurveWeight(kBiLinear, c.x));
}

// The value 5.9604645e-8 is 2^-24, the gap between 1 and the float just below it, so the tent must
// not round to 0 there.
INSTANTIATE_TEST_SUITE_P(
    JumpsCornersAndTails, BoxAndTentTest,
    ::testing::Values(
        // The peak.
        PointCase{0.0f, 1.0f, 1.0f}, PointCase{0.25f, 1.0f, 0.75f}, PointCase{-0.25f, 1.0f, 0.75f},
        // The box's jump: the halfway sample takes the texel on the right, so 1 at +0.5 and 0 at
        // -0.5, and the weight flips within one unit in the last place on either side.
        PointCase{0.5f, 1.0f, 0.5f}, PointCase{std::nextafter(0.5f, 1.0f), 0.0f, 0.5f},
        PointCase{-0.5f, 0.0f, 0.5f}, PointCase{std::nextafter(-0.5f, 0.0f), 1.0f, 0.5f},
        // The tent's corners at +-1 and the tails.
        PointCase{1.0f, 0.0f, 0.0f}, PointCase{-1.0f, 0.0f, 0.0f},
        PointCase{std::nextafter(1.0f, 0.0f), 0.0f, 5.9604645e-8f},
        PointCase{std::nextafter(-1.0f, 0.0f), 0.0f, 5.9604645e-8f}, PointCase{-0.75f, 0.0f, 0.25f},
        PointCase{0.9f, 0.0f, 0.1f}, PointCase{2.0f, 0.0f, 0.0f}, PointCase{-3.0f, 0.0f, 0.0f}));

TEST(BoxAndTent, WeightsOfTheFourOffsetsAddUpToOne) {
    // Offsets m = -1 .. 2 for a = 0 .. 1, including a = 0.5 exactly, where the box must pick
    // one texel and only one.
    for (int step = 0; step < 4096; ++step) {
        // Division by 4096 is exact in binary, so step 2048 gives exactly 0.5 and m - a carries no
        // rounding into the box's comparison.
        const float a = step / 4096.0f;
        float box = 0.0f;
        float tent = 0.0f;
        int picked = 0;
        for (int m = -1; m <= 2; ++m) {
            box += BoxWeight(static_cast<float>(m) - a);
            tent += TentWeight(static_cast<float>(m) - a);
            // Adds up the offsets the box chose. At a = 0.5, m = 0 lies at -0.5 and weighs 0,
            // while m = 1 lies at +0.5 and weighs 1, so picked is 1. A sum of 0 could also mean no
            // choice, which the check of box rules out.
            picked += BoxWeight(static_cast<float>(m) - a) > 0.0f ? m : 0;
        }
        ASSERT_EQ(1.0f, box) << "a=" << a;
        ASSERT_NEAR(1.0f, tent, 1e-6f) << "a=" << a;
        // Texel floor(u) + m with u = floor(u) + a is the nearest filter's floor(u + 0.5).
        ASSERT_EQ(a < 0.5f ? 0 : 1, picked) << "a=" << a;
    }
}

TEST(MethodKernel, EveryMethodHasARowAndNothingElseHasOne) {
    struct Row {
        int method;
        const char* name;
        float radius;
    };
    // The names belong to curves, not methods, so kLinear and kBiLinear share "tent".
    const Row expected[] = {
        {kNearest, "box", 0.5f},
        {kLinear, "tent", 1.0f},
        {kBiLinear, "tent", 1.0f},
        {kBiCubicTriangular, "triangular", 2.0f},
        {kBiCubicBell, "bell", 2.0f},
        {kBiCubicBSpline, "B-spline", 2.0f},
        {kBiCubicCatmullRom, "Catmull-Rom", 2.0f},
    };
    for (const Row& row : expected) {
        const MethodKernel* kernel = FindMethodKernel(row.method);
        ASSERT_NE(nullptr, kernel) << "method " << row.method;
        EXPECT_EQ(row.method, kernel->method);
        EXPECT_EQ(std::string(row.name), kernel->name) << "method " << row.method;
        EXPECT_EQ(row.radius, kernel->radius) << "method " << row.method;
    }
    // Asked at x = 0, where the known curves are not zero, so a 0 can only mean that the method
    // was refused.
    for (const int method : {-1, 7, 1008}) {
        EXPECT_EQ(nullptr, FindMethodKernel(method)) << "method " << method;
        EXPECT_EQ(0.0f, MethodCurveWeight(method, 0.0f)) << "method " << method;
    }
}

TEST(MethodKernel, WeightsVanishOutsideTheRadiusAndNotJustInside) {
    for (const int method : kAllMethods) {
        const float radius = FindMethodKernel(method)->radius;
        for (int step = 1; step <= 400; ++step) {
            const float x = radius + step / 100.0f;
            EXPECT_EQ(0.0f, MethodCurveWeight(method, x)) << "method " << method << " x=" << x;
            EXPECT_EQ(0.0f, MethodCurveWeight(method, -x)) << "method " << method << " x=" << -x;
        }
        EXPECT_EQ(0.0f, MethodCurveWeight(method, -radius)) << "method " << method;
        EXPECT_EQ(method == kNearest ? 1.0f : 0.0f, MethodCurveWeight(method, radius))
            << "method " << method;
        // Compared with exactly 0, since a curve may be tiny so near its end; the tent leaves
        // about 0.01.
        const float inside = radius - 0.01f;
        EXPECT_NE(0.0f, MethodCurveWeight(method, inside)) << "method " << method;
        EXPECT_NE(0.0f, MethodCurveWeight(method, -inside)) << "method " << method;
    }
}

TEST(MethodKernel, BicubicMethodsPlotTheirCurveWeights) {
    for (const int method :
         {kBiCubicTriangular, kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom}) {
        // Runs half a unit past the radius of 2 on both sides, so the zero tails are compared too.
        for (int step = -2500; step <= 2500; ++step) {
            const float x = step / 1000.0f;
            ASSERT_EQ(CurveWeight(method, x), MethodCurveWeight(method, x))
                << "method " << method << " x=" << x;
        }
    }
}

}  // namespace
