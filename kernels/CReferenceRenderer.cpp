/*
 * Draws a zoomed view of a picture on the CPU, with the arithmetic that OpenGL's filters and the
 * shaders apply to one fragment. Texels come from unpacked BGR rows or from a callback; both are
 * read through Texel, which repeats the edge and decodes sRGB when linear light is on. RenderRgb
 * turns each view pixel into a texture coordinate, has Shade run the chosen method there, and
 * encodes the result with OutputValue; RenderBgr then packs it to bytes. Explain takes the same
 * colour from Shade and lists the texels and weights behind it. SetLinearLight changes what later
 * calls read and return, so it must come before them.
 */
#include "CReferenceRenderer.h"

#include <algorithm>
#include <cmath>

#include "ImageBuffer.h"
#include "KernelWeights.h"
#include "RegionGeometry.h"
#include "SrgbCurve.h"
#include "ZoomWindow.h"

using kernels::InterpolationMethod;

// The rows are copied into m_Texels, so the caller's buffer need not outlive the constructor. A
// negative size becomes 0, and then no row is read.
CReferenceRenderer::CReferenceRenderer(int width, int height, const std::uint8_t* bgrRows)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)) {
    m_Texels.resize(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight));
    // Rows lie RowSize bytes apart, not 3 * width, and the 64-bit type keeps rowSize * j from
    // overflowing on large pictures.
    const std::int64_t rowSize = RowSize(m_nWidth);
    for (int j = 0; j < m_nHeight; ++j) {
        const std::uint8_t* row = bgrRows + rowSize * j;
        for (int i = 0; i < m_nWidth; ++i) {
            // An RGB8 texture returns each channel as c / 255.
            m_Texels[static_cast<std::size_t>(j) * m_nWidth + i] = {
                row[3 * i + 2] / 255.0f, row[3 * i + 1] / 255.0f, row[3 * i] / 255.0f};
        }
    }
}

// Here m_Texels stays empty and texels are fetched on demand; the emptiness checks therefore test
// m_Source as well.
CReferenceRenderer::CReferenceRenderer(int width, int height, TexelSource source)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)), m_Source(std::move(source)) {}

// The right edge is added in double precision and rounded to float once; a plain float sum could
// land on another value and shift every sample.
float CReferenceRenderer::FragmentS(const ZoomWindow& zoom, int px, int viewWidth) {
    // The quad's right edge is stored as a float, as the quad table stores it.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    return RegionGeometry::SampleAt(zoom.x, right, px, viewWidth);
}

// The edge at zoom.y goes in first, in the direction of t, which runs along the stored rows from
// row 0; RawTaps turns this round to count from the top.
float CReferenceRenderer::FragmentT(const ZoomWindow& zoom, int py, int viewHeight) {
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    return RegionGeometry::SampleAt(zoom.y, top, py, viewHeight);
}

// Coordinates beyond the picture repeat its edge, so the filters may ask for neighbours such as i
// + 1 unchecked. The picture must not be empty, as std::clamp needs a lower bound no greater than
// the upper; Shade and Explain return early in that case.
CReferenceRenderer::Rgb CReferenceRenderer::Texel(int i, int j) const {
    i = std::clamp(i, 0, m_nWidth - 1);
    j = std::clamp(j, 0, m_nHeight - 1);
    const std::size_t at = static_cast<std::size_t>(j) * m_nWidth + i;
    // Both tests are needed: the decoded table outlives a switch back to gamma light, and with a
    // callback it is never built, so the texel is decoded below on each fetch.
    if (m_bLinearLight && !m_LinearTexels.empty()) {
        return m_LinearTexels[at];
    }
    Rgb texel = m_Source ? m_Source(i, j) : m_Texels[at];
    if (m_bLinearLight) {
        for (float& channel : texel) {
            channel = static_cast<float>(kernels::SrgbToLinear(channel));
        }
    }
    return texel;
}

// The decoded table is built the first time linear light is turned on and kept afterwards, so
// switching back and forth costs nothing more. It is a second full copy of the texels. The const
// methods read this state, so no other thread may be rendering during the call.
void CReferenceRenderer::SetLinearLight(bool linear) {
    m_bLinearLight = linear;
    if (linear && m_LinearTexels.empty() && !m_Texels.empty()) {
        m_LinearTexels = m_Texels;
        for (Rgb& texel : m_LinearTexels) {
            for (float& channel : texel) {
                channel = static_cast<float>(kernels::SrgbToLinear(channel));
            }
        }
    }
}

// Encoding comes after the weighing, since the filter has to sum linear values. Shade and Explain
// do not call this, so with linear light on their colours are linear.
float CReferenceRenderer::OutputValue(float shaded) const {
    return m_bLinearLight ? static_cast<float>(kernels::LinearToSrgb(shaded)) : shaded;
}

// One shrinking axis is enough: 1000 texels at zoom.width 0.5 on 400 pixels give 1.25, so the view
// counts as minified even if the other axis enlarges. Exactly one texel per pixel does not. The
// view's sizes must not be 0.
bool CReferenceRenderer::IsMinified(const ZoomWindow& zoom, int viewWidth, int viewHeight) const {
    // OpenGL's scale factor for a quad that maps texture coordinates linearly onto the viewport.
    const double texelsPerPixelX = static_cast<double>(zoom.width) * m_nWidth / viewWidth;
    const double texelsPerPixelY = static_cast<double>(zoom.height) * m_nHeight / viewHeight;
    return std::max(texelsPerPixelX, texelsPerPixelY) > 1.0;
}

// With 4 texels, s = 0.6 gives 2.4 and so texel 2; s = 1 gives 4, which Texel brings back to 3.
CReferenceRenderer::Rgb CReferenceRenderer::Nearest(float s, float t) const {
    const int i = static_cast<int>(std::floor(static_cast<double>(s) * m_nWidth));
    const int j = static_cast<int>(std::floor(static_cast<double>(t) * m_nHeight));
    return Texel(i, j);
}

CReferenceRenderer::Rgb CReferenceRenderer::Linear(float s, float t) const {
    // OpenGL's linear filter: the texel values sit at texel centres.
    const double u = static_cast<double>(s) * m_nWidth - 0.5;
    const double v = static_cast<double>(t) * m_nHeight - 0.5;
    // Floor, not a cast, because u reaches -0.5 at the left edge: there i0 is -1 and alpha 0.5,
    // and both neighbours clamp to texel 0. Truncation to 0 would make alpha negative and
    // extrapolate.
    const double i0 = std::floor(u);
    const double j0 = std::floor(v);
    const double alpha = u - i0;
    const double beta = v - j0;
    const int i = static_cast<int>(i0);
    const int j = static_cast<int>(j0);
    const Rgb t00 = Texel(i, j);
    const Rgb t10 = Texel(i + 1, j);
    const Rgb t01 = Texel(i, j + 1);
    const Rgb t11 = Texel(i + 1, j + 1);
    Rgb result{};
    for (int c = 0; c < 3; ++c) {
        result[c] =
            static_cast<float>((1 - alpha) * (1 - beta) * t00[c] + alpha * (1 - beta) * t10[c] +
                               (1 - alpha) * beta * t01[c] + alpha * beta * t11[c]);
    }
    return result;
}

// The shader methods below repeat the shader texts in single precision, operation by operation.

CReferenceRenderer::Rgb CReferenceRenderer::BiLinearShader(float s, float t) const {
    // Float is deliberate here, unlike in Linear: from u = 4096 on a float steps by 1/2048 or
    // more, so the fraction a is coarser than in double precision and the two methods can differ
    // slightly.
    const float u = s * static_cast<float>(m_nWidth) - 0.5f;
    const float v = t * static_cast<float>(m_nHeight) - 0.5f;
    const float nX = std::floor(u);
    const float nY = std::floor(v);
    const float a = u - nX;
    const float b = v - nY;
    const int i = static_cast<int>(nX);
    const int j = static_cast<int>(nY);
    const Rgb p00 = Texel(i, j);
    const Rgb p10 = Texel(i + 1, j);
    const Rgb p01 = Texel(i, j + 1);
    const Rgb p11 = Texel(i + 1, j + 1);
    Rgb result{};
    // Blends along each row first, then between the two rows; another order would be equal on
    // paper but could round differently.
    for (int c = 0; c < 3; ++c) {
        const float q0 = p00[c] * (1.0f - a) + p10[c] * a;
        const float q1 = p01[c] * (1.0f - a) + p11[c] * a;
        result[c] = q0 * (1.0f - b) + q1 * b;
    }
    return result;
}

CReferenceRenderer::Rgb CReferenceRenderer::BiCubicShader(int method, float s, float t) const {
    const float u = s * static_cast<float>(m_nWidth) - 0.5f;
    const float v = t * static_cast<float>(m_nHeight) - 0.5f;
    const float nX = std::floor(u);
    const float nY = std::floor(v);
    const float a = u - nX;
    const float b = v - nY;
    float wx[4];
    float wy[4];
    // Entry k belongs to the texel at offset k - 1 from the base: a = 0.25 gives distances -1.25,
    // -0.25, 0.75 and 1.75. The vertical distance is negated, which matches RawTaps, where rows
    // count downwards and the offsets change sign.
    for (int k = 0; k < 4; ++k) {
        wx[k] = kernels::ShaderKernelWeight(method, static_cast<float>(k - 1) - a);
        wy[k] = kernels::ShaderKernelWeight(method, -(static_cast<float>(k - 1) - b));
    }
    const int i = static_cast<int>(nX);
    const int j = static_cast<int>(nY);
    float sum[3] = {0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    for (int m = -1; m <= 2; ++m) {
        for (int n = -1; n <= 2; ++n) {
            const Rgb texel = Texel(i + m, j + n);
            for (int c = 0; c < 3; ++c) {
                sum[c] = sum[c] + texel[c] * wy[n + 1] * wx[m + 1];
            }
            total = total + wy[n + 1] * wx[m + 1];
        }
    }
    // Dividing by the summed weights keeps a flat area at its own colour even where the kernel's
    // samples do not add up to exactly 1.
    return {sum[0] / total, sum[1] / total, sum[2] / total};
}

CReferenceRenderer::Rgb CReferenceRenderer::Shade(int method, float s, float t,
                                                  bool minified) const {
    // Black for a picture without size or without any source of texels; past this check Texel's
    // clamping is valid.
    if (m_nWidth == 0 || m_nHeight == 0 || (m_Texels.empty() && !m_Source)) {
        return {0.0f, 0.0f, 0.0f};
    }
    switch (method) {
        case InterpolationMethod::kNearest:
            // The texture's minification filter is GL_LINEAR, whatever the method's filter.
            return minified ? Linear(s, t) : Nearest(s, t);
        case InterpolationMethod::kLinear:
            return Linear(s, t);
        case InterpolationMethod::kBiLinear:
            return BiLinearShader(s, t);
        case InterpolationMethod::kBiCubicTriangular:
        case InterpolationMethod::kBiCubicBell:
        case InterpolationMethod::kBiCubicBSpline:
        case InterpolationMethod::kBiCubicCatmullRom:
            return BiCubicShader(method, s, t);
        default:
            return {0.0f, 0.0f, 0.0f};
    }
}

// Lists the texels a method reads with their weights before normalisation, which Explain does
// afterwards. An unknown method gives an empty list, as Shade gives black.
std::vector<CReferenceRenderer::Tap> CReferenceRenderer::RawTaps(int method, float s, float t,
                                                                 bool minified) const {
    std::vector<Tap> taps;
    // (column, row) count from the picture's top-left corner.
    const auto add = [&](int column, int row, int gridX, int gridY, double weight) {
        Tap tap;
        // The grid position is kept apart from the clamped column and row: at an edge several taps
        // name the same texel yet hold different places in the grid.
        tap.gridX = gridX;
        tap.gridY = gridY;
        tap.column = std::clamp(column, 0, m_nWidth - 1);
        tap.row = std::clamp(row, 0, m_nHeight - 1);
        tap.weight = weight;
        // Texel counts rows from the other end: in a picture 10 high, row 0 is j = 9.
        tap.value = Texel(tap.column, m_nHeight - 1 - tap.row);
        taps.push_back(tap);
    };
    const bool nearest = method == InterpolationMethod::kNearest && !minified;
    if (nearest) {
        // The texel whose square holds the point, as Nearest() picks it.
        const int i = static_cast<int>(std::floor(static_cast<double>(s) * m_nWidth));
        const int j = static_cast<int>(std::floor(static_cast<double>(t) * m_nHeight));
        add(i, m_nHeight - 1 - j, 0, 0, 1.0);
        return taps;
    }
    // The others weigh a grid of texel centres around the point separably, from the centre
    // above-left of it: 2 x 2 for the linear methods, 4 x 4 for the bicubic ones. Where the
    // point lies exactly on a row or column of centres, the grid's extra row or column has
    // weight 0, whichever side the arithmetic put it on.
    const bool bicubic = kernels::IsBiCubicMethod(method);
    // Nearest can only arrive here minified, where Shade filters linearly too.
    const bool linear = method == InterpolationMethod::kLinear ||
                        method == InterpolationMethod::kBiLinear ||
                        method == InterpolationMethod::kNearest;
    if (!bicubic && !linear) {
        return taps;
    }
    const double x = static_cast<double>(s) * m_nWidth - 0.5;
    // Flipping t makes y grow downwards, so row is the centre above the point and b the distance
    // below it.
    const double y = (1.0 - static_cast<double>(t)) * m_nHeight - 0.5;
    const int column = static_cast<int>(std::floor(x));
    const int row = static_cast<int>(std::floor(y));
    const double a = x - column;
    const double b = y - row;
    const int side = bicubic ? 4 : 2;
    const int first = bicubic ? -1 : 0;
    // The linear methods use a triangle: a = 0.25 has offsets -0.25 and 0.75, hence weights 0.75
    // and 0.25.
    const auto kernel = [method, bicubic](double offset) -> double {
        return bicubic ? kernels::ShaderKernelWeight(method, static_cast<float>(offset))
                       : std::max(0.0, 1.0 - std::abs(offset));
    };
    for (int gy = 0; gy < side; ++gy) {
        for (int gx = 0; gx < side; ++gx) {
            // A bicubic grid on base column 5 covers columns 4 to 7, a linear one 5 and 6; add
            // clamps those outside.
            add(column + first + gx, row + first + gy, gx, gy,
                kernel(first + gx - a) * kernel(first + gy - b));
        }
    }
    return taps;
}

// The position and base texel are filled in even for an empty picture, which then has no taps.
CReferenceRenderer::Explanation CReferenceRenderer::Explain(int method, float s, float t,
                                                            bool minified) const {
    Explanation explanation;
    explanation.method = method;
    explanation.x = static_cast<double>(s) * m_nWidth;
    explanation.y = (1.0 - static_cast<double>(t)) * m_nHeight;
    // Measured between texel centres: x = 5.2 gives left = 4 and a = 0.7.
    const double left = std::floor(explanation.x - 0.5);
    const double top = std::floor(explanation.y - 0.5);
    explanation.baseColumn = static_cast<int>(left);
    explanation.baseRow = static_cast<int>(top);
    explanation.a = explanation.x - 0.5 - left;
    explanation.b = explanation.y - 0.5 - top;
    if (m_nWidth == 0 || m_nHeight == 0 || (m_Texels.empty() && !m_Source)) {
        return explanation;
    }
    explanation.taps = RawTaps(method, s, t, minified);
    double total = 0.0;
    for (const Tap& tap : explanation.taps) {
        total += tap.weight;
    }
    for (Tap& tap : explanation.taps) {
        // A zero sum leaves every weight at 0 instead of dividing by it.
        tap.weight = total != 0.0 ? tap.weight / total : 0.0;
    }
    // The value comes from Shade, not from summing the taps, so it is the rendered colour before
    // encoding; a sum of the listed taps may differ from it by rounding.
    explanation.value = Shade(method, s, t, minified);
    return explanation;
}

std::vector<float> CReferenceRenderer::RenderRgb(int method, const ZoomWindow& zoom, int viewWidth,
                                                 int viewHeight) const {
    std::vector<float> rgb(static_cast<std::size_t>(std::max(viewWidth, 0)) *
                           static_cast<std::size_t>(std::max(viewHeight, 0)) * 3);
    // This must precede IsMinified, which divides by the view's size.
    if (rgb.empty()) {
        return rgb;
    }
    const bool minified = IsMinified(zoom, viewWidth, viewHeight);
    // s depends on the column alone, so it is worked out once per column and reused in each row.
    std::vector<float> columnS(static_cast<std::size_t>(viewWidth));
    for (int px = 0; px < viewWidth; ++px) {
        columnS[px] = FragmentS(zoom, px, viewWidth);
    }
    // Past the picture's edges the view shows grey, not the clamped edge texels.
    const PixelSpan columns = RegionGeometry::InsideSpan(
        zoom.x, static_cast<float>(static_cast<double>(zoom.x) + zoom.width), viewWidth);
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), viewHeight);
    // The grey is written as it stands, without OutputValue, so it looks the same with linear
    // light on or off.
    const Rgb grey{kOutsideGrey, kOutsideGrey, kOutsideGrey};
    for (int py = 0; py < viewHeight; ++py) {
        const float t = FragmentT(zoom, py, viewHeight);
        const bool rowInside = py >= rows.begin && py < rows.end;
        for (int px = 0; px < viewWidth; ++px) {
            const bool inside = rowInside && px >= columns.begin && px < columns.end;
            Rgb colour = grey;
            if (inside) {
                colour = Shade(method, columnS[px], t, minified);
                for (float& channel : colour) {
                    channel = OutputValue(channel);
                }
            }
            std::copy(colour.begin(), colour.end(),
                      rgb.begin() + (static_cast<std::ptrdiff_t>(py) * viewWidth + px) * 3);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> CReferenceRenderer::RenderBgr(int method, const ZoomWindow& zoom,
                                                        int viewWidth, int viewHeight) const {
    const std::vector<float> rgb = RenderRgb(method, zoom, viewWidth, viewHeight);
    return ToBgrRows(rgb, viewWidth, viewHeight);
}

// Expects three floats per pixel with no padding between rows, as RenderRgb returns them.
std::vector<std::uint8_t> CReferenceRenderer::ToBgrRows(const std::vector<float>& rgb,
                                                        int viewWidth, int viewHeight) {
    const std::int64_t rowSize = RowSize(std::max(viewWidth, 0));
    // Zero-filled up front, because the loop writes only the pixels and leaves each row's padding
    // untouched.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rowSize * std::max(viewHeight, 0)), 0);
    for (int py = 0; py < viewHeight; ++py) {
        for (int px = 0; px < viewWidth; ++px) {
            const float* colour = &rgb[(static_cast<std::size_t>(py) * viewWidth + px) * 3];
            std::uint8_t* out = &bgr[static_cast<std::size_t>(rowSize * py + 3 * px)];
            out[0] = ToUnorm8(colour[2]);
            out[1] = ToUnorm8(colour[1]);
            out[2] = ToUnorm8(colour[0]);
        }
    }
    return bgr;
}

std::uint8_t CReferenceRenderer::ToUnorm8(float value) {
    // NaN compares false and lands on 0.
    const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}
