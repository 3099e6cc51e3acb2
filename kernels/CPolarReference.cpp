/*
 * Renders a view through a polar kernel one pixel at a time, slowly and exactly, as a yardstick
 * for faster drawing. RenderRgb fixes the widening factor once per view with FactorFor, turns each
 * pixel inside the picture into a texture coordinate and hands it to Shade. Weigh does the summing
 * and anti-ringing behind both Shade and Explain, so an explained value equals the shaded one for
 * the same coordinate and factor. Explain also lists the taps, turned from the texture's bottom-up
 * rows to top-down ones.
 */
#include "CPolarReference.h"

#include <algorithm>
#include <cmath>

#include "ImageBuffer.h"
#include "PolarTaps.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

namespace {

// The shaders' single-precision texel position of a texture coordinate.
double TexelPosition(float coordinate, int size) {
    // The arithmetic is done in float and widened only afterwards, since computing in double would
    // place the sample slightly elsewhere. Coordinate 0.5 across 4 texels gives 1.5, midway
    // between the centres of texels 1 and 2.
    return static_cast<double>(coordinate * static_cast<float>(size) - 0.5f);
}

}  // namespace

CPolarReference::CPolarReference(const CReferenceRenderer& picture,
                                 kernels::KernelDescription kernel, bool widened)
    : m_Picture(picture), m_Kernel(std::move(kernel)), m_bWidened(widened) {}

// One factor serves both axes, so the disc stays round: 2 texels a pixel across and 1 down widen
// it by 2 in both directions.
double CPolarReference::FactorFor(const ZoomWindow& zoom, int viewWidth, int viewHeight) const {
    if (!m_bWidened) {
        return 1.0;
    }
    // The far edges are summed in double and rounded to float once, just as RenderRgb forms them
    // for its inside spans.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    const double factor =
        std::max(RegionGeometry::TexelsPerPixel(zoom.x, right, m_Picture.ImageWidth(), viewWidth),
                 RegionGeometry::TexelsPerPixel(zoom.y, top, m_Picture.ImageHeight(), viewHeight));
    return RegionGeometry::Minifies(factor) ? factor : 1.0;
}

// Without a picture the sum comes back all zeros. Otherwise lo and hi are filled whatever the
// strength, and before holds the sum ahead of anti-ringing.
CPolarReference::Sum CPolarReference::Weigh(float s, float t, double factor) const {
    Sum sum;
    if (!m_Picture.HasPicture()) {
        return sum;
    }
    const kernels::PolarTaps taps =
        kernels::PolarTapsAt(m_Kernel, TexelPosition(s, m_Picture.ImageWidth()),
                             TexelPosition(t, m_Picture.ImageHeight()), factor);
    double total[3] = {0.0, 0.0, 0.0};
    for (const kernels::PolarTap& tap : taps.taps) {
        // Taps outside the disc weigh nothing, so their texels need not be fetched.
        if (tap.weight == 0.0) {
            continue;
        }
        const Rgb texel = m_Picture.TexelAt(taps.baseX + tap.dx, taps.baseY + tap.dy);
        for (int c = 0; c < 3; ++c) {
            total[c] += tap.weight * texel[c];
        }
    }
    // The 2 x 2 texels around the sample bound what anti-ringing lets through.
    for (int c = 0; c < 3; ++c) {
        // The bounds start outside the 0 to 1 range on the wrong sides, so the first texel
        // replaces both.
        sum.lo[c] = 2.0f;
        sum.hi[c] = -1.0f;
    }
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const Rgb texel = m_Picture.TexelAt(taps.baseX + dx, taps.baseY + dy);
            for (int c = 0; c < 3; ++c) {
                sum.lo[c] = std::min(sum.lo[c], texel[c]);
                sum.hi[c] = std::max(sum.hi[c], texel[c]);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        // No division by a total is needed, as the taps' weights already sum to 1.
        sum.before[c] = static_cast<float>(total[c]);
        sum.value[c] = m_Kernel.antiring > 0.0
                           ? static_cast<float>(kernels::Antiring(total[c], sum.lo[c], sum.hi[c],
                                                                  m_Kernel.antiring))
                           : sum.before[c];
    }
    return sum;
}

CPolarReference::Rgb CPolarReference::Shade(float s, float t, double factor) const {
    return Weigh(s, t, factor).value;
}

CReferenceRenderer::Explanation CPolarReference::Explain(float s, float t, double factor) const {
    CReferenceRenderer::Explanation explanation;
    explanation.method = -1;
    const int width = m_Picture.ImageWidth();
    const int height = m_Picture.ImageHeight();
    explanation.x = static_cast<double>(s) * width;
    // t grows upwards while y is counted down from the top: t = 0.25 in a picture 100 high gives y
    // = 75.
    explanation.y = (1.0 - static_cast<double>(t)) * height;
    if (!m_Picture.HasPicture()) {
        return explanation;
    }
    const kernels::PolarTaps taps =
        kernels::PolarTapsAt(m_Kernel, TexelPosition(s, width), TexelPosition(t, height), factor);
    // Counted from the top-left, as the separable explanation counts them.
    explanation.baseColumn = taps.baseX;
    explanation.a = taps.a;
    // Seen from the top, the upper of the two rows around the sample comes first and the fraction
    // is reversed. With height 10, baseY 3 and b 0.25, the row is 5 and the fraction 0.75. A
    // sample exactly on a row keeps that row with fraction 0, rather than the row above it with
    // fraction 1.
    explanation.baseRow = taps.b > 0.0 ? height - 2 - taps.baseY : height - 1 - taps.baseY;
    explanation.b = taps.b > 0.0 ? 1.0 - taps.b : 0.0;
    const int side = taps.side;
    explanation.taps.reserve(taps.taps.size());
    for (int gy = 0; gy < side; ++gy) {
        // The grid's top row is the highest texel row.
        const int n = side - 1 - gy;
        for (int gx = 0; gx < side; ++gx) {
            // The taps are stored row by row with the lowest dy first, so for side 4 the grid's
            // top row reads entries 12 to 15.
            const kernels::PolarTap& polar = taps.taps[static_cast<std::size_t>(n * side + gx)];
            // Clamped so that the tap names the texel really read; near an edge several taps can
            // therefore report the same one.
            const int j = std::clamp(taps.baseY + polar.dy, 0, height - 1);
            CReferenceRenderer::Tap tap;
            tap.gridX = gx;
            tap.gridY = gy;
            tap.column = std::clamp(taps.baseX + polar.dx, 0, width - 1);
            tap.row = height - 1 - j;
            tap.weight = polar.weight;
            tap.value = m_Picture.TexelAt(tap.column, j);
            tap.distance = polar.distance;
            tap.outsideDisc = !polar.inside;
            explanation.taps.push_back(tap);
        }
    }
    const Sum sum = Weigh(s, t, factor);
    explanation.value = sum.value;
    if (m_Kernel.antiring > 0.0) {
        explanation.antiring = true;
        explanation.antiringStrength = m_Kernel.antiring;
        explanation.lo = sum.lo;
        explanation.hi = sum.hi;
        explanation.before = sum.before;
    }
    return explanation;
}

std::vector<float> CPolarReference::RenderRgb(const ZoomWindow& zoom, int viewWidth,
                                              int viewHeight) const {
    // Negative sizes count as zero, which gives an empty result.
    std::vector<float> rgb(static_cast<std::size_t>(std::max(viewWidth, 0)) *
                           static_cast<std::size_t>(std::max(viewHeight, 0)) * 3);
    if (rgb.empty()) {
        return rgb;
    }
    const double factor = FactorFor(zoom, viewWidth, viewHeight);
    // Past the picture's edges the view shows grey, not the clamped edge texels.
    const PixelSpan columns = RegionGeometry::InsideSpan(
        zoom.x, static_cast<float>(static_cast<double>(zoom.x) + zoom.width), viewWidth);
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), viewHeight);
    for (int py = 0; py < viewHeight; ++py) {
        const float t = CReferenceRenderer::FragmentT(zoom, py, viewHeight);
        for (int px = 0; px < viewWidth; ++px) {
            Rgb colour{kOutsideGrey, kOutsideGrey, kOutsideGrey};
            if (py >= rows.begin && py < rows.end && px >= columns.begin && px < columns.end) {
                colour = Shade(CReferenceRenderer::FragmentS(zoom, px, viewWidth), t, factor);
                // The output conversion comes after weighing and anti-ringing, and the grey
                // outside the picture does not pass through it.
                for (float& channel : colour) {
                    channel = m_Picture.OutputValue(channel);
                }
            }
            std::copy(colour.begin(), colour.end(),
                      rgb.begin() + (static_cast<std::ptrdiff_t>(py) * viewWidth + px) * 3);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> CPolarReference::RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                                     int viewHeight) const {
    const std::vector<float> rgb = RenderRgb(zoom, viewWidth, viewHeight);
    return CReferenceRenderer::ToBgrRows(rgb, viewWidth, viewHeight);
}
