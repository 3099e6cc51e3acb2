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

// Arial (or a metric-compatible stand-in) with a 12-pixel cell height: ascent plus descent,
// whereas a Qt pixel size is the em height.
QFont LabelFont(const QPaintDevice* device) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(static_cast<int>(kLabelCellHeight));
    const QFontMetricsF metrics(font, device);
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    if (metrics.height() > 0.0 && dpi > 0) {
        const double emPixels = kLabelCellHeight * kLabelCellHeight / metrics.height();
        font.setPointSizeF(emPixels * 72.0 / dpi);
    }
    return font;
}

}  // namespace

float CInterpolationCurve::GetWeight(float x) const {
    return kernels::CurveWeight(m_nType, x);
}

std::vector<QPoint> CInterpolationCurve::CurvePoints(int width) const {
    std::vector<QPoint> points;
    if (!kernels::IsBiCubicMethod(m_nType) || width <= 0) {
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

void CInterpolationCurve::Draw(QPainter& painter, int width) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);
    if (m_nType < kernels::kBiCubicTriangular) {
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

    painter.setFont(LabelFont(painter.device()));
    painter.setPen(kLabelColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    const auto label = [&painter](const QRect& box, const QString& text) {
        painter.save();
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    };
    // Boxes given as left, top, right, bottom.
    const auto box = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    label(box(0, 100, 30, 130), QStringLiteral("-2.0"));
    label(box(width - 30, 100, width, 130), QStringLiteral("+2.0"));
    label(box(centre + 10, 100, centre + 40, 130), QStringLiteral("0.0"));
    label(box(centre + 10, 0, centre + 40, 20), QStringLiteral("1.0"));
    painter.restore();
}
