/*
 * Splits a four-byte-per-pixel picture into separate 24-bit pictures, renders each with the same
 * kernel and view, and joins the results pixel by pixel. Both render methods follow one path:
 * colour first, then the remainder added when there is one, then Composite with the coverage. Only
 * Exact fills the remainder; the public constructor leaves it empty and takes the colour as
 * already multiplied. Bytes come in as blue, green, red, are handled as RGB floats in between, and
 * go out as blue, green, red again.
 */
#include "CAlphaReference.h"

#include <algorithm>

#include "CSeparableReference.h"
#include "ImageBuffer.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

namespace {

// The colour (or, with `alphaAsGrey`, the alpha in all three channels) as 24-bit rows.
std::vector<std::uint8_t> Channels(int width, int height, const std::uint8_t* rows,
                                   bool alphaAsGrey) {
    // A negative size counts as zero, so the loops do not run and `rows` is not read.
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    const std::int64_t rowSize = RowSize(w);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rowSize * h), 0);
    for (int j = 0; j < h; ++j) {
        // Source rows are packed at w x 4 bytes while target rows advance by rowSize, so bytes
        // past 3 x w in a target row keep their initial zero. The 64-bit cast keeps the offset of
        // a large picture from overflowing int.
        const std::uint8_t* source = rows + static_cast<std::int64_t>(j) * w * 4;
        std::uint8_t* target = bgr.data() + rowSize * j;
        for (int i = 0; i < w; ++i) {
            for (int c = 0; c < 3; ++c)
                target[3 * i + c] = alphaAsGrey ? source[4 * i + 3] : source[4 * i + c];
        }
    }
    return bgr;
}

}  // namespace

// Each Channels buffer is a temporary that dies once its member is built, so the pointer handed
// over is valid only during that member's construction.
CAlphaReference::CAlphaReference(int width, int height, const std::uint8_t* premultipliedRows)
    : m_Colour(width, height, Channels(width, height, premultipliedRows, false).data()),
      m_Coverage(width, height, Channels(width, height, premultipliedRows, true).data()) {}

// Only the colour bytes of `quotient` and `remainder` and only the alpha bytes of `coverage` are
// used, which is why Exact can pass its straight rows as the coverage unchanged.
CAlphaReference::CAlphaReference(int width, int height, const std::vector<std::uint8_t>& quotient,
                                 const std::vector<std::uint8_t>& remainder,
                                 const std::vector<std::uint8_t>& coverage)
    : m_Colour(width, height, Channels(width, height, quotient.data(), false).data()),
      m_Coverage(width, height, Channels(width, height, coverage.data(), true).data()),
      m_Remainder(std::in_place, width, height,
                  Channels(width, height, remainder.data(), false).data()) {}

CAlphaReference CAlphaReference::Exact(int width, int height, const std::uint8_t* straightRows) {
    const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    std::vector<std::uint8_t> quotient(count * 4);
    std::vector<std::uint8_t> remainder(count * 4);
    for (std::size_t i = 0; i < count * 4; ++i) {
        // Setting the two low bits of the index gives the alpha byte of the same pixel: bytes 4 to
        // 7 all read byte 7.
        const unsigned alpha = straightRows[i | 3];
        // Colour 200 at alpha 100 gives 20000, stored as quotient 78 and remainder 110, since 78 x
        // 255 + 110 = 20000. The largest product, 255 x 255, has quotient 255, so both parts fit a
        // byte. The alpha byte is multiplied by 255 so that it comes back unchanged with remainder
        // 0.
        const unsigned product = (i & 3) == 3 ? alpha * 255u : straightRows[i] * alpha;
        quotient[i] = static_cast<std::uint8_t>(product / 255u);
        remainder[i] = static_cast<std::uint8_t>(product % 255u);
    }
    return CAlphaReference(width, height, quotient, remainder,
                           std::vector<std::uint8_t>(straightRows, straightRows + count * 4));
}

std::vector<float> CAlphaReference::WithRemainder(std::vector<float> colour,
                                                  const std::vector<float>& remainder) const {
    for (std::size_t i = 0; i < colour.size() && i < remainder.size(); ++i) {
        // Rendered values are already bytes over 255, so a second division scales the remainder to
        // fractions of a level: 110 renders as about 0.431 where the picture is flat, and adds
        // 0.431 / 255.
        colour[i] += remainder[i] / 255.0f;
    }
    return colour;
}

std::vector<std::uint8_t> CAlphaReference::RenderBgr(int method, const ZoomWindow& zoom,
                                                     int viewWidth, int viewHeight,
                                                     Background background) const {
    std::vector<float> colour = m_Colour.RenderRgb(method, zoom, viewWidth, viewHeight);
    if (m_Remainder) {
        colour = WithRemainder(std::move(colour),
                               m_Remainder->RenderRgb(method, zoom, viewWidth, viewHeight));
    }
    return Composite(colour, m_Coverage.RenderRgb(method, zoom, viewWidth, viewHeight), zoom,
                     viewWidth, viewHeight, background);
}

std::vector<std::uint8_t> CAlphaReference::RenderFamilyBgr(const kernels::KernelFamily& kernel,
                                                           const ZoomWindow& zoom, int viewWidth,
                                                           int viewHeight,
                                                           Background background) const {
    // All the pictures must go through the same kernel description: quotient and remainder add up
    // to the exact colour, and colour matches coverage, only if their texels get equal weights.
    const CSeparableReference colour(m_Colour, kernels::DescribeFamilyKernel(kernel), false);
    const CSeparableReference coverage(m_Coverage, kernels::DescribeFamilyKernel(kernel), false);
    std::vector<float> values = colour.RenderRgb(zoom, viewWidth, viewHeight);
    if (m_Remainder) {
        const CSeparableReference remainder(*m_Remainder, kernels::DescribeFamilyKernel(kernel),
                                            false);
        values = WithRemainder(std::move(values), remainder.RenderRgb(zoom, viewWidth, viewHeight));
    }
    return Composite(values, coverage.RenderRgb(zoom, viewWidth, viewHeight), zoom, viewWidth,
                     viewHeight, background);
}

std::vector<std::uint8_t> CAlphaReference::Composite(const std::vector<float>& colour,
                                                     const std::vector<float>& coverage,
                                                     const ZoomWindow& zoom, int viewWidth,
                                                     int viewHeight, Background background) {
    const int w = std::max(viewWidth, 0);
    const int h = std::max(viewHeight, 0);
    const std::int64_t rowSize = RowSize(w);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rowSize * h), 0);
    // Past the picture the view is plain grey, with nothing behind it.
    const PixelSpan columns = RegionGeometry::InsideSpan(
        zoom.x, static_cast<float>(static_cast<double>(zoom.x) + zoom.width), w);
    // The far edge is added in double before it is rounded to float, the same expression
    // CFamilyReference uses, so both get the same inside pixels. The spans are half-open: `end` is
    // the first pixel outside.
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), h);
    // Written as a test for greater than zero, so that a NaN also becomes 0.
    const auto clamped = [](float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; };
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            // The float views have no row padding, unlike the output rows, so the two need
            // separate indices.
            const std::size_t at = (static_cast<std::size_t>(py) * w + px) * 3;
            const bool inside =
                py >= rows.begin && py < rows.end && px >= columns.begin && px < columns.end;
            // The three coverage channels hold the same alpha, so the first is enough. A kernel
            // with negative weights can overshoot: an unclamped 1.08 would subtract 0.08 of the
            // background.
            const float alpha = clamped(coverage[at]);
            const float behind = Backgrounds::LevelAt(background, px, py) / 255.0f;
            std::uint8_t* out = &bgr[static_cast<std::size_t>(rowSize * py + 3 * px)];
            for (int c = 0; c < 3; ++c) {
                // Colour 0.3 with alpha 0.4 over a level of 0.5 gives 0.3 + 0.6 x 0.5 = 0.6.
                const float value =
                    inside ? clamped(colour[at + c]) + (1.0f - alpha) * behind : colour[at + c];
                out[2 - c] = CReferenceRenderer::ToUnorm8(value);
            }
        }
    }
    return bgr;
}
