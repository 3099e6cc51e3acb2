#include "CInterpolationCurve.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "KernelWeights.h"

namespace {

const QColor kAxisColour(0, 0, 255);
const QColor kLabelColour(0, 0, 255);
const QColor kCurveColour(0, 0, 0);
constexpr double kLabelCellHeight = 12.0;
// Small enough that the longest caption fits right of the box kernel's edge.
constexpr double kCaptionCellHeight = 10.0;

// round(numerator / denominator) for denominator > 0, halves rounded up.
int RoundedQuotient(int numerator, int denominator) {
    const int twice = 2 * numerator + denominator;
    const int quotient = twice / (2 * denominator);
    return (twice % (2 * denominator) != 0 && twice < 0) ? quotient - 1 : quotient;
}

// A one-pixel line from `from` towards `to` that leaves out the end pixel, the way the curve's
// line segments join: each end pixel is the next segment's start.
void DrawLineWithoutEnd(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k < steps; ++k) {
        const int x = from.x() + RoundedQuotient(k * dx, steps);
        const int y = from.y() + RoundedQuotient(k * dy, steps);
        painter.fillRect(QRect(x, y, 1, 1), colour);
    }
}

// Arial (or a metric-compatible stand-in) with the given cell height: ascent plus descent,
// whereas a Qt pixel size is the em height.
QFont LabelFont(const QPaintDevice* device, double cellHeight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(static_cast<int>(cellHeight));
    const QFontMetricsF metrics(font, device);
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    if (metrics.height() > 0.0 && dpi > 0) {
        const double emPixels = cellHeight * cellHeight / metrics.height();
        font.setPointSizeF(emPixels * 72.0 / dpi);
    }
    return font;
}

// A box given as left, top, right, bottom (right and bottom exclusive).
QRect Box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

float CInterpolationCurve::GetWeight(float x) const {
    return kernels::MethodCurveWeight(m_nType, x);
}

std::vector<QPoint> CInterpolationCurve::CurvePoints(int width) const {
    std::vector<QPoint> points;
    if (kernels::FindMethodKernel(m_nType) == nullptr || width <= 0) {
        return points;
    }
    points.emplace_back(0, kZeroRow);
    const float step = 4.0f / static_cast<float>(width);
    float x = -2.0f;
    int column = 0;
    do {
        const float weight = GetWeight(x);
        // Exact from the single-precision weight, truncated toward zero, never rounded.
        const double row = kZeroRow - 100.0 * static_cast<double>(weight);
        points.emplace_back(column, static_cast<int>(row));
        x = x + step;
        ++column;
    } while (x < 2.0f);
    return points;
}

QString CInterpolationCurve::Caption(int type) {
    const kernels::MethodKernel* kernel = kernels::FindMethodKernel(type);
    if (kernel == nullptr) {
        return {};
    }
    const QString name = QString::fromLatin1(kernel->name);
    if (type == kernels::kNearest) {
        return name + QStringLiteral(" (nearest)");
    }
    if (type == kernels::kLinear || type == kernels::kBiLinear) {
        return name + QStringLiteral(" (linear)");
    }
    return name;
}

std::vector<CInterpolationCurve::Label> CInterpolationCurve::Labels(int type, int width) {
    if (kernels::FindMethodKernel(type) == nullptr) {
        return {};
    }
    const int centre = width / 2;
    // The x values sit below every curve rather than on the zero row, which the tails of most
    // kernels and Catmull-Rom's lobes cover.
    const int below = kBelowCurvesRow;
    // The label of weight 1 leaves the top row near the centre, where the box, the tents and
    // the triangular kernel peak, for the top left corner. The caption takes the top right
    // corner, right of the box's edge at x = 0.5 (columns 5/8 of the width and the next) and
    // above the triangular kernel's slope.
    const int captionLeft = (5 * width + 7) / 8 + 2;
    return {
        {Box(0, below, 30, kPlotHeight), QStringLiteral("-2.0")},
        {Box(width - 30, below, width, kPlotHeight), QStringLiteral("+2.0")},
        {Box(centre + 10, below, centre + 40, kPlotHeight), QStringLiteral("0.0")},
        {Box(0, 0, 30, 20), QStringLiteral("1.0")},
        {Box(captionLeft, 0, width - 1, 14), Caption(type), true, true},
    };
}

void CInterpolationCurve::Draw(QPainter& painter, int width) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);
    if (kernels::FindMethodKernel(m_nType) == nullptr) {
        painter.restore();
        return;
    }

    // Axes, each leaving out its end pixel: the zero line and the line x = 0.
    const int centre = width / 2;
    QPen axisPen(kAxisColour, 1, Qt::DotLine);
    axisPen.setCosmetic(true);
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
    if (width > 1) {
        painter.drawLine(QPoint(0, kZeroRow), QPoint(width - 1, kZeroRow));
    }
    painter.drawLine(QPoint(centre, 0), QPoint(centre, kPlotHeight - 1));

    const std::vector<QPoint> points = CurvePoints(width);
    for (std::size_t k = 1; k < points.size(); ++k) {
        DrawLineWithoutEnd(painter, points[k - 1], points[k], kCurveColour);
    }

    const QFont labelFont = LabelFont(painter.device(), kLabelCellHeight);
    const QFont captionFont = LabelFont(painter.device(), kCaptionCellHeight);
    painter.setPen(kLabelColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const Label& label : Labels(m_nType, width)) {
        painter.save();
        painter.setFont(label.caption ? captionFont : labelFont);
        painter.setClipRect(label.box);
        painter.drawText(label.box,
                         (label.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                         label.text);
        painter.restore();
    }
    painter.restore();
}
