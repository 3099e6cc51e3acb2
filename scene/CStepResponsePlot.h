#pragma once

#include <QPoint>
#include <vector>

#include "KernelDescription.h"
#include "PlotPainting.h"

class QPainter;

// The curve area's third plot: the unit step between texels 0 and 1 enlarged through the kernel
// (StepResponse), from texel -2 at the left column to texel 3 at the right one (-r to r + 1 for
// a kernel of support r > 2), the step's 0 on the dotted row 100 and its 1 on the dotted row 25;
// the overshoot in % at the left, above the flat start. The fonts and colours of the other two
// plots.
class CStepResponsePlot {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kZeroRow = 100;
    static constexpr int kOneRow = 25;
    static constexpr int kBelowCurvesRow = 108;
    static inline const QColor kOvershootColour{200, 0, 0};

    // The texels either side of the step's middle the plot spans: max(2.5, ceil(support) + 0.5).
    static double HalfWidth(const kernels::KernelDescription& kernel);
    // The row of a step value, rounded and kept inside the plot.
    static int RowOf(double value);
    // One point per column.
    static std::vector<QPoint> Points(const kernels::KernelDescription& kernel, int width);
    static std::vector<plotpainting::Label> Labels(const kernels::KernelDescription& kernel,
                                                   int width);
    // Repaints the whole plot, width x 130 pixels from the painter's origin.
    static void Draw(QPainter& painter, const kernels::KernelDescription& kernel, int width);
};
