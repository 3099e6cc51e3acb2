#pragma once

#include <QPoint>
#include <vector>

class QPainter;

// The weight curve k(x) of the current bicubic kernel for x from -2 to +2, drawn into the curve
// area: white, dotted blue axes, the curve in black one-pixel lines, four blue labels. Every
// method that is not bicubic leaves the area blank white.
class CInterpolationCurve {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kZeroRow = 100;

    void SetCurveType(int type) { m_nType = type; }
    int CurveType() const { return m_nType; }

    // The plotted kernel's weight at x; 0 for a type without a curve.
    float GetWeight(float x) const;

    // The corners of the curve's polyline for a plot `width` pixels wide: (0, 100), then one
    // point per column while x runs from -2 up to just below 2. Empty for a type without a curve.
    std::vector<QPoint> CurvePoints(int width) const;

    // Repaints the whole plot, width x 130 pixels from the painter's origin. Called from the
    // curve widget's paint event; keeps no drawing state between calls.
    void Draw(QPainter& painter, int width) const;

private:
    int m_nType = 1;
};
