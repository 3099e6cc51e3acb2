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
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    const std::int64_t rowSize = RowSize(w);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(rowSize * h), 0);
    for (int j = 0; j < h; ++j) {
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

CAlphaReference::CAlphaReference(int width, int height, const std::uint8_t* premultipliedRows)
    : m_Colour(width, height, Channels(width, height, premultipliedRows, false).data()),
      m_Coverage(width, height, Channels(width, height, premultipliedRows, true).data()) {}

std::vector<std::uint8_t> CAlphaReference::RenderBgr(int method, const ZoomWindow& zoom,
                                                     int viewWidth, int viewHeight,
                                                     Background background) const {
    return Composite(m_Colour.RenderRgb(method, zoom, viewWidth, viewHeight),
                     m_Coverage.RenderRgb(method, zoom, viewWidth, viewHeight), zoom, viewWidth,
                     viewHeight, background);
}

std::vector<std::uint8_t> CAlphaReference::RenderFamilyBgr(const kernels::KernelFamily& kernel,
                                                           const ZoomWindow& zoom, int viewWidth,
                                                           int viewHeight,
                                                           Background background) const {
    const CSeparableReference colour(m_Colour, kernels::DescribeFamilyKernel(kernel), false);
    const CSeparableReference coverage(m_Coverage, kernels::DescribeFamilyKernel(kernel), false);
    return Composite(colour.RenderRgb(zoom, viewWidth, viewHeight),
                     coverage.RenderRgb(zoom, viewWidth, viewHeight), zoom, viewWidth, viewHeight,
                     background);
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
    const PixelSpan rows = RegionGeometry::InsideSpan(
        zoom.y, static_cast<float>(static_cast<double>(zoom.y) + zoom.height), h);
    const auto clamped = [](float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; };
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const std::size_t at = (static_cast<std::size_t>(py) * w + px) * 3;
            const bool inside =
                py >= rows.begin && py < rows.end && px >= columns.begin && px < columns.end;
            const float alpha = clamped(coverage[at]);
            const float behind = Backgrounds::LevelAt(background, px, py) / 255.0f;
            std::uint8_t* out = &bgr[static_cast<std::size_t>(rowSize * py + 3 * px)];
            for (int c = 0; c < 3; ++c) {
                const float value =
                    inside ? clamped(colour[at + c]) + (1.0f - alpha) * behind : colour[at + c];
                out[2 - c] = CReferenceRenderer::ToUnorm8(value);
            }
        }
    }
    return bgr;
}
