/*
 * Checks the step response curve twice: as the list of points worked out for a kernel, and as the
 * pixels and labels made from it. Each test looks up a kernel description and hands it with a
 * width in pixels to the static functions of CStepResponsePlot. Expected rows come from RowOf or
 * the row constants, so the checks hold no pixel rows of their own.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "CStepResponsePlot.h"
#include "KernelDescription.h"
#include "KernelWeights.h"

namespace {

using kernels::FindMethodKernelDescription;

TEST(StepResponsePlot, TheStepRunsFromZeroToOneAcrossTheMiddle) {
    const int width = 165;
    const kernels::KernelDescription& tent = *FindMethodKernelDescription(kernels::kLinear);
    // -2 to 3 texels: the tent's ramp from texel 0 to texel 1 spans the middle fifth.
    EXPECT_EQ(2.5, CStepResponsePlot::HalfWidth(tent));
    const std::vector<QPoint> points = CStepResponsePlot::Points(tent, width);
    ASSERT_EQ(static_cast<std::size_t>(width), points.size());
    EXPECT_EQ(CStepResponsePlot::kZeroRow, points.front().y());
    EXPECT_EQ(CStepResponsePlot::kOneRow, points.back().y());
    // The middle column lies between two enlarged pixels, 1/128 texel either side of 0.5.
    EXPECT_NEAR(CStepResponsePlot::RowOf(0.5), points[width / 2].y(), 1);
    // Five texels over 165 columns make 33 columns a texel, so the ramp fills columns 66 to 98.
    // Columns 64 and 100 lie just outside it and must already be flat.
    EXPECT_EQ(CStepResponsePlot::kZeroRow, points[64].y());
    EXPECT_EQ(CStepResponsePlot::kOneRow, points[100].y());

    // Catmull-Rom rises 7.4 % above 1 and dips as far below 0.
    const std::vector<QPoint> ringing =
        CStepResponsePlot::Points(*FindMethodKernelDescription(kernels::kBiCubicCatmullRom), width);
    // Rows count downwards, so the smallest y is the peak of the curve: the first iterator is the
    // overshoot, the second the dip.
    const auto [high, low] = std::minmax_element(ringing.begin(), ringing.end(),
                                                 [](QPoint a, QPoint b) { return a.y() < b.y(); });
    EXPECT_EQ(CStepResponsePlot::RowOf(1.0741), high->y());
    EXPECT_EQ(CStepResponsePlot::RowOf(-0.0741), low->y());
}

TEST(StepResponsePlot, DrawsTheCurveAndNamesTheOvershoot) {
    const kernels::KernelDescription& kernel =
        *FindMethodKernelDescription(kernels::kBiCubicCatmullRom);
    QImage image(165, CStepResponsePlot::kPlotHeight, QImage::Format_RGB32);
    // On a red ground, a black pixel can only have come from Draw.
    image.fill(Qt::red);
    QPainter painter(&image);
    CStepResponsePlot::Draw(painter, kernel, image.width());
    painter.end();
    for (const QPoint& point : CStepResponsePlot::Points(kernel, image.width())) {
        EXPECT_EQ(qRgb(0, 0, 0), image.pixel(point)) << point.x() << "," << point.y();
    }
    const std::vector<plotpainting::Label> labels = CStepResponsePlot::Labels(kernel, 165);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const plotpainting::Label& label) {
        return label.text == QStringLiteral("overshoot 7.41 %");
    }));
}

}  // namespace
