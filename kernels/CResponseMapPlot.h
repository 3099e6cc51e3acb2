#pragma once

#include <QColor>
#include <QRect>
#include <vector>

#include "KernelDescription.h"

class QPainter;

// The curve area's third plot: a kernel's response in two dimensions, |H(fx, fy)| for fx and fy
// from -1 to 1 cycle per texel, as a square grey map (white where |H| >= 1, black where it is 0)
// with the Nyquist square |fx|, |fy| <= 1/2 outlined in red. A separable kernel's map is
// H(fx) H(fy), a square's pattern; a polar kernel's is its radial response turned about 0, round.
// Blue labels and caption as the other plots.
class CResponseMapPlot {
public:
    static constexpr int kPlotHeight = 130;
    static constexpr int kSide = 120;
    static inline const QColor kNyquistColour{200, 0, 0};

    // Where the map lies in a plot `width` pixels wide: kSide square, centred, 5 rows down.
    static QRect MapRect(int width);
    // The frequency of the map's column (or row, counted upwards) `index`, at the pixel's centre.
    static double FrequencyAt(int index);
    // |H| at each pixel of the map, rows from the top (fy = 1) down, kSide x kSide values.
    static std::vector<double> Magnitudes(const kernels::KernelDescription& kernel);

    // Repaints the whole plot, width x 130 pixels from the painter's origin.
    static void Draw(QPainter& painter, const kernels::KernelDescription& kernel, int width);
};
