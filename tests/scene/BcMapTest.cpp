#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "CBcMap.h"
#include "CTapKernel.h"
#include "KernelFamily.h"
#include "StepResponse.h"

namespace {

double DirectOvershoot(double b, double c) {
    const CTapKernel kernel(MethodChoice::Family(kernels::KernelFamily::Cubic(b, c)));
    return 100.0 * StepResponse::Measure(StepResponse::Enlarged(kernel)).overshoot;
}

TEST(BcMap, TheGridHoldsEachCubicsOvershootAndRise) {
    const CBcMap& map = CBcMap::Shared();
    const int last = CBcMap::kSteps - 1;
    // Catmull-Rom, the B-spline, hermite on grid points.
    EXPECT_NEAR(7.407, map.OvershootAt(0, last / 2), 0.001);
    EXPECT_EQ(0.0, map.OvershootAt(last, 0));
    EXPECT_EQ(0.0, map.OvershootAt(0, 0));
    const CTapKernel hermite(MethodChoice::Family(kernels::KernelFamily::Cubic(0.0, 0.0)));
    EXPECT_EQ(StepResponse::Measure(StepResponse::Enlarged(hermite)).rise, map.RiseAt(0, 0));
    // Between them, within what bilinear blending of a smooth surface gives.
    for (const auto& [b, c] :
         {std::pair{1.0 / 3, 1.0 / 3}, std::pair{0.3782, 0.3109}, std::pair{0.77, 0.91}}) {
        EXPECT_NEAR(DirectOvershoot(b, c), map.Overshoot(b, c), 0.05) << b << "," << c;
    }
    EXPECT_NEAR(3.628, map.Overshoot(1.0 / 3, 1.0 / 3), 0.05);
    const QPointF mitchell = CBcMap::BcAt(CBcMap::PointOf(0.3, 0.7));
    EXPECT_NEAR(0.3, mitchell.x(), 1e-12);
    EXPECT_NEAR(0.7, mitchell.y(), 1e-12);
}

// Up the column at B = 1/4 the black contour pixels lie where the overshoot passes 1, 5 and
// 10 %, once each; the cubic presets are dots on the map.
TEST(BcMap, ContoursLieWhereTheOvershootPassesTheirLevels) {
    const CBcMap& map = CBcMap::Shared();
    const QImage image = map.Render();
    ASSERT_EQ(QSize(CBcMap::kWidth, CBcMap::kHeight), image.size());
    const int x = CBcMap::kLeft + CBcMap::kSide / 4;
    int runs = 0;
    bool inRun = false;
    // Inside the square's frame.
    for (int y = CBcMap::kTop + 1; y < CBcMap::kTop + CBcMap::kSide - 1; ++y) {
        const bool black = image.pixel(x, y) == qRgb(0, 0, 0);
        if (black && !inRun) {
            ++runs;
            const QPointF bc = CBcMap::BcAt(QPointF(x + 0.5, y + 0.5));
            const double overshoot = DirectOvershoot(bc.x(), bc.y());
            double nearest = 100.0;
            for (const double level : CBcMap::kOvershootLevels) {
                nearest = std::min(nearest, std::fabs(overshoot - level));
            }
            // A pixel is 1/400 of C, where the overshoot moves by about 0.04 %.
            EXPECT_LT(nearest, 0.1) << "at C " << bc.y();
        }
        inRun = black;
    }
    EXPECT_EQ(3, runs);
    for (const auto& [b, c] : {std::pair{0.0, 0.5}, std::pair{1.0, 0.0}, std::pair{0.0, 0.0}}) {
        const QPoint dot = CBcMap::PointOf(b, c).toPoint();
        EXPECT_EQ(qRgb(255, 255, 255),
                  image.pixel(std::min(dot.x(), CBcMap::kLeft + CBcMap::kSide - 2),
                              std::max(dot.y(), CBcMap::kTop + 1)))
            << b << "," << c;
    }
    QImage crossed = image;
    CBcMap::DrawCross(crossed, 0.5, 0.5);
    EXPECT_NE(image, crossed);
    EXPECT_EQ(qRgb(255, 255, 255), crossed.pixel(CBcMap::PointOf(0.5, 0.5).toPoint()));
}

}  // namespace
