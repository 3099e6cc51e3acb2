#include "CFamilyReference.h"

#include <algorithm>
#include <cmath>

#include "ImageBuffer.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

CFamilyReference::CFamilyReference(const CReferenceRenderer& picture,
                                   const kernels::KernelFamily& kernel)
    : m_Picture(picture), m_Kernel(kernel) {}

CFamilyReference::Axis CFamilyReference::AxisAt(float coordinate, int size) const {
    // The shaders' single-precision addressing, so that both pick the same texels.
    const float u = coordinate * static_cast<float>(size) - 0.5f;
    const float base = std::floor(u);
    Axis axis;
    axis.base = static_cast<int>(base);
    axis.fraction = static_cast<double>(u - base);
    const int support = m_Kernel.Support();
    for (int t = 0; t < m_Kernel.Taps(); ++t) {
        axis.weights[t] = m_Kernel.Weight(static_cast<double>(t - support + 1) - axis.fraction);
    }
    return axis;
}

CFamilyReference::Rgb CFamilyReference::Shade(float s, float t) const {
    if (!m_Picture.HasPicture()) {
        return {0.0f, 0.0f, 0.0f};
    }
    return Shade(AxisAt(s, m_Picture.ImageWidth()), AxisAt(t, m_Picture.ImageHeight()));
}

CFamilyReference::Rgb CFamilyReference::Shade(const Axis& x, const Axis& y) const {
    const int support = m_Kernel.Support();
    const int taps = m_Kernel.Taps();
    // The sum of w(m, n) t(m, n) taken row by row: sum over n of k(n - b) times the row's sum
    // over m of k(m - a) t(m, n), the same weights in fewer products.
    double sum[3] = {0.0, 0.0, 0.0};
    double columnTotal = 0.0;
    double rowTotal = 0.0;
    for (int m = 0; m < taps; ++m) {
        columnTotal += x.weights[m];
    }
    for (int n = 0; n < taps; ++n) {
        const int j = y.base + n - support + 1;
        double row[3] = {0.0, 0.0, 0.0};
        for (int m = 0; m < taps; ++m) {
            const Rgb texel = m_Picture.TexelAt(x.base + m - support + 1, j);
            for (int c = 0; c < 3; ++c) {
                row[c] += x.weights[m] * texel[c];
            }
        }
        for (int c = 0; c < 3; ++c) {
            sum[c] += y.weights[n] * row[c];
        }
        rowTotal += y.weights[n];
    }
    const double total = columnTotal * rowTotal;
    return {static_cast<float>(sum[0] / total), static_cast<float>(sum[1] / total),
            static_cast<float>(sum[2] / total)};
}

CReferenceRenderer::Explanation CFamilyReference::Explain(float s, float t) const {
    CReferenceRenderer::Explanation explanation;
    explanation.method = -1;
    const int width = m_Picture.ImageWidth();
    const int height = m_Picture.ImageHeight();
    explanation.x = static_cast<double>(s) * width;
    explanation.y = (1.0 - static_cast<double>(t)) * height;
    if (!m_Picture.HasPicture()) {
        return explanation;
    }
    const Axis x = AxisAt(s, width);
    const Axis y = AxisAt(t, height);
    const int support = m_Kernel.Support();
    const int taps = m_Kernel.Taps();
    // Counted from the top-left: the centre above-left of the sample is the one past it along
    // the rows, so the downward offset is 1 - b (0 when the sample lies on a row of centres).
    explanation.baseColumn = x.base;
    explanation.a = x.fraction;
    explanation.baseRow = y.fraction > 0.0 ? height - 2 - y.base : height - 1 - y.base;
    explanation.b = y.fraction > 0.0 ? 1.0 - y.fraction : 0.0;
    double total = 0.0;
    for (int n = 0; n < taps; ++n) {
        for (int m = 0; m < taps; ++m) {
            total += x.weights[m] * y.weights[n];
        }
    }
    for (int gy = 0; gy < taps; ++gy) {
        // The grid's top row is the highest texel row.
        const int n = taps - 1 - gy;
        for (int gx = 0; gx < taps; ++gx) {
            CReferenceRenderer::Tap tap;
            tap.gridX = gx;
            tap.gridY = gy;
            tap.column = std::clamp(x.base + gx - support + 1, 0, width - 1);
            const int j = std::clamp(y.base + n - support + 1, 0, height - 1);
            tap.row = height - 1 - j;
            tap.weight = x.weights[gx] * y.weights[n] / total;
            tap.value = m_Picture.TexelAt(tap.column, j);
            explanation.taps.push_back(tap);
        }
    }
    explanation.value = Shade(s, t);
    return explanation;
}

std::vector<float> CFamilyReference::RenderRgb(const ZoomWindow& zoom, int viewWidth,
                                               int viewHeight) const {
    std::vector<float> rgb(static_cast<std::size_t>(std::max(viewWidth, 0)) *
                           static_cast<std::size_t>(std::max(viewHeight, 0)) * 3);
    if (rgb.empty()) {
        return rgb;
    }
    // Every pixel of a column has the same taps along the rows, and every pixel of a row the
    // same along the columns: each axis is worked out once.
    std::vector<Axis> columnAxes(static_cast<std::size_t>(viewWidth));
    for (int px = 0; px < viewWidth; ++px) {
        columnAxes[px] =
            AxisAt(CReferenceRenderer::FragmentS(zoom, px, viewWidth), m_Picture.ImageWidth());
    }
    // Past the picture's edges the view shows grey, not the clamped edge texels.
    const PixelSpan columns = RegionGeometry::InsideSpan(
        zoom.x, static_cast<float>(static_cast<double>(zoom.x) + zoom.width), viewWidth);
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), viewHeight);
    const Rgb grey{kOutsideGrey, kOutsideGrey, kOutsideGrey};
    for (int py = 0; py < viewHeight; ++py) {
        const Axis rowAxis =
            AxisAt(CReferenceRenderer::FragmentT(zoom, py, viewHeight), m_Picture.ImageHeight());
        const bool rowInside = py >= rows.begin && py < rows.end;
        for (int px = 0; px < viewWidth; ++px) {
            const bool inside = rowInside && px >= columns.begin && px < columns.end;
            Rgb colour = grey;
            if (inside) {
                colour = m_Picture.HasPicture() ? Shade(columnAxes[px], rowAxis) : Rgb{};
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

std::vector<std::uint8_t> CFamilyReference::RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                                      int viewHeight) const {
    const std::vector<float> rgb = RenderRgb(zoom, viewWidth, viewHeight);
    const std::int64_t rowSize = RowSize(std::max(viewWidth, 0));
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rowSize * std::max(viewHeight, 0)), 0);
    for (int py = 0; py < viewHeight; ++py) {
        for (int px = 0; px < viewWidth; ++px) {
            const float* colour = &rgb[(static_cast<std::size_t>(py) * viewWidth + px) * 3];
            std::uint8_t* out = &bgr[static_cast<std::size_t>(rowSize * py + 3 * px)];
            out[0] = CReferenceRenderer::ToUnorm8(colour[2]);
            out[1] = CReferenceRenderer::ToUnorm8(colour[1]);
            out[2] = CReferenceRenderer::ToUnorm8(colour[0]);
        }
    }
    return bgr;
}
