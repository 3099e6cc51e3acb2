#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// The weight curve k(x) of the current method's kernel for x from -2 to +2, drawn into the curve
// area: white, dotted blue axes, the curve in black one-pixel lines, blue axis labels and a small
// blue caption naming the kernel. Nearest plots its box, both linear methods their tent, the
// bicubic methods their kernels. A number that is no method leaves the area blank white.
class CInterpolationCurve {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kZeroRow = 100;
    // The first row below every curve: Catmull-Rom's negative lobe (-2/27) reaches row 107.
    static constexpr int kBelowCurvesRow = 108;

    // One text of the plot, drawn inside its box and clipped to it.
    struct Label {
        QRect box;
        QString text;
        bool alignRight = false;
        // The caption is set smaller than the axis labels.
        bool caption = false;
    };

    void SetCurveType(int type) { m_nType = type; }
    int CurveType() const { return m_nType; }

    // The plotted kernel's weight at x; 0 for a type without a curve.
    float GetWeight(float x) const;

    // The corners of the curve's polyline for a plot `width` pixels wide: (0, 100), then one
    // point per column while x runs from -2 up to just below 2. Empty for a type without a curve.
    std::vector<QPoint> CurvePoints(int width) const;

    // What the plot of `type` is labelled: "box (nearest)", "tent (linear)" or the bicubic
    // kernel's name; empty for a type without a curve.
    static QString Caption(int type);

    // The axis labels and the caption of a plot `width` pixels wide, in boxes that no curve of
    // any method reaches; empty for a type without a curve.
    static std::vector<Label> Labels(int type, int width);

    // Repaints the whole plot, width x 130 pixels from the painter's origin. Called from the
    // curve widget's paint event; keeps no drawing state between calls.
    void Draw(QPainter& painter, int width) const;

private:
    int m_nType = 1;
};
