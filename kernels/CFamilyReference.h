#pragma once

#include <cstdint>
#include <vector>

#include "CReferenceRenderer.h"
#include "KernelFamily.h"

struct ZoomWindow;

// A CPU rendering of a view through any kernel of the family, for comparison with the GPU
// programs. Each view pixel weighs the 2r x 2r texels around its sample, w(m, n) = k(m - a)
// k(n - b), divided by the sum of the weights, in double precision with no clamping between the
// two directions. The sample's texel position is worked out in single precision as the shaders
// work it out (u = s W - 0.5, nX = floor(u), a = u - nX), texels beyond the picture repeat its
// edge, and the view is grey past the picture, as CReferenceRenderer draws it. No GL, no Qt.
class CFamilyReference {
public:
    using Rgb = CReferenceRenderer::Rgb;

    // The picture is `picture`'s, which must outlive this.
    CFamilyReference(const CReferenceRenderer& picture, const kernels::KernelFamily& kernel);

    const kernels::KernelFamily& Kernel() const { return m_Kernel; }

    // The colour at texture coordinate (s, t), unclamped.
    Rgb Shade(float s, float t) const;
    // The same colour with the texels and normalised weights that make it, the grid's top row
    // first; `method` is -1.
    CReferenceRenderer::Explanation Explain(float s, float t) const;

    // The view as unclamped RGB floats, three per pixel, rows bottom-up; in the picture's linear
    // light (CReferenceRenderer::SetLinearLight) weighed in linear light and encoded back.
    std::vector<float> RenderRgb(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

private:
    struct Axis {
        // The texel centre at or below the sample, and the sample's distance past it.
        int base = 0;
        double fraction = 0.0;
        // k(t - r + 1 - fraction) for the Taps() taps, not normalised.
        std::array<double, kernels::KernelFamily::kMaxTaps> weights{};
    };
    Axis AxisAt(float coordinate, int size) const;
    Rgb Shade(const Axis& x, const Axis& y) const;

    const CReferenceRenderer& m_Picture;
    kernels::KernelFamily m_Kernel;
};
