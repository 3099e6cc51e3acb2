#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "KernelDescription.h"
#include "PlotPainting.h"

class QPainter;

// The curve area's plot of the current kernel: either its weight curve k(x) over its support or
// its frequency response (CFrequencyResponsePlot). The weight curve: white, dotted blue axes,
// the curve in black one-pixel lines, blue axis labels and a small blue caption naming the
// kernel. It spans -r to +r for a support r, at least -2 to +2, so the box of nearest and the
// tent of the linear methods keep the bicubic kernels' scale. Weight 1 is on row 0 and 0 on
// row 100 unless the kernel reaches above 1.01 or below -0.08; then the plot is scaled down to
// keep the whole curve above the axis labels. Without a kernel the area is blank white.
class CInterpolationCurve {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kZeroRow = 100;
    // The first row below every curve: Catmull-Rom's negative lobe (-2/27) reaches row 107, and
    // kernels with deeper lobes are scaled to stay above this row.
    static constexpr int kBelowCurvesRow = 108;
    // A caption too long for one line may take rows down to this one (exclusive).
    static constexpr int kCaptionLowestBottom = 26;

    using Label = plotpainting::Label;

    // What R shows in turn: the weights, the frequency response, its map in two dimensions.
    enum class Plot { Weights, Response, Map };

    // The tent of the linear method, the window's first choice.
    CInterpolationCurve();

    // The kernel of method `type` (kernels::InterpolationMethod); a number that is no method
    // leaves the plot without a kernel.
    void SetCurveType(int type);
    // -1 once a kernel has been given by its description.
    int CurveType() const { return m_nType; }
    // Any kernel, by its description; nullopt for none.
    void SetKernel(std::optional<kernels::KernelDescription> kernel);
    const std::optional<kernels::KernelDescription>& Kernel() const { return m_Kernel; }

    void SetPlot(Plot plot) { m_Plot = plot; }
    Plot CurrentPlot() const { return m_Plot; }
    // The next plot of the cycle: the weights, the response, the map, the weights again.
    void TogglePlot();

    // The plotted kernel's weight at x, rounded to single precision; 0 without a kernel.
    float GetWeight(float x) const;

    // The rows of the weight curve: weight w is drawn on row zeroRow - scale x w, truncated.
    struct Scale {
        int zeroRow = kZeroRow;
        double rowsPerUnit = 100.0;
        // The half-width of the plotted range, max(2, support).
        double halfWidth = 2.0;
    };
    static Scale ScaleOf(const kernels::KernelDescription& kernel, int width);

    // The corners of the weight curve's polyline for a plot `width` pixels wide: (0, zero row),
    // then one point per column while x runs from -r up to just below r. Empty without a kernel.
    std::vector<QPoint> CurvePoints(int width) const;
    static std::vector<QPoint> CurvePoints(const kernels::KernelDescription& kernel, int width);

    // What the plot of method `type` is labelled: "box (nearest)", "tent (linear)" or the
    // bicubic kernel's name; empty for a number that is no method.
    static QString Caption(int type);

    // The weight curve's axis labels ("-r", "+r", "0.0" below the curves, "1.0" at the row of
    // weight 1) and the caption, in boxes that the curve does not reach; empty without a kernel.
    static std::vector<Label> Labels(int type, int width);
    static std::vector<Label> Labels(const kernels::KernelDescription& kernel, int width);

    // Repaints the whole plot shown, width x 130 pixels from the painter's origin. Called from
    // the curve widget's paint event; keeps no drawing state between calls. Without
    // `withCaption` the weight curve leaves out its caption, for a widget that names the kernel
    // on a line of its own.
    void Draw(QPainter& painter, int width, bool withCaption = true) const;

private:
    int m_nType = -1;
    std::optional<kernels::KernelDescription> m_Kernel;
    Plot m_Plot = Plot::Weights;
};
