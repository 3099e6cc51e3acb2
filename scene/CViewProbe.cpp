#include "CViewProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CFamilyReference.h"
#include "CReferenceRenderer.h"
#include "RegionGeometry.h"

namespace {

// The block around a point that every method's taps fall in: the 2r x 2r texel centres around
// it (r the widest support, 2 for the originals), clamped to the picture.
struct Block {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

Block BlockAround(float s, float t, int pictureWidth, int pictureHeight, int support) {
    const auto axis = [support](float coordinate, int size, int& first, int& count) {
        const int base = static_cast<int>(std::floor(static_cast<double>(coordinate) * size - 0.5));
        first = std::clamp(base - support + 1, 0, size - 1);
        const int last = std::clamp(base + support, 0, size - 1);
        count = last - first + 1;
    };
    Block block;
    axis(s, pictureWidth, block.column, block.width);
    axis(t, pictureHeight, block.row, block.height);
    return block;
}

}  // namespace

CViewProbe::Sample CViewProbe::SampleOf(const ZoomWindow& zoom, int viewWidth, int viewHeight,
                                        int px, int py) {
    Sample sample;
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    const int row = viewHeight - 1 - py;
    sample.s = RegionGeometry::SampleAt(zoom.x, right, px, viewWidth);
    sample.t = RegionGeometry::SampleAt(zoom.y, top, row, viewHeight);
    // The same test the view uses to grey what lies past the picture.
    const PixelSpan columns = RegionGeometry::InsideSpan(zoom.x, right, viewWidth);
    const PixelSpan rows = RegionGeometry::InsideSpan(zoom.y, top, viewHeight);
    sample.inside = px >= columns.begin && px < columns.end && row >= rows.begin && row < rows.end;
    return sample;
}

int CViewProbe::Tolerance(const MethodChoice& method) {
    return method.Type() == 0 ? 0 : method.Type() == 1 ? 2 : 1;
}

int CViewProbe::Disagreement(const ProbeReading& reading) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
        const int stored = CReferenceRenderer::ToUnorm8(reading.explanation.value[c]);
        largest = std::max(largest, std::abs(stored - reading.rendered[c]));
    }
    return largest;
}

CViewProbe::CViewProbe(int pictureWidth, int pictureHeight, BlockReader reader)
    : m_nPictureWidth(pictureWidth), m_nPictureHeight(pictureHeight), m_Reader(std::move(reader)) {}

std::vector<ProbeReading> CViewProbe::Explain(const std::vector<MethodChoice>& methods,
                                              const ZoomWindow& zoom, int viewWidth, int viewHeight,
                                              int px, int py, bool linearLight) const {
    std::vector<ProbeReading> readings;
    if (m_nPictureWidth <= 0 || m_nPictureHeight <= 0 || !m_Reader) {
        return readings;
    }
    const Sample sample = SampleOf(zoom, viewWidth, viewHeight, px, py);
    int support = 2;
    for (const MethodChoice& method : methods) {
        if (method.IsFamily()) {
            support = std::max(support, method.Kernel().Support());
        }
    }
    const Block block = BlockAround(sample.s, sample.t, m_nPictureWidth, m_nPictureHeight, support);
    std::vector<Rgb8> texels;
    if (!m_Reader(block.column, block.row, block.width, block.height, texels) ||
        texels.size() != static_cast<std::size_t>(block.width) * block.height) {
        return readings;
    }
    // Every tap of every method lies in the block once clamped to the picture.
    CReferenceRenderer reference(
        m_nPictureWidth, m_nPictureHeight, [&block, &texels](int i, int j) {
            const int column = std::clamp(i - block.column, 0, block.width - 1);
            const int row = std::clamp(j - block.row, 0, block.height - 1);
            const Rgb8& texel = texels[static_cast<std::size_t>(row) * block.width + column];
            return CReferenceRenderer::Rgb{texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f};
        });
    reference.SetLinearLight(linearLight);
    const bool minified = reference.IsMinified(zoom, viewWidth, viewHeight);
    for (const MethodChoice& method : methods) {
        ProbeReading reading;
        reading.method = method;
        reading.pixelX = px;
        reading.pixelY = py;
        reading.outside = !sample.inside;
        reading.explanation =
            method.IsFamily()
                ? CFamilyReference(reference, method.Kernel()).Explain(sample.s, sample.t)
                : reference.Explain(method.Type(), sample.s, sample.t, minified);
        reading.linearLight = linearLight;
        for (float& channel : reading.explanation.value) {
            channel = reference.OutputValue(channel);
        }
        if (reading.outside) {
            // The view shows grey there, whatever the clamped taps would give.
            reading.explanation.taps.clear();
            reading.explanation.value = {kOutsideGrey, kOutsideGrey, kOutsideGrey};
        }
        readings.push_back(reading);
    }
    return readings;
}
