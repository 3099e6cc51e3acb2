/*
 * Computes on the CPU the colours a view takes through a separable kernel. RenderRgb works out one
 * widening for the whole view and shades each pixel that lies inside the picture; RenderBgr
 * converts its result. Shade and Explain both take their colour from Weigh, so an explanation's
 * value is what Shade returns at the same point. Weigh gets each axis's taps from AxisAt, sums
 * along the rows first and then across them. Texel rows count from the bottom here, and Explain
 * turns them round for what it reports.
 */
#include "CSeparableReference.h"

#include <algorithm>
#include <cmath>

#include "ImageBuffer.h"
#include "PolarTaps.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

CSeparableReference::CSeparableReference(const CReferenceRenderer& picture,
                                         kernels::KernelDescription kernel, bool widened)
    : m_Picture(picture), m_Kernel(std::move(kernel)), m_bWidened(widened) {}

CSeparableReference::Widening CSeparableReference::Plain() const {
    return {kernels::WidenedKernel(m_Kernel, 1.0), kernels::WidenedKernel(m_Kernel, 1.0)};
}

CSeparableReference::Widening CSeparableReference::WideningFor(const ZoomWindow& zoom,
                                                               int viewWidth,
                                                               int viewHeight) const {
    if (!m_bWidened) {
        return Plain();
    }
    // The corners as the quad table stores them.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    return {
        kernels::WidenedKernel(m_Kernel, RegionGeometry::TexelsPerPixel(
                                             zoom.x, right, m_Picture.ImageWidth(), viewWidth)),
        kernels::WidenedKernel(m_Kernel, RegionGeometry::TexelsPerPixel(
                                             zoom.y, top, m_Picture.ImageHeight(), viewHeight))};
}

double CSeparableReference::Minification(const Widening& widening) {
    return std::max(widening.x.Factor(), widening.y.Factor());
}

// Shrinking along one axis is enough, so Weigh then drops the anti-ringing of both passes, even
// along an axis that is not shrunk.
bool CSeparableReference::Widens(const Widening& widening) {
    return RegionGeometry::Minifies(widening.x.Factor()) ||
           RegionGeometry::Minifies(widening.y.Factor());
}

kernels::WidenedTaps CSeparableReference::AxisAt(const kernels::WidenedKernel& kernel,
                                                 float coordinate, int size) const {
    // The shaders' single-precision addressing, so that both pick the same texels.
    const float u = coordinate * static_cast<float>(size) - 0.5f;
    // Texel centres lie at whole numbers of u: with a size of 4, coordinate 0.5 gives u = 1.5,
    // halfway between texels 1 and 2. The product is rounded in float first; widening to double
    // earlier could move a sample across a texel boundary.
    return kernel.At(static_cast<double>(u));
}

CSeparableReference::Rgb CSeparableReference::Shade(const Widening& widening, float s,
                                                    float t) const {
    return Weigh(widening, s, t).value;
}

// Runs both passes for one sample and carries two sums side by side: `sum` from the rows after
// their anti-ringing, `plain` from the same rows before it. Without a picture the result stays all
// zero and not anti-ringed.
CSeparableReference::Sum CSeparableReference::Weigh(const Widening& widening, float s,
                                                    float t) const {
    Sum result;
    if (!m_Picture.HasPicture()) {
        return result;
    }
    const kernels::WidenedTaps x = AxisAt(widening.x, s, m_Picture.ImageWidth());
    const kernels::WidenedTaps y = AxisAt(widening.y, t, m_Picture.ImageHeight());
    // The prefilter's widened kernels average what a pixel covers and are not anti-ringed.
    const double strength = m_bWidened && Widens(widening) ? 0.0 : m_Kernel.antiring;
    // Each pass pulls its result towards the range of its two innermost taps.
    const std::size_t innerX = x.weights.size() / 2 - 1;
    // With 6 weights the innermost taps are 2 and 3. The index is unsigned, so an axis must have
    // at least two weights, or the subtraction wraps round.
    const std::size_t innerY = y.weights.size() / 2 - 1;
    double sum[3] = {0.0, 0.0, 0.0};
    double plain[3] = {0.0, 0.0, 0.0};
    double inner[2][3] = {};
    for (std::size_t n = 0; n < y.weights.size(); ++n) {
        const bool innerRow = n == innerY || n == innerY + 1;
        // A row of weight 0 adds nothing to the sums and its texels need not be read. With
        // anti-ringing the two innermost rows are still worked out, because their results bound
        // the last pass whatever they weigh.
        if (y.weights[n] == 0.0 && !(strength > 0.0 && innerRow)) {
            continue;
        }
        double row[3] = {0.0, 0.0, 0.0};
        for (std::size_t m = 0; m < x.weights.size(); ++m) {
            const Rgb texel =
                m_Picture.TexelAt(x.first + static_cast<int>(m), y.first + static_cast<int>(n));
            for (int c = 0; c < 3; ++c) {
                row[c] += x.weights[m] * texel[c];
            }
        }
        for (int c = 0; c < 3; ++c) {
            // Taken before the row is pulled into its range below, so that `before` is free of
            // both passes' anti-ringing and not just the last one's.
            plain[c] += y.weights[n] * row[c];
        }
        if (strength > 0.0) {
            const int j = y.first + static_cast<int>(n);
            const Rgb a = m_Picture.TexelAt(x.first + static_cast<int>(innerX), j);
            const Rgb b = m_Picture.TexelAt(x.first + static_cast<int>(innerX) + 1, j);
            for (int c = 0; c < 3; ++c) {
                row[c] =
                    kernels::Antiring(row[c], std::min(a[c], b[c]), std::max(a[c], b[c]), strength);
                if (innerRow) {
                    // The index is 0 for the lower innermost row and 1 for the upper. What is kept
                    // is the row's result after its own anti-ringing, as the last pass weighs it.
                    inner[n - innerY][c] = row[c];
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            sum[c] += y.weights[n] * row[c];
        }
    }
    for (int c = 0; c < 3; ++c) {
        result.before[c] = static_cast<float>(plain[c]);
        // Without anti-ringing `inner` was never filled and both bounds are 0, so they mean
        // something only where `antiringed` is set.
        result.lo[c] = static_cast<float>(std::min(inner[0][c], inner[1][c]));
        result.hi[c] = static_cast<float>(std::max(inner[0][c], inner[1][c]));
        result.value[c] = static_cast<float>(
            strength > 0.0 ? kernels::Antiring(sum[c], std::min(inner[0][c], inner[1][c]),
                                               std::max(inner[0][c], inner[1][c]), strength)
                           : sum[c]);
    }
    result.antiringed = strength > 0.0;
    return result;
}

// Lists the taps as a grid for display, while the colour comes from Weigh rather than from adding
// up the listed taps, which would miss the anti-ringing.
CReferenceRenderer::Explanation CSeparableReference::Explain(const Widening& widening, float s,
                                                             float t) const {
    CReferenceRenderer::Explanation explanation;
    explanation.method = -1;
    const int width = m_Picture.ImageWidth();
    const int height = m_Picture.ImageHeight();
    explanation.x = static_cast<double>(s) * width;
    // t runs upwards from the picture's bottom edge, the reported y downwards from its top.
    explanation.y = (1.0 - static_cast<double>(t)) * height;
    if (!m_Picture.HasPicture()) {
        return explanation;
    }
    const float u = s * static_cast<float>(width) - 0.5f;
    const float v = t * static_cast<float>(height) - 0.5f;
    const float baseU = std::floor(u);
    const float baseV = std::floor(v);
    const double fractionV = static_cast<double>(v - baseV);
    // Counted from the top-left: the centre above-left of the sample is the one past it along
    // the rows, so the downward offset is 1 - b (0 when the sample lies on a row of centres).
    explanation.baseColumn = static_cast<int>(baseU);
    explanation.a = static_cast<double>(u - baseU);
    // In a picture 4 high, t = 0.5 gives v = 1.5: the centre above the sample is row 2 from the
    // bottom, which is 4 - 2 - 1 = 1 from the top, with b = 0.5. At v = 1 exactly the sample's own
    // row is the base, 4 - 1 - 1 = 2, and b is 0.
    explanation.baseRow = fractionV > 0.0 ? height - 2 - static_cast<int>(baseV)
                                          : height - 1 - static_cast<int>(baseV);
    explanation.b = fractionV > 0.0 ? 1.0 - fractionV : 0.0;
    const kernels::WidenedTaps x = AxisAt(widening.x, s, width);
    const kernels::WidenedTaps y = AxisAt(widening.y, t, height);
    const int columns = static_cast<int>(x.weights.size());
    const int rows = static_cast<int>(y.weights.size());
    explanation.taps.reserve(static_cast<std::size_t>(columns) * rows);
    for (int gy = 0; gy < rows; ++gy) {
        // The grid's top row is the highest texel row.
        const int n = rows - 1 - gy;
        const int j = std::clamp(y.first + n, 0, height - 1);
        for (int gx = 0; gx < columns; ++gx) {
            CReferenceRenderer::Tap tap;
            tap.gridX = gx;
            tap.gridY = gy;
            // Taps past the edge are reported at the edge texel they repeat, so one texel can
            // appear several times, each time with its own weight.
            tap.column = std::clamp(x.first + gx, 0, width - 1);
            tap.row = height - 1 - j;
            // The weight in the plain two-pass sum. Taps of weight 0 are listed as well, which
            // keeps the grid complete.
            tap.weight = x.weights[gx] * y.weights[n];
            tap.value = m_Picture.TexelAt(tap.column, j);
            explanation.taps.push_back(tap);
        }
    }
    const Sum sum = Weigh(widening, s, t);
    explanation.value = sum.value;
    if (sum.antiringed) {
        // The range of the last pass, and the value the kernel gives without anti-ringing.
        explanation.antiring = true;
        explanation.antiringStrength = m_Kernel.antiring;
        explanation.lo = sum.lo;
        explanation.hi = sum.hi;
        explanation.before = sum.before;
    }
    return explanation;
}

std::vector<float> CSeparableReference::RenderRgb(const ZoomWindow& zoom, int viewWidth,
                                                  int viewHeight) const {
    // Negative sizes count as 0, so an empty view returns here before any size is used to work out
    // a widening or a coordinate.
    std::vector<float> rgb(static_cast<std::size_t>(std::max(viewWidth, 0)) *
                           static_cast<std::size_t>(std::max(viewHeight, 0)) * 3);
    if (rgb.empty()) {
        return rgb;
    }
    const Widening widening = WideningFor(zoom, viewWidth, viewHeight);
    std::vector<float> columnS(static_cast<std::size_t>(viewWidth));
    for (int px = 0; px < viewWidth; ++px) {
        // s depends on the column alone, so it is worked out once per column and reused by every
        // row.
        columnS[px] = CReferenceRenderer::FragmentS(zoom, px, viewWidth);
    }
    // Past the picture's edges the view shows grey, not the clamped edge texels.
    const PixelSpan columns = RegionGeometry::InsideSpan(
        zoom.x, static_cast<float>(static_cast<double>(zoom.x) + zoom.width), viewWidth);
    // Both spans are half open: a pixel is inside from `begin` up to but not including `end`.
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), viewHeight);
    const Rgb grey{kOutsideGrey, kOutsideGrey, kOutsideGrey};
    for (int py = 0; py < viewHeight; ++py) {
        const float t = CReferenceRenderer::FragmentT(zoom, py, viewHeight);
        const bool rowInside = py >= rows.begin && py < rows.end;
        for (int px = 0; px < viewWidth; ++px) {
            const bool inside = rowInside && px >= columns.begin && px < columns.end;
            Rgb colour = grey;
            if (inside) {
                colour = Shade(widening, columnS[px], t);
                for (float& channel : colour) {
                    // Applied to the finished weighted colour, after all the summing. The grey
                    // outside the picture skips it and is stored as it is.
                    channel = m_Picture.OutputValue(channel);
                }
            }
            // Three floats per pixel, bottom row first: in a view 10 wide, pixel 3 of row 2 starts
            // at (2 * 10 + 3) * 3 = 69. The cast makes the product wider than int where the
            // platform's ptrdiff_t is.
            std::copy(colour.begin(), colour.end(),
                      rgb.begin() + (static_cast<std::ptrdiff_t>(py) * viewWidth + px) * 3);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> CSeparableReference::RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                                         int viewHeight) const {
    const std::vector<float> rgb = RenderRgb(zoom, viewWidth, viewHeight);
    return CReferenceRenderer::ToBgrRows(rgb, viewWidth, viewHeight);
}
