#include <gtest/gtest.h>

#include <cmath>

#include "SrgbCurve.h"

namespace {

using kernels::LinearToSrgb;
using kernels::SrgbToLinear;

// The curve's own landmarks, both directions, and every 8-bit level back to itself.
TEST(SrgbCurveTest, MeetsTheStandardsLandmarksAndEveryLevelComesBack) {
    EXPECT_DOUBLE_EQ(0.0, SrgbToLinear(0.0));
    EXPECT_NEAR(1.0, SrgbToLinear(1.0), 1e-12);
    EXPECT_NEAR(0.21404114, SrgbToLinear(0.5), 1e-8);
    EXPECT_NEAR(0.04045 / 12.92, SrgbToLinear(0.04045), 1e-12);
    EXPECT_NEAR(0.5, LinearToSrgb(0.21404114), 1e-7);
    EXPECT_NEAR(1.0, LinearToSrgb(1.0), 1e-12);
    for (int level = 0; level <= 255; ++level) {
        const double back = LinearToSrgb(SrgbToLinear(level / 255.0)) * 255.0;
        EXPECT_NEAR(level, back, 1e-9) << level;
    }
}

// The pieces meet where they change over, and past 0 and 1 the curve goes on rising, so that an
// over- or undershoot stays one after encoding.
TEST(SrgbCurveTest, IsContinuousAndRisesPastTheRange) {
    EXPECT_NEAR(SrgbToLinear(0.04045 - 1e-9), SrgbToLinear(0.04045 + 1e-9), 1e-8);
    EXPECT_NEAR(LinearToSrgb(0.0031308 - 1e-9), LinearToSrgb(0.0031308 + 1e-9), 1e-6);
    double previous = LinearToSrgb(-0.2);
    for (double x = -0.19; x <= 1.3; x += 0.01) {
        const double y = LinearToSrgb(x);
        EXPECT_GT(y, previous) << x;
        previous = y;
    }
    EXPECT_LT(LinearToSrgb(-0.01), 0.0);
    EXPECT_GT(LinearToSrgb(1.01), 1.0);
}

}  // namespace
