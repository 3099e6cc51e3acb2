#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <optional>
#include <vector>

// The map of the cubic family's B-C plane: B from 0 to 1 across, C from 0 to 1 up, coloured by
// the overshoot of each cubic's step response (StepResponse), with contour lines of the
// overshoot (1, 5 and 10 %) and of the rise, the line B + 2C = 1, a dot and the name of every
// cubic preset inside the square, and the current B, C as a cross. The figures are measured on a
// grid once (Shared()); drawing the map and the cross needs no more of them. No widgets.
class CBcMap {
public:
    // Grid points along each axis.
    static constexpr int kSteps = 81;
    static constexpr double kOvershootLevels[] = {1.0, 5.0, 10.0};
    static constexpr double kRiseLevels[] = {0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
    // The square's side and the margins around it, in pixels of Render()'s picture.
    static constexpr int kSide = 400;
    static constexpr int kLeft = 44;
    static constexpr int kTop = 16;
    static constexpr int kRight = 16;
    static constexpr int kBottom = 58;
    static constexpr int kWidth = kLeft + kSide + kRight;
    static constexpr int kHeight = kTop + kSide + kBottom;

    // Measures the grid: a few hundred milliseconds.
    CBcMap();
    // The one map of the program, measured on first use.
    static const CBcMap& Shared();

    // In % and in texels, at grid point (i, j): B = i / (kSteps - 1), C = j / (kSteps - 1).
    double OvershootAt(int i, int j) const;
    double RiseAt(int i, int j) const;
    // Between the grid points, bilinearly; B and C clamped to 0..1.
    double Overshoot(double b, double c) const;
    double Rise(double b, double c) const;

    // Where (B, C) is drawn, and the (B, C) of a point of the picture (clamped to the square).
    static QPointF PointOf(double b, double c);
    static QPointF BcAt(QPointF point);

    // The map without the cross, drawn once per call; the cross drawn over a copy.
    QImage Render() const;
    static void DrawCross(QImage& map, double b, double c);

private:
    std::vector<double> m_Overshoot;
    std::vector<double> m_Rise;
};
