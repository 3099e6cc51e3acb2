/*
 * Predicts, on the CPU, the colour each filtering method should give at one pixel of a zoomed
 * view, and measures how far a rendered pixel is from that prediction. Explain maps the pixel to a
 * picture point, reads one block of texels large enough for every requested method, and runs each
 * method's reference renderer over that block. Where the picture has alpha, it also works out the
 * colour blended over the background. The readings that result go to Disagreement, whose figure is
 * on the same 8-bit scale as the limits from Tolerance. Pixel rows arrive counted from the top,
 * while texture and block rows count from the bottom, so several steps flip them.
 */
#include "CViewProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "CPolarReference.h"
#include "CReferenceImage.h"
#include "CReferenceRenderer.h"
#include "CSeparableReference.h"
#include "RegionGeometry.h"

namespace {

// The block around a point that every method's taps fall in: the 2r x 2r texel centres around
// it (r the widest support, 2 for the fixed methods), clamped to the picture.
struct Block {
    // The first texel and the extent, with rows counted from the picture's bottom. Near an edge,
    // clamping makes the block narrower or lower than 2r.
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

Block BlockAround(float s, float t, int pictureWidth, int pictureHeight, int supportX,
                  int supportY) {
    const auto axis = [](float coordinate, int size, int support, int& first, int& count) {
        // The last texel whose centre is at or before the point. With coordinate 0.5 and size 8
        // this is floor(3.5) = 3, so a support of 2 takes texels 2 to 5, four in all.
        const int base = static_cast<int>(std::floor(static_cast<double>(coordinate) * size - 0.5));
        // Both ends are clamped separately, so the count is at least 1 for a picture that is not
        // empty. Coordinate 0 gives base -1, and support 2 then leaves texels 0 and 1.
        first = std::clamp(base - support + 1, 0, size - 1);
        const int last = std::clamp(base + support, 0, size - 1);
        count = last - first + 1;
    };
    Block block;
    axis(s, pictureWidth, supportX, block.column, block.width);
    axis(t, pictureHeight, supportY, block.row, block.height);
    return block;
}

}  // namespace

// Turns a view pixel, with py counted downward, into the picture point at which the view samples
// it, and tells whether that point is on the picture.
CViewProbe::Sample CViewProbe::SampleOf(const ZoomWindow& zoom, int viewWidth, int viewHeight,
                                        int px, int py) {
    Sample sample;
    // The sum is formed in double and rounded to float once.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    // Flips to a row counted from the bottom, as t grows upward: in a view 600 high, py 0 is row
    // 599.
    const int row = viewHeight - 1 - py;
    sample.s = RegionGeometry::SampleAt(zoom.x, right, px, viewWidth);
    sample.t = RegionGeometry::SampleAt(zoom.y, top, row, viewHeight);
    // The same test the view uses to grey what lies past the picture.
    const PixelSpan columns = RegionGeometry::InsideSpan(zoom.x, right, viewWidth);
    const PixelSpan rows = RegionGeometry::InsideSpan(zoom.y, top, viewHeight);
    // The spans are half open: the end column and the end row already lie outside.
    sample.inside = px >= columns.begin && px < columns.end && row >= rows.begin && row < rows.end;
    return sample;
}

// The largest difference, in 8-bit steps, to accept between prediction and frame: none for type 0,
// two for type 1, one for every other method, family kernels included.
int CViewProbe::Tolerance(const MethodChoice& method) {
    return method.Type() == 0 ? 0 : method.Type() == 1 ? 2 : 1;
}

// A reading blended over a background is allowed at least one step, so type 0 goes from 0 to 1
// while type 1 keeps its 2.
int CViewProbe::Tolerance(const ProbeReading& reading) {
    return std::max(Tolerance(reading.method), reading.shown ? 1 : 0);
}

// The largest channel difference between the prediction and reading.rendered, in 8-bit steps.
// Explain does not fill rendered, so it has to be set before the result means anything.
int CViewProbe::Disagreement(const ProbeReading& reading) {
    if (reading.mipmapped) {
        // The explanation works from the full-size texels and cannot predict a mipmapped pixel, so
        // such a reading counts as agreeing.
        return 0;
    }
    // Over a background, the frame holds the view over it.
    const auto shown = [&reading](int c) {
        return reading.shown ? (*reading.shown)[static_cast<std::size_t>(c)]
                             : reading.explanation.value[static_cast<std::size_t>(c)];
    };
    // At 8 bits both sides are whole levels and their difference is already in the unit returned.
    if (reading.scale == 255) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int stored = CReferenceRenderer::ToUnorm8(shown(c));
            largest = std::max(largest, std::abs(stored - reading.rendered[c]));
        }
        return largest;
    }
    // Keeps the division below from being by zero.
    const double scale = std::max(reading.scale, 1);
    double largest = 0.0;
    for (int c = 0; c < 3; ++c) {
        const float value = shown(c);
        // Quantises the prediction to the frame's own levels before comparing. NaN fails the
        // comparison with 0 and so becomes 0.
        const double stored = std::lround((value > 0.0f ? std::min(value, 1.0f) : 0.0f) * scale);
        largest = std::max(largest, std::abs(stored - reading.rendered[c]));
    }
    // Converts to 8-bit steps, rounding up so that a small difference is not lost: at scale 65535
    // a difference of 257 gives 1, and 258 gives 2.
    return static_cast<int>(std::ceil(largest * 255.0 / scale));
}

CViewProbe::CViewProbe(int pictureWidth, int pictureHeight, BlockReader reader)
    : m_nPictureWidth(pictureWidth), m_nPictureHeight(pictureHeight), m_Reader(std::move(reader)) {}

// Each constructor sets one reader and leaves the other empty. Explain takes the texel scale, 255
// or 65535, from whether the 16-bit one is set.
CViewProbe::CViewProbe(int pictureWidth, int pictureHeight, BlockReader16 reader)
    : m_nPictureWidth(pictureWidth),
      m_nPictureHeight(pictureHeight),
      m_Reader16(std::move(reader)) {}

// Fills a reading from the reference image, which is looked up by pixel and not filtered, so there
// are no taps. Returns false when no image is held, and the caller then drops the reading.
bool CViewProbe::ExplainReference(const Sample& sample, ProbeReading& reading) const {
    if (m_pReference == nullptr || !m_pReference->Holds()) {
        return false;
    }
    const int width = m_pReference->Width();
    const int height = m_pReference->Height();
    const CReferenceImage::Pixel pixel =
        CReferenceImage::PixelAt(sample.s, sample.t, width, height);
    // The last two values place the reference pixel's centre in picture texels, where whole
    // numbers are texel centres. With a reference 4 wide over a picture 8 wide, column 1 gives 1.5
    // * 8 / 4 - 0.5 = 2.5, midway between texels 2 and 3.
    reading.reference =
        ProbeReading::ReferencePixel{pixel.column,
                                     pixel.row,
                                     width,
                                     height,
                                     (pixel.column + 0.5) * m_nPictureWidth / width - 0.5,
                                     (pixel.row + 0.5) * m_nPictureHeight / height - 0.5};
    CReferenceRenderer::Explanation& e = reading.explanation;
    e.method = MethodChoice::kReference;
    e.x = double(sample.s) * m_nPictureWidth;
    // The explanation's y runs down from the picture's top, while t runs up.
    e.y = (1.0 - double(sample.t)) * m_nPictureHeight;
    const std::array<float, 3> value = m_pReference->Value(pixel.column, pixel.row);
    e.value = {value[0], value[1], value[2]};
    if (reading.outside) {
        e.value = {kOutsideGrey, kOutsideGrey, kOutsideGrey};
    }
    return true;
}

// Gives one reading per method, in the order asked for, except that a reference method without an
// image is left out; match readings by their method, not by index. The result is empty when the
// picture has no size, no reader is set or a read fails.
std::vector<ProbeReading> CViewProbe::Explain(const std::vector<MethodChoice>& methods,
                                              const ZoomWindow& zoom, int viewWidth, int viewHeight,
                                              int px, int py, bool prefilter,
                                              bool linearLight) const {
    std::vector<ProbeReading> readings;
    if (m_nPictureWidth <= 0 || m_nPictureHeight <= 0 || (!m_Reader && !m_Reader16)) {
        return readings;
    }
    const Sample sample = SampleOf(zoom, viewWidth, viewHeight, px, py);
    int support = 2;
    for (const MethodChoice& method : methods) {
        if (method.IsFamily()) {
            // At factor 1.0 the kernel is not widened, and half its taps is its reach to each
            // side.
            support =
                std::max(support, kernels::WidenedKernel(method.Description(), 1.0).Taps() / 2);
        }
    }
    // A widened kernel reaches ceil(r f) texels each way.
    int supportX = support;
    int supportY = support;
    // The widening depends on the kernel and the view's geometry, so a renderer with blank texels
    // is enough here, before any texel has been read.
    const auto widening = [&](const MethodChoice& method) {
        const CReferenceRenderer none(m_nPictureWidth, m_nPictureHeight,
                                      [](int, int) { return CReferenceRenderer::Rgb{}; });
        return CSeparableReference(none, method.Description())
            .WideningFor(zoom, viewWidth, viewHeight);
    };
    // Whether the prefilter widens this method's kernel in this view. Fixed methods without a
    // shader resource are left out; they are handled as mipmapped further down.
    const auto widened = [&](const MethodChoice& method) {
        return prefilter && (method.IsFamily() || method.ShaderResource() != 0) &&
               CSeparableReference::Widens(widening(method));
    };
    for (const MethodChoice& method : methods) {
        if (widened(method)) {
            const CSeparableReference::Widening w = widening(method);
            // A polar kernel's disc widens alike along both axes.
            const bool polar = method.Description().polar;
            const int x = polar ? std::max(w.x.Taps(), w.y.Taps()) : w.x.Taps();
            const int y = polar ? x : w.y.Taps();
            supportX = std::max(supportX, x / 2);
            supportY = std::max(supportY, y / 2);
        }
    }
    const Block block =
        BlockAround(sample.s, sample.t, m_nPictureWidth, m_nPictureHeight, supportX, supportY);
    // The texels on their own scale, c / 255 or c / 65535 as the texture returns them.
    std::vector<Rgb16> texels;
    const float scale = m_Reader16 ? 65535.0f : 255.0f;
    if (m_Reader16) {
        if (!m_Reader16(block.column, block.row, block.width, block.height, texels)) {
            return readings;
        }
    } else {
        std::vector<Rgb8> narrow;
        if (!m_Reader(block.column, block.row, block.width, block.height, narrow)) {
            return readings;
        }
        texels.reserve(narrow.size());
        for (const Rgb8& texel : narrow) {
            texels.push_back({texel[0], texel[1], texel[2]});
        }
    }
    // The lookups below index by the block's width and height, so a buffer of another size must
    // not get past here.
    if (texels.size() != static_cast<std::size_t>(block.width) * block.height) {
        return readings;
    }
    std::vector<Rgba16> withAlpha;
    // Without an alpha reader withAlpha stays empty, which marks the picture as opaque for the
    // rest of the function. A failed alpha read gives up all readings, not just the blending.
    if (m_AlphaReader &&
        (!m_AlphaReader(block.column, block.row, block.width, block.height, withAlpha) ||
         withAlpha.size() != texels.size())) {
        return readings;
    }
    // Every tap of every method lies in the block once clamped to the picture.
    CReferenceRenderer reference(
        m_nPictureWidth, m_nPictureHeight, [&block, &texels, scale](int i, int j) {
            // Picture indices become block indices: with a block starting at column 10 and 4 wide,
            // i = 12 reads entry 2, and i = 9 is held at entry 0.
            const int column = std::clamp(i - block.column, 0, block.width - 1);
            const int row = std::clamp(j - block.row, 0, block.height - 1);
            const Rgb16& texel = texels[static_cast<std::size_t>(row) * block.width + column];
            return CReferenceRenderer::Rgb{texel[0] / scale, texel[1] / scale, texel[2] / scale};
        });
    reference.SetLinearLight(linearLight);
    const bool minified = reference.IsMinified(zoom, viewWidth, viewHeight);
    // The alpha as a grey picture of its own: every method weighs it as it weighs the colour, and
    // it is never decoded, in linear light or not. The colour with it, at the texture's 16 bits,
    // tells what the frame shows over the background, which the colour's 8 bits would tell only
    // within a few levels in linear light.
    std::optional<CReferenceRenderer> coverage;
    std::optional<CReferenceRenderer> premultiplied;
    if (!withAlpha.empty()) {
        // Holds references to the block and the texels, so the two renderers that copy it must not
        // outlive this call.
        const auto texel = [&block, &withAlpha](int i, int j) -> const Rgba16& {
            const int column = std::clamp(i - block.column, 0, block.width - 1);
            const int row = std::clamp(j - block.row, 0, block.height - 1);
            return withAlpha[static_cast<std::size_t>(row) * block.width + column];
        };
        coverage.emplace(m_nPictureWidth, m_nPictureHeight, [texel](int i, int j) {
            const float alpha = texel(i, j)[3] / 65535.0f;
            return CReferenceRenderer::Rgb{alpha, alpha, alpha};
        });
        premultiplied.emplace(m_nPictureWidth, m_nPictureHeight, [texel](int i, int j) {
            const Rgba16& t = texel(i, j);
            return CReferenceRenderer::Rgb{t[0] / 65535.0f, t[1] / 65535.0f, t[2] / 65535.0f};
        });
        premultiplied->SetLinearLight(linearLight);
    }
    // One method's explanation from `source`, the colour's or the alpha's renderer.
    const auto explain = [&](const MethodChoice& method, const CReferenceRenderer& source,
                             double* widenedBy) {
        // A fixed method gets a default description, so the polar branch is chosen by family
        // kernels' own settings.
        const kernels::KernelDescription description =
            method.IsFamily() ? method.Description() : kernels::KernelDescription{};
        if (description.polar) {
            const CPolarReference polar(source, description, widened(method));
            const double factor = polar.FactorFor(zoom, viewWidth, viewHeight);
            // widenedBy is written only when the kernel really is widened; otherwise the caller's
            // value stands.
            if (widened(method)) {
                *widenedBy = factor;
            }
            return polar.Explain(sample.s, sample.t, factor);
        }
        if (widened(method)) {
            const CSeparableReference wide(source, method.Description());
            const CSeparableReference::Widening w = wide.WideningFor(zoom, viewWidth, viewHeight);
            *widenedBy = CSeparableReference::Minification(w);
            return wide.Explain(w, sample.s, sample.t);
        }
        // The last case is unwidened: a family kernel at its own size, or a fixed method, which
        // also needs to know whether the view minifies.
        return method.IsFamily() ? CSeparableReference(source, method.Description(), false)
                                       .Explain(sample.s, sample.t)
                                 : source.Explain(method.Type(), sample.s, sample.t, minified);
    };
    for (const MethodChoice& method : methods) {
        ProbeReading reading;
        reading.method = method;
        reading.pixelX = px;
        reading.pixelY = py;
        reading.outside = !sample.inside;
        reading.scale = static_cast<int>(scale);
        if (method.IsReference()) {
            if (ExplainReference(sample, reading)) {
                readings.push_back(reading);
            }
            // Reference readings skip everything below, so their value is neither passed through
            // OutputValue nor blended over the background.
            continue;
        }
        reading.explanation = explain(method, reference, &reading.widenedBy);
        if (prefilter && method.IsFixed() && method.ShaderResource() == 0 &&
            CSeparableReference::Widens(widening(method))) {
            reading.mipmapped = true;
            // The listed taps would be full-size texels, which are not what a mipmapped lookup
            // reads. Clearing them also leaves tapTexels empty.
            reading.explanation.taps.clear();
        }
        reading.linearLight = linearLight;
        if (!withAlpha.empty()) {
            for (const CReferenceRenderer::Tap& tap : reading.explanation.taps) {
                // Taps count rows from the top, the block from the bottom.
                const int column = std::clamp(tap.column - block.column, 0, block.width - 1);
                // In a picture 100 high, tap row 97 is row 2 from the bottom, which is entry 1 of
                // a block starting at row 1. The map key keeps the tap's own row from the top.
                const int row =
                    std::clamp(m_nPictureHeight - 1 - tap.row - block.row, 0, block.height - 1);
                reading.tapTexels[{tap.column, tap.row}] =
                    withAlpha[static_cast<std::size_t>(row) * block.width + column];
            }
        }
        // Has to come before the outside case below, whose grey is already a displayed value and
        // must not be converted.
        for (float& channel : reading.explanation.value) {
            channel = reference.OutputValue(channel);
        }
        // Anti-ringing's range and the value before it, on the value's scale.
        for (auto* values :
             {&reading.explanation.lo, &reading.explanation.hi, &reading.explanation.before}) {
            for (float& channel : *values) {
                channel = reference.OutputValue(channel);
            }
        }
        if (coverage && !reading.mipmapped && !reading.outside) {
            double unused = 0.0;
            // The alpha picture has three equal channels, so the first is enough. It goes to a
            // dummy widenedBy to leave the reading's own figure alone.
            const float alpha = explain(method, *coverage, &unused).value[0];
            reading.viewAlpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
            const float behind =
                Backgrounds::LevelAt(m_Background, px, viewHeight - 1 - py) / 255.0f;
            const CReferenceRenderer::Rgb colour = explain(method, *premultiplied, &unused).value;
            std::array<float, 3> shown{};
            for (std::size_t c = 0; c < 3; ++c) {
                // The blend adds the background to the colour as the frame clamps it.
                const float value = premultiplied->OutputValue(colour[c]);
                // The colour is premultiplied, so it is not multiplied by alpha again: colour 0.3
                // with alpha 0.5 over a background of 0.8 gives 0.3 + 0.5 * 0.8 = 0.7.
                shown[c] = (value > 0.0f ? std::min(value, 1.0f) : 0.0f) +
                           (1.0f - *reading.viewAlpha) * behind;
            }
            reading.shown = shown;
        }
        if (reading.outside) {
            reading.explanation.antiring = false;
            // The view shows grey there, whatever the clamped taps would give.
            reading.explanation.taps.clear();
            reading.explanation.value = {kOutsideGrey, kOutsideGrey, kOutsideGrey};
        }
        readings.push_back(reading);
    }
    return readings;
}
