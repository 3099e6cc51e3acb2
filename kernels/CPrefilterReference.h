#pragma once

#include <cstdint>
#include <vector>

#include "CReferenceRenderer.h"
#include "KernelDescription.h"
#include "WidenedKernel.h"

struct ZoomWindow;

// A CPU rendering of a view through a kernel widened for minification (kernels::WidenedKernel),
// for comparison with the GPU's prefiltered passes. Each axis of the view has its own factor, the
// texels one pixel spans (RegionGeometry::TexelsPerPixel of the stored corners); the taps of an
// axis are WidenedKernel::At of the shaders' single-precision u = s W - 0.5, texels beyond the
// picture repeat its edge, and the view is grey past the picture, as CReferenceRenderer draws it.
// Sums in double precision, no clamping between the two directions. No GL, no Qt.
class CPrefilterReference {
public:
    using Rgb = CReferenceRenderer::Rgb;

    // The kernel widened along each axis of one view.
    struct Widening {
        kernels::WidenedKernel x;
        kernels::WidenedKernel y;
    };

    // The picture is `picture`'s, which must outlive this.
    CPrefilterReference(const CReferenceRenderer& picture, kernels::KernelDescription kernel);

    // The widening of a viewWidth x viewHeight view of `zoom`.
    Widening WideningFor(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The larger of a view's two factors, 1 where it does not shrink the picture.
    static double Minification(const Widening& widening);
    // Whether the prefilter draws such a view widened (RegionGeometry::Minifies along either
    // axis); where it does not, the method draws as without it.
    static bool Widens(const Widening& widening);

    // The colour at texture coordinate (s, t), unclamped.
    Rgb Shade(const Widening& widening, float s, float t) const;
    // The same colour with every texel and normalised weight that makes it, the grid's top row
    // first; `method` is -1.
    CReferenceRenderer::Explanation Explain(const Widening& widening, float s, float t) const;

    // The view as unclamped RGB floats, three per pixel, rows bottom-up; in the picture's linear
    // light (CReferenceRenderer::SetLinearLight) weighed in linear light and encoded back.
    std::vector<float> RenderRgb(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

private:
    kernels::WidenedTaps AxisAt(const kernels::WidenedKernel& kernel, float coordinate,
                                int size) const;

    const CReferenceRenderer& m_Picture;
    kernels::KernelDescription m_Kernel;
};
