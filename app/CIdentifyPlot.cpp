/*
 * Draws recovered kernel samples as dots over one fitted curve on a labelled grid. The setters
 * only store data and ask for a repaint, and paintEvent works out the picture afresh. Reach fixes
 * the horizontal span first; grid, curve and dots then go through the same mapping, so they line
 * up at any widget size.
 */
#include "CIdentifyPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 28;
constexpr double kTop = 1.15;
constexpr double kBottom = -0.3;
constexpr double kMostReach = 10.0;

}  // namespace

CIdentifyPlot::CIdentifyPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(420, 300);
    setObjectName(QStringLiteral("identifyPlot"));
}

void CIdentifyPlot::SetSamples(Samples alongX, Samples alongY) {
    m_AlongX = std::move(alongX);
    m_AlongY = std::move(alongY);
    update();
}

void CIdentifyPlot::SetKernel(const identify::FittedKernel& kernel) {
    m_Kernel = kernel;
    update();
}

// Half a unit and the ceiling leave some flat tail and make the result a whole number: a radius of
// 2 gives ceil(2.5) = 3. With no kernel and flat samples it is 2, and far samples cannot push it
// past 10.
double CIdentifyPlot::Reach() const {
    // As far as the samples are not yet flat, or the kernel reaches.
    double reach = m_Kernel ? m_Kernel->Radius() : 1.0;
    for (const Samples* samples : {&m_AlongX, &m_AlongY}) {
        for (const auto& [x, k] : *samples) {
            if (std::fabs(k) > 0.01) {
                reach = std::max(reach, std::fabs(x));
            }
        }
    }
    return std::min(std::ceil(reach + 0.5), kMostReach);
}

void CIdentifyPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const double reach = Reach();
    // The margins come to 28 on the left and below, 14 above and on the right; a 420 x 300 widget
    // gets an area of 378 x 258.
    const QRectF area(kMargin, kMargin / 2.0, width() - 1.5 * kMargin, height() - 1.5 * kMargin);
    // Widget y grows downwards, hence kTop - k: k = 1 lands 0.15 / 1.45, about a tenth of the
    // height, below the top.
    const auto at = [&](double x, double k) {
        return QPointF(area.left() + (x + reach) / (2.0 * reach) * area.width(),
                       area.top() + (kTop - k) / (kTop - kBottom) * area.height());
    };
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (int x = static_cast<int>(-reach); x <= static_cast<int>(reach); ++x) {
        painter.drawLine(at(x, kBottom), at(x, kTop));
        painter.drawText(at(x, kBottom) + QPointF(-4, 14), QString::number(x));
    }
    for (const double k : {0.0, 0.5, 1.0}) {
        painter.setPen(QPen(k == 0.0 ? QColor(90, 90, 90) : QColor(200, 200, 200), 1));
        painter.drawLine(at(-reach, k), at(reach, k));
        painter.drawText(at(-reach, k) + QPointF(-24, 4), QString::number(k));
    }
    if (m_Kernel) {
        QPainterPath curve;
        const int steps = 400;
        for (int s = 0; s <= steps; ++s) {
            const double x = -reach + 2.0 * reach * s / steps;
            const QPointF point = at(x, m_Kernel->Weight(x));
            if (s == 0) {
                curve.moveTo(point);
            } else {
                curve.lineTo(point);
            }
        }
        // Drawn before the dots: they set a brush, and a path drawn after that would be filled.
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.drawPath(curve);
    }
    const auto dots = [&](const Samples& samples, const QColor& colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const auto& [x, k] : samples) {
            if (std::fabs(x) <= reach) {
                // A value outside -0.3 to 1.15 is drawn at the edge rather than left out.
                painter.drawEllipse(at(x, std::clamp(k, kBottom, kTop)), 2.0, 2.0);
            }
        }
    };
    dots(m_AlongX, QColor(30, 100, 220, 170));
    dots(m_AlongY, QColor(230, 120, 20, 170));
}
