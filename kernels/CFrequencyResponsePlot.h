#pragma once

#include <QPoint>
#include <vector>

#include "KernelDescription.h"
#include "PlotPainting.h"

class QPainter;

// The second plot of the curve area: a kernel's frequency response |H(f)| for f from 0 at the
// left column to 1 cycle per texel at the right one, |H| = 1 on row 25 and 0 on the dotted zero
// row 100, the Nyquist frequency 0.5 marked by a red vertical line. Same white ground, black
// curve and blue labels as the weight curve. A separable kernel's curve is its response along an
// axis, with the one along the diagonal, H(f / sqrt 2, f / sqrt 2), in green beneath it: where
// the two part is the kernel's anisotropy. A polar kernel has one radial response |H(rho)|.
class CFrequencyResponsePlot {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kZeroRow = 100;
    static constexpr int kOneRow = 25;
    // The first row of the frequency labels, below the zero row.
    static constexpr int kBelowCurvesRow = 108;
    // The marker's rows: from below the caption to just above the frequency labels.
    static constexpr int kMarkerTop = 14;
    static constexpr int kMarkerBottom = 107;
    static inline const QColor kMarkerColour{200, 0, 0};
    static inline const QColor kDiagonalColour{0, 150, 60};

    // The frequency of `column` in a plot `width` pixels wide: column / (width - 1).
    static double FrequencyAt(int column, int width);
    // The column nearest to f = 0.5.
    static int NyquistColumn(int width);
    // The row of a response value, rounded and kept inside the plot.
    static int RowOf(double magnitude);

    // One point per column, from (0, row of |H(0)|) to (width - 1, row of |H(1)|): along an axis,
    // or a polar kernel's radial response.
    static std::vector<QPoint> Points(const kernels::KernelDescription& kernel, int width);
    // The same along the diagonal; empty for a polar kernel, whose response is the same there.
    static std::vector<QPoint> DiagonalPoints(const kernels::KernelDescription& kernel, int width);

    // The frequency labels "0.0", "0.5" (under the marker) and "1.0" below the zero row, "1.0"
    // just above the row of |H| = 1 at the left, "Nyquist" right of the marker and the caption
    // "|H(f)| " and the kernel's caption in the top right corner.
    static std::vector<plotpainting::Label> Labels(const kernels::KernelDescription& kernel,
                                                   int width);

    // Repaints the whole plot, width x 130 pixels from the painter's origin.
    static void Draw(QPainter& painter, const kernels::KernelDescription& kernel, int width);
};
