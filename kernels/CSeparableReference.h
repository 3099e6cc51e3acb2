#pragma once

#include <cstdint>
#include <vector>

#include "CReferenceRenderer.h"
#include "KernelDescription.h"
#include "WidenedKernel.h"

struct ZoomWindow;

// A CPU rendering of a view through any separable kernel, plain or widened for minification
// (kernels::WidenedKernel), for comparison with the GPU's separable program. Widened, each axis of
// the view has its own factor, the texels one pixel spans (RegionGeometry::TexelsPerPixel of the
// stored corners); plain, the factor is 1. The taps of an axis are WidenedKernel::At of the
// shaders' single-precision u = s W - 0.5 (normalised weights), texels beyond the picture repeat
// its edge, and the view is grey past the picture, as CReferenceRenderer draws it. Sums in double
// precision, no clamping between the two directions. A plain kernel's anti-ringing pulls each
// row's result towards the range of its two innermost texels, and the column's result towards the
// range of its two innermost rows' results. No GL, no Qt.
class CSeparableReference {
public:
    using Rgb = CReferenceRenderer::Rgb;

    // The kernel widened along each axis of one view.
    struct Widening {
        kernels::WidenedKernel x;
        kernels::WidenedKernel y;
    };

    // The picture is `picture`'s, which must outlive this. `widened`: views are drawn with the
    // kernel widened where they shrink the picture, as the prefilter draws them; else plain.
    CSeparableReference(const CReferenceRenderer& picture, kernels::KernelDescription kernel,
                        bool widened = true);

    const kernels::KernelDescription& Kernel() const { return m_Kernel; }
    // The widening of a viewWidth x viewHeight view of `zoom`: by the view's factors when widened,
    // else Plain().
    Widening WideningFor(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The kernel itself along both axes (a factor of 1).
    Widening Plain() const;
    // The larger of a view's two factors, 1 where it does not shrink the picture.
    static double Minification(const Widening& widening);
    // Whether the prefilter draws such a view widened (RegionGeometry::Minifies along either
    // axis); where it does not, the method draws as without it.
    static bool Widens(const Widening& widening);

    // The colour at texture coordinate (s, t), unclamped; without a widening, of the plain kernel.
    Rgb Shade(const Widening& widening, float s, float t) const;
    Rgb Shade(float s, float t) const { return Shade(Plain(), s, t); }
    // The same colour with every texel and normalised weight that makes it, the grid's top row
    // first; `method` is -1.
    CReferenceRenderer::Explanation Explain(const Widening& widening, float s, float t) const;
    CReferenceRenderer::Explanation Explain(float s, float t) const {
        return Explain(Plain(), s, t);
    }

    // The view as unclamped RGB floats, three per pixel, rows bottom-up; in the picture's linear
    // light (CReferenceRenderer::SetLinearLight) weighed in linear light and encoded back.
    std::vector<float> RenderRgb(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

private:
    struct Sum {
        Rgb value{};
        // Without anti-ringing, and the range the last pass pulled the value into.
        Rgb before{};
        Rgb lo{};
        Rgb hi{};
        bool antiringed = false;
    };
    Sum Weigh(const Widening& widening, float s, float t) const;
    kernels::WidenedTaps AxisAt(const kernels::WidenedKernel& kernel, float coordinate,
                                int size) const;

    const CReferenceRenderer& m_Picture;
    kernels::KernelDescription m_Kernel;
    bool m_bWidened = true;
};
