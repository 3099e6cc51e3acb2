#include "PlotPainting.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace plotpainting {

namespace {

// round(numerator / denominator) for denominator > 0, halves rounded up.
int RoundedQuotient(int numerator, int denominator) {
    const int twice = 2 * numerator + denominator;
    const int quotient = twice / (2 * denominator);
    return (twice % (2 * denominator) != 0 && twice < 0) ? quotient - 1 : quotient;
}

}  // namespace

QRect Box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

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

void DrawPolyline(QPainter& painter, const std::vector<QPoint>& points, const QColor& colour) {
    for (std::size_t k = 1; k < points.size(); ++k) {
        DrawLineWithoutEnd(painter, points[k - 1], points[k], colour);
    }
}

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

void DrawLabels(QPainter& painter, const std::vector<Label>& labels) {
    const QFont labelFont = LabelFont(painter.device(), kLabelCellHeight);
    const QFont captionFont = LabelFont(painter.device(), kCaptionCellHeight);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const Label& label : labels) {
        painter.save();
        painter.setPen(label.colour);
        painter.setFont(label.caption ? captionFont : labelFont);
        painter.setClipRect(label.box);
        const Qt::Alignment across = label.centred      ? Qt::AlignHCenter
                                     : label.alignRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
        painter.drawText(label.box, across | Qt::AlignTop, label.text);
        painter.restore();
    }
}

}  // namespace plotpainting
