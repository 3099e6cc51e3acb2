#pragma once

#include <cstdint>
#include <vector>

#include "CReferenceRenderer.h"
#include "KernelDescription.h"

struct ZoomWindow;

// A CPU rendering of a view through a polar kernel, in double precision with the exact weight
// functions, for comparison with the GPU's polar program. Each view pixel's sample at the
// shaders' single-precision texel position (u, v) = (s W - 0.5, t H - 0.5) weighs every texel
// whose centre lies within the kernel's radius by k(d), normalised to sum 1 (kernels::PolarTapsAt);
// texels beyond the picture repeat its edge; then anti-ringing pulls each channel towards the
// range of the 2 x 2 texels around the sample by the kernel's strength. Widened (the prefilter),
// a view that shrinks the picture widens the disc by the larger of its two axes' texels per
// pixel. The view is grey past the picture, as CReferenceRenderer draws it. No GL, no Qt.
class CPolarReference {
public:
    using Rgb = CReferenceRenderer::Rgb;

    // `picture` must outlive this.
    CPolarReference(const CReferenceRenderer& picture, kernels::KernelDescription kernel,
                    bool widened = false);

    const kernels::KernelDescription& Kernel() const { return m_Kernel; }
    // The factor a viewWidth x viewHeight view of `zoom` widens the disc by: 1 unless widened and
    // the view shrinks the picture.
    double FactorFor(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;

    // The colour at texture coordinate (s, t), unclamped.
    Rgb Shade(float s, float t, double factor = 1.0) const;
    // The same with every tap of the disc's square, the grid's top row first.
    CReferenceRenderer::Explanation Explain(float s, float t, double factor = 1.0) const;

    // The view as unclamped RGB floats, three per pixel, rows bottom-up.
    std::vector<float> RenderRgb(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

private:
    struct Sum {
        Rgb value{};
        Rgb before{};
        Rgb lo{};
        Rgb hi{};
    };
    Sum Weigh(float s, float t, double factor) const;

    const CReferenceRenderer& m_Picture;
    kernels::KernelDescription m_Kernel;
    bool m_bWidened = false;
};
