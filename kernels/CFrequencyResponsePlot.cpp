/*
 * Turns a kernel's response into pixel positions and paints them as a small plot. Each column is
 * mapped to a frequency, the response there is taken from CPlaneResponse, and its magnitude is
 * mapped to a row. Nothing is kept between calls: the points and labels are worked out anew from
 * the kernel and the width, and Draw layers them from the back to the front.
 */
#include "CFrequencyResponsePlot.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "CPlaneResponse.h"

using plotpainting::Box;

// In a plot 257 wide, column 128 is 0.5. A single column would divide by zero, so it stands for
// frequency 0.
double CFrequencyResponsePlot::FrequencyAt(int column, int width) {
    return width > 1 ? static_cast<double>(column) / (width - 1) : 0.0;
}

int CFrequencyResponsePlot::NyquistColumn(int width) {
    // An even width has no column exactly at 0.5, and lround takes the right one of the two
    // nearest: 256 gives 127.5, hence 128.
    return static_cast<int>(std::lround(0.5 * (width - 1)));
}

int CFrequencyResponsePlot::RowOf(double magnitude) {
    // Rows grow downwards, 75 of them per unit: 0.5 gives 62.5, rounded to row 63. Anything above
    // 4/3 would leave the plot at the top and is held on row 0.
    const double row = kZeroRow - (kZeroRow - kOneRow) * magnitude;
    return static_cast<int>(std::lround(std::clamp(row, 0.0, kPlotHeight - 1.0)));
}

std::vector<QPoint> CFrequencyResponsePlot::Points(const kernels::KernelDescription& kernel,
                                                   int width) {
    std::vector<QPoint> points;
    if (width <= 0) {
        return points;
    }
    const CPlaneResponse response(kernel);
    points.reserve(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        // The magnitude folds negative lobes up above the zero row; a signed -0.2 would land on
        // row 115, among the frequency labels.
        points.emplace_back(column,
                            RowOf(std::fabs(response.AlongAxis(FrequencyAt(column, width)))));
    }
    return points;
}

std::vector<QPoint> CFrequencyResponsePlot::DiagonalPoints(const kernels::KernelDescription& kernel,
                                                           int width) {
    std::vector<QPoint> points;
    if (width <= 0 || kernel.polar) {
        return points;
    }
    const CPlaneResponse response(kernel);
    points.reserve(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        points.emplace_back(column,
                            RowOf(std::fabs(response.AlongDiagonal(FrequencyAt(column, width)))));
    }
    return points;
}

std::vector<plotpainting::Label> CFrequencyResponsePlot::Labels(
    const kernels::KernelDescription& kernel, int width) {
    const int nyquist = NyquistColumn(width);
    const int below = kBelowCurvesRow;
    plotpainting::Label marker{Box(nyquist + 3, kMarkerTop + 1, width - 1, kMarkerTop + 13),
                               QStringLiteral("Nyquist")};
    marker.caption = true;
    marker.colour = kMarkerColour;
    plotpainting::Label half{Box(nyquist - 15, below, nyquist + 16, kPlotHeight),
                             QStringLiteral("0.5")};
    half.centred = true;
    // The caption starts at column 32 because the "1.0" label at the left reaches column 30 and,
    // from row 10 on, shares rows with it.
    plotpainting::Label caption{
        Box(32, 0, width - 1, kMarkerTop),
        (kernel.polar ? QStringLiteral("|H(rho)| ") : QStringLiteral("|H(f)| ")) +
            QString::fromStdString(kernel.caption),
        true, true};
    // The marker's label lies just below: a long name is set smaller instead of on two lines.
    plotpainting::FitCaption(caption, kMarkerTop);
    // The list holds copies, so the caption has to be fitted before this point.
    return {
        {Box(0, below, 30, kPlotHeight), QStringLiteral("0.0")},
        half,
        {Box(width - 30, below, width, kPlotHeight), QStringLiteral("1.0"), true},
        // |H| = 1 is on row 25: the label ends a row above it, clear of the curve's start.
        {Box(0, kOneRow - 15, 30, kOneRow - 1), QStringLiteral("1.0")},
        marker,
        caption,
    };
}

void CFrequencyResponsePlot::Draw(QPainter& painter, const kernels::KernelDescription& kernel,
                                  int width) {
    painter.save();
    // Points are whole pixels, and smoothing would blur the one-pixel lines across their
    // neighbours.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);

    plotpainting::UseAxisPen(painter);
    if (width > 1) {
        painter.drawLine(QPoint(0, kZeroRow), QPoint(width - 1, kZeroRow));
    }
    // The diagonal beneath the marker and the axis's curve, which show wherever they meet it.
    plotpainting::DrawPolyline(painter, DiagonalPoints(kernel, width), kDiagonalColour);
    const int nyquist = NyquistColumn(width);
    // A rectangle made from two corner points includes both, so this is one column wide and covers
    // rows 14 to 107.
    painter.fillRect(QRect(QPoint(nyquist, kMarkerTop), QPoint(nyquist, kMarkerBottom)),
                     kMarkerColour);

    const std::vector<QPoint> points = Points(kernel, width);
    plotpainting::DrawPolyline(painter, points, plotpainting::kCurveColour);
    // The last point is filled by itself, so its pixel is set however the polyline treats its end,
    // and also when a width of 1 leaves a single point with no line to draw.
    if (!points.empty()) {
        painter.fillRect(QRect(points.back(), QSize(1, 1)), plotpainting::kCurveColour);
    }
    plotpainting::DrawLabels(painter, Labels(kernel, width));
    painter.restore();
}
