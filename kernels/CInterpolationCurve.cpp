#include "CInterpolationCurve.h"

#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>

#include "CFrequencyResponsePlot.h"
#include "CResponseMapPlot.h"
#include "KernelWeights.h"

using plotpainting::Box;

namespace {

// Below this and above the next the weights leave the rows of the fixed scale (row 0 for 1,
// row 100 for 0, the labels from row 108).
constexpr double kLowestAtFixedScale = -0.08;
constexpr double kHighestAtFixedScale = 1.01;
// The rows a scaled curve spans, from its highest weight to its lowest.
constexpr double kScaledRows = 107.5;

// The plotted x of each column: from -r in steps of 2r / width, in single precision, while
// below r.
template <typename Visit>
void ForEachColumn(double halfWidth, int width, Visit visit) {
    const float step = static_cast<float>(2.0 * halfWidth) / static_cast<float>(width);
    const float end = static_cast<float>(halfWidth);
    float x = -end;
    int column = 0;
    do {
        visit(column, x);
        x = x + step;
        ++column;
    } while (x < end);
}

double HalfWidth(const kernels::KernelDescription& kernel) {
    return std::max(2.0, kernel.support);
}

float WeightAt(const kernels::KernelDescription& kernel, float x) {
    return kernel.weight ? static_cast<float>(kernel.weight(static_cast<double>(x))) : 0.0f;
}

}  // namespace

CInterpolationCurve::CInterpolationCurve() {
    SetCurveType(kernels::kLinear);
}

void CInterpolationCurve::SetCurveType(int type) {
    const kernels::KernelDescription* kernel = kernels::FindMethodKernelDescription(type);
    m_Kernel =
        kernel != nullptr ? std::optional<kernels::KernelDescription>(*kernel) : std::nullopt;
    m_nType = type;
}

void CInterpolationCurve::SetKernel(std::optional<kernels::KernelDescription> kernel) {
    m_Kernel = std::move(kernel);
    m_nType = -1;
}

void CInterpolationCurve::TogglePlot() {
    m_Plot = m_Plot == Plot::Weights    ? Plot::Response
             : m_Plot == Plot::Response ? Plot::Map
                                        : Plot::Weights;
}

float CInterpolationCurve::GetWeight(float x) const {
    return m_Kernel ? WeightAt(*m_Kernel, x) : 0.0f;
}

CInterpolationCurve::Scale CInterpolationCurve::ScaleOf(const kernels::KernelDescription& kernel,
                                                        int width) {
    Scale scale;
    scale.halfWidth = HalfWidth(kernel);
    if (width <= 0) {
        return scale;
    }
    double lowest = 0.0;
    double highest = 1.0;
    ForEachColumn(scale.halfWidth, width, [&](int, float x) {
        const double weight = WeightAt(kernel, x);
        lowest = std::min(lowest, weight);
        highest = std::max(highest, weight);
    });
    if (lowest > kLowestAtFixedScale && highest < kHighestAtFixedScale) {
        return scale;
    }
    scale.rowsPerUnit = kScaledRows / (highest - lowest);
    // The highest weight then lands within a row above row 0 and is truncated onto it.
    scale.zeroRow = static_cast<int>(std::floor(scale.rowsPerUnit * highest));
    return scale;
}

std::vector<QPoint> CInterpolationCurve::CurvePoints(int width) const {
    return m_Kernel ? CurvePoints(*m_Kernel, width) : std::vector<QPoint>{};
}

std::vector<QPoint> CInterpolationCurve::CurvePoints(const kernels::KernelDescription& kernel,
                                                     int width) {
    std::vector<QPoint> points;
    if (width <= 0) {
        return points;
    }
    const Scale scale = ScaleOf(kernel, width);
    points.emplace_back(0, scale.zeroRow);
    ForEachColumn(scale.halfWidth, width, [&](int column, float x) {
        const float weight = WeightAt(kernel, x);
        // Exact from the single-precision weight, truncated toward zero, never rounded.
        const double row = scale.zeroRow - scale.rowsPerUnit * static_cast<double>(weight);
        points.emplace_back(column, static_cast<int>(row));
    });
    return points;
}

QString CInterpolationCurve::Caption(int type) {
    const kernels::KernelDescription* kernel = kernels::FindMethodKernelDescription(type);
    return kernel != nullptr ? QString::fromStdString(kernel->caption) : QString();
}

std::vector<CInterpolationCurve::Label> CInterpolationCurve::Labels(int type, int width) {
    const kernels::KernelDescription* kernel = kernels::FindMethodKernelDescription(type);
    return kernel != nullptr ? Labels(*kernel, width) : std::vector<Label>{};
}

std::vector<CInterpolationCurve::Label> CInterpolationCurve::Labels(
    const kernels::KernelDescription& kernel, int width) {
    const Scale scale = ScaleOf(kernel, width);
    const int centre = width / 2;
    // The x values sit below every curve rather than on the zero row, which the tails of most
    // kernels and Catmull-Rom's lobes cover.
    const int below = kBelowCurvesRow;
    // The label of weight 1 leaves the top row near the centre, where the box, the tents and
    // the triangular kernel peak, for the left edge at the row of weight 1 (the top row unless
    // the kernel reaches higher). The caption takes the top right corner, right of the box's
    // edge at x = 0.5 (columns 5/8 of the width and the next) and above the triangular
    // kernel's slope.
    const int one = std::max(0, static_cast<int>(scale.zeroRow - scale.rowsPerUnit));
    const int captionLeft = (5 * width + 7) / 8 + 2;
    const QString end = QString::number(scale.halfWidth, 'f', 1);
    Label caption{Box(captionLeft, 0, width - 1, 14), QString::fromStdString(kernel.caption), true,
                  true};
    // A long name ("robidoux-sharp", "cubic:0.3:0.3") takes a second line, which stays above
    // every kernel's curve in these columns.
    plotpainting::FitCaption(caption, kCaptionLowestBottom);
    return {
        {Box(0, below, 30, kPlotHeight), QStringLiteral("-") + end},
        {Box(width - 30, below, width, kPlotHeight), QStringLiteral("+") + end},
        {Box(centre + 10, below, centre + 40, kPlotHeight), QStringLiteral("0.0")},
        {Box(0, one, 30, one + 20), QStringLiteral("1.0")},
        caption,
    };
}

void CInterpolationCurve::Draw(QPainter& painter, int width, bool withCaption) const {
    if (m_Kernel && m_Plot == Plot::Response) {
        CFrequencyResponsePlot::Draw(painter, *m_Kernel, width);
        return;
    }
    if (m_Kernel && m_Plot == Plot::Map) {
        CResponseMapPlot::Draw(painter, *m_Kernel, width);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);
    if (!m_Kernel) {
        painter.restore();
        return;
    }

    // Axes, each leaving out its end pixel: the zero line and the line x = 0.
    const Scale scale = ScaleOf(*m_Kernel, width);
    const int centre = width / 2;
    plotpainting::UseAxisPen(painter);
    if (width > 1) {
        painter.drawLine(QPoint(0, scale.zeroRow), QPoint(width - 1, scale.zeroRow));
    }
    painter.drawLine(QPoint(centre, 0), QPoint(centre, kPlotHeight - 1));

    plotpainting::DrawPolyline(painter, CurvePoints(*m_Kernel, width), plotpainting::kCurveColour);
    std::vector<Label> labels = Labels(*m_Kernel, width);
    if (!withCaption) {
        labels.pop_back();  // the caption is the last label
    }
    plotpainting::DrawLabels(painter, labels);
    painter.restore();
}
