/*
 * Tabulates how cubic kernels respond to a step edge over the unit square of B and C, and paints
 * the result as an annotated picture. The constructor measures overshoot and rise at each grid
 * node. Lookups between nodes blend those two tables, and Render samples them once per pixel for
 * colours and contours. PointOf and BcAt convert between kernel parameters and picture positions,
 * so the map, its labels, the preset markers and the cross share one geometry. DrawCross works on
 * an already rendered image.
 */
#include "CBcMap.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "CTapKernel.h"
#include "KernelFamily.h"
#include "PlotPainting.h"
#include "StepResponse.h"

namespace {

// Coordinates outside 0..1 take the value at the border. The cell index stops at last - 1 so that
// i + 1 and j + 1 stay inside the grid: with 21 steps, b = 1 gives x = 20, i = 19 and fx = 1,
// which reads node 20 exactly.
double Bilinear(const std::vector<double>& grid, double b, double c) {
    const int last = CBcMap::kSteps - 1;
    const double x = std::clamp(b, 0.0, 1.0) * last;
    const double y = std::clamp(c, 0.0, 1.0) * last;
    const int i = std::min(static_cast<int>(x), last - 1);
    const int j = std::min(static_cast<int>(y), last - 1);
    const double fx = x - i;
    const double fy = y - j;
    const auto at = [&grid](int u, int v) {
        return grid[static_cast<std::size_t>(v * CBcMap::kSteps + u)];
    };
    return (1 - fy) * ((1 - fx) * at(i, j) + fx * at(i + 1, j)) +
           fy * ((1 - fx) * at(i, j + 1) + fx * at(i + 1, j + 1));
}

// Pale blue for no overshoot through yellow to deep red from 20 % on.
QColor OvershootColour(double overshoot) {
    // An overshoot of 10 gives t = 0.5, hence hue 0.275, saturation 0.55 and value 0.875.
    const double t = std::clamp(overshoot / 20.0, 0.0, 1.0);
    return QColor::fromHsvF(static_cast<float>((1.0 - t) * 0.55),
                            static_cast<float>(0.25 + 0.6 * t), static_cast<float>(1.0 - 0.25 * t));
}

// Whether a level lies between a value and one of its neighbours.
bool Crosses(double value, double right, double below, double level) {
    // The product is negative when the two values lie on opposite sides of the level: 4.8 and 5.3
    // around 5 give -0.2 * 0.3.
    return ((value - level) * (right - level) < 0.0) || ((value - level) * (below - level) < 0.0);
}

}  // namespace

// Rows run over C and columns over B, the layout that Bilinear and the node accessors index by.
// Each node costs a full step measurement.
CBcMap::CBcMap() {
    m_Overshoot.resize(static_cast<std::size_t>(kSteps * kSteps));
    m_Rise.resize(m_Overshoot.size());
    for (int j = 0; j < kSteps; ++j) {
        for (int i = 0; i < kSteps; ++i) {
            const double b = static_cast<double>(i) / (kSteps - 1);
            const double c = static_cast<double>(j) / (kSteps - 1);
            const CTapKernel kernel(MethodChoice::Family(kernels::KernelFamily::Cubic(b, c)));
            const StepResponse::Edge edge = StepResponse::Measure(StepResponse::Enlarged(kernel));
            // Stored in percent, the unit that the colour scale and the contour levels use.
            m_Overshoot[static_cast<std::size_t>(j * kSteps + i)] = 100.0 * edge.overshoot;
            m_Rise[static_cast<std::size_t>(j * kSteps + i)] = edge.rise;
        }
    }
}

// The map is built on the first call and reused afterwards, so the measurements run once for all
// callers.
const CBcMap& CBcMap::Shared() {
    static const CBcMap map;
    return map;
}

// Both indices must lie in 0..kSteps - 1, as nothing checks them here.
double CBcMap::OvershootAt(int i, int j) const {
    return m_Overshoot[static_cast<std::size_t>(j * kSteps + i)];
}

double CBcMap::RiseAt(int i, int j) const {
    return m_Rise[static_cast<std::size_t>(j * kSteps + i)];
}

double CBcMap::Overshoot(double b, double c) const {
    return Bilinear(m_Overshoot, b, c);
}

double CBcMap::Rise(double b, double c) const {
    return Bilinear(m_Rise, b, c);
}

// C grows upwards while y grows downwards, hence 1 - c. Values outside 0..1 are not clamped and
// land outside the square.
QPointF CBcMap::PointOf(double b, double c) {
    return {kLeft + b * kSide, kTop + (1.0 - c) * kSide};
}

// Inverse of PointOf within the square; points outside it snap to the nearest edge.
QPointF CBcMap::BcAt(QPointF point) {
    return {std::clamp((point.x() - kLeft) / kSide, 0.0, 1.0),
            std::clamp(1.0 - (point.y() - kTop) / kSide, 0.0, 1.0)};
}

QImage CBcMap::Render() const {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Each pixel of the square at its centre's B, C; contours where a level falls between it
    // and its right or lower neighbour.
    const auto bc = [](int x, int y) { return BcAt(QPointF(x + 0.5, y + 0.5)); };
    // In the last column and row the neighbour's centre falls outside the square, and BcAt clamps
    // it to the edge.
    for (int y = kTop; y < kTop + kSide; ++y) {
        for (int x = kLeft; x < kLeft + kSide; ++x) {
            const QPointF here = bc(x, y);
            const QPointF right = bc(x + 1, y);
            const QPointF below = bc(x, y + 1);
            const double o = Overshoot(here.x(), here.y());
            const double r = Rise(here.x(), here.y());
            QColor colour = OvershootColour(o);
            for (const double level : kRiseLevels) {
                if (Crosses(r, Rise(right.x(), right.y()), Rise(below.x(), below.y()), level)) {
                    colour = QColor(120, 120, 120);
                }
            }
            // Tested after the rise levels, so black wins where both contours meet.
            for (const double level : kOvershootLevels) {
                if (Crosses(o, Overshoot(right.x(), right.y()), Overshoot(below.x(), below.y()),
                            level)) {
                    colour = Qt::black;
                }
            }
            image.setPixel(x, y, colour.rgb());
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0, 0, 160), 2));
    // B + 2C = 1: from (0, 1/2) to (1, 0).
    painter.drawLine(PointOf(0.0, 0.5), PointOf(1.0, 0.0));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(kLeft - 0.5, kTop - 0.5, kSide, kSide));

    painter.setFont(plotpainting::LabelFont(&image, plotpainting::kLabelCellHeight));
    for (const double t : {0.0, 0.5, 1.0}) {
        const QPointF across = PointOf(t, 0.0);
        painter.drawText(QRectF(across.x() - 20, kTop + kSide + 2, 40, 14), Qt::AlignCenter,
                         QString::number(t, 'f', 1));
        const QPointF up = PointOf(0.0, t);
        painter.drawText(QRectF(0, up.y() - 7, kLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(t, 'f', 1));
    }
    painter.drawText(QRectF(kLeft, kTop + kSide + 14, kSide, 14), Qt::AlignCenter,
                     QStringLiteral("B"));
    painter.drawText(QRectF(0, kTop + kSide / 2 - 7, 14, 14), Qt::AlignCenter, QStringLiteral("C"));
    painter.setFont(plotpainting::LabelFont(&image, plotpainting::kCaptionCellHeight));
    painter.drawText(QRectF(4, kTop + kSide + 30, kWidth - 8, 24), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Colour: overshoot of the step (pale none, red 20 % and more); "
                                    "black: 1, 5, 10 %; grey: rise 0.7 to 1.2 texels; blue: "
                                    "B + 2C = 1"));

    // The presets inside the square.
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        const kernels::KernelFamily& kernel = preset.kernel;
        // PointOf would place presets beyond 0..1 outside the square, so they are skipped.
        if (kernel.Kind() != kernels::FamilyKind::Cubic || kernel.B() < 0.0 || kernel.B() > 1.0 ||
            kernel.C() < 0.0 || kernel.C() > 1.0) {
            continue;
        }
        const QPointF at = PointOf(kernel.B(), kernel.C());
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, 3.5, 3.5);
        // Names lean inwards, so that the corners' presets stay inside the picture.
        const bool left = kernel.B() > 0.6;
        // With the marker at x = 200, the box spans 74..194 on the left or 206..326 on the right.
        const QRectF box = left ? QRectF(at.x() - 126, at.y() - 16, 120, 14)
                                : QRectF(at.x() + 6, at.y() - 16, 120, 14);
        painter.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         QString::fromLatin1(preset.name));
    }
    // Painting has to finish before the image is handed to the caller.
    painter.end();
    return image;
}

// Draws into the given image in place. The thin white cross over a wider, longer black one stays
// visible on both pale and dark colours.
void CBcMap::DrawCross(QImage& map, double b, double c) {
    QPainter painter(&map);
    painter.setPen(QPen(Qt::black, 3));
    const QPointF at = PointOf(b, c);
    painter.drawLine(at - QPointF(7, 0), at + QPointF(7, 0));
    painter.drawLine(at - QPointF(0, 7), at + QPointF(0, 7));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
    painter.drawLine(at - QPointF(0, 6), at + QPointF(0, 6));
}
