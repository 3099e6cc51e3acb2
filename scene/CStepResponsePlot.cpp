/*
 * Turns a kernel into a plot of its step response. Draw takes the curve from Points and the texts
 * from Labels, both of which get their samples from StepResponse through a CTapKernel. HalfWidth
 * fixes the horizontal range for the curve and for the end labels alike, and RowOf the vertical
 * scale, so curve, dotted lines and labels agree as long as they share these two and the row
 * constants. No state is kept between calls.
 */
#include "CStepResponsePlot.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "CTapKernel.h"
#include "StepResponse.h"

using plotpainting::Box;

// A support of 1 gives 2.5, so x runs from -2 to 3; a support of 3 gives 3.5 and x runs from -3 to
// 4. The extra 0.5 puts both ends on whole texels, as the range is centred on 0.5.
double CStepResponsePlot::HalfWidth(const kernels::KernelDescription& kernel) {
    return std::max(2.5, std::ceil(kernel.support) + 0.5);
}

// Rows count downwards, so a larger value gets a smaller row: 0 lands on 100, 0.5 on 62.5, rounded
// to 63, and 1 on 25. A value of 1.4 would be row -5 and is held at 0, one of -0.4 would be row
// 130 and is held at 129.
int CStepResponsePlot::RowOf(double value) {
    const double row = kZeroRow - (kZeroRow - kOneRow) * value;
    return static_cast<int>(std::lround(std::clamp(row, 0.0, kPlotHeight - 1.0)));
}

std::vector<QPoint> CStepResponsePlot::Points(const kernels::KernelDescription& kernel, int width) {
    std::vector<QPoint> points;
    // The column spacing below divides by width - 1, so a plot of one column or less has no
    // points.
    if (width <= 1) {
        return points;
    }
    const CTapKernel taps(kernel);
    const std::vector<StepResponse::Sample> samples =
        StepResponse::Enlarged(taps, static_cast<int>(std::ceil(HalfWidth(kernel))) + 1);
    const double half = HalfWidth(kernel);
    // Each column shows the enlarged pixel nearest to its x; the samples are 1/64 texel apart.
    std::size_t next = 0;
    for (int column = 0; column < width; ++column) {
        const double x = 0.5 - half + 2.0 * half * column / (width - 1);
        // `next` moves forward only, which works because x grows with the column and relies on
        // samples sorted by x. On a tie the later sample wins.
        while (next + 1 < samples.size() &&
               std::fabs(samples[next + 1].x - x) <= std::fabs(samples[next].x - x)) {
            ++next;
        }
        points.emplace_back(column, RowOf(samples[next].value));
    }
    return points;
}

std::vector<plotpainting::Label> CStepResponsePlot::Labels(const kernels::KernelDescription& kernel,
                                                           int width) {
    // Measured on the default range of Enlarged, not on the plotted one, so the figure does not
    // depend on the plot's width.
    const StepResponse::Edge edge =
        StepResponse::Measure(StepResponse::Enlarged(CTapKernel(kernel)));
    const int below = kBelowCurvesRow;
    const double half = HalfWidth(kernel);
    plotpainting::Label caption{Box(32, 0, width - 1, 12),
                                QStringLiteral("step ") + QString::fromStdString(kernel.caption),
                                true, true};
    // Must come before the return, which copies the caption into the list.
    plotpainting::FitCaption(caption, 12);
    // Left of the step the curve stays near row 100, well below this box.
    plotpainting::Label overshoot{
        Box(2, kOneRow + 4, width / 2 + 20, kOneRow + 16),
        QStringLiteral("overshoot %1 %").arg(100.0 * edge.overshoot, 0, 'f', 2)};
    overshoot.caption = true;
    overshoot.colour = kOvershootColour;
    return {
        {Box(0, below, 30, kPlotHeight), QString::number(0.5 - half)},
        {Box(width - 30, below, width, kPlotHeight),
         QStringLiteral("+") + QString::number(0.5 + half), true},
        {Box(0, kOneRow - 15, 30, kOneRow - 1), QStringLiteral("1.0")},
        caption,
        overshoot,
    };
}

void CStepResponsePlot::Draw(QPainter& painter, const kernels::KernelDescription& kernel,
                             int width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);
    plotpainting::UseAxisPen(painter);
    if (width > 1) {
        painter.drawLine(QPoint(0, kZeroRow), QPoint(width - 1, kZeroRow));
        painter.drawLine(QPoint(0, kOneRow), QPoint(width - 1, kOneRow));
    }
    const std::vector<QPoint> points = Points(kernel, width);
    plotpainting::DrawPolyline(painter, points, plotpainting::kCurveColour);
    // Colours the last column's pixel itself, so that the curve reaches the right edge however the
    // polyline ends. Points is empty for a width of 1 or less, where back() would be invalid.
    if (!points.empty()) {
        painter.fillRect(QRect(points.back(), QSize(1, 1)), plotpainting::kCurveColour);
    }
    plotpainting::DrawLabels(painter, Labels(kernel, width));
    painter.restore();
}
