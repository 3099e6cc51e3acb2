#pragma once

#include <vector>

#include "WidenedKernel.h"

// What the passes of a separable kernel (plain, or widened by a factor above 1) read for each pixel
// along one axis of a view, worked out on the CPU once per view: a separable kernel's weights
// depend on the pixel's column (or row) alone, so the fragments fetch them instead of evaluating
// the kernel at every tap. The first texel of the pixel's taps, then its weights four to a texel.
// The samples are the rasteriser's (RegionGeometry::SampleAt), the texel position the shaders'
// single-precision u = s W - 0.5; the weights WidenedKernel::At(u). No GL.
struct SeparableAxisTable {
    int pixels = 0;
    // Texels each pixel weighs: WidenedKernel::Taps().
    int taps = 0;
    // Texels of weights per pixel: Taps() / 4 rounded up; the taps past Taps() weigh 0.
    int groups = 0;
    // (1 + groups) rows of `pixels` RGBA texels: row 0 holds (first, 0, 0, 0), row 1 + g the
    // weights of taps 4g to 4g + 3. A pixels x (1 + groups) float texture.
    std::vector<float> rgba;
    // The lowest first texel and the highest last texel any pixel weighs.
    int lowestTexel = 0;
    int highestTexel = 0;

    static SeparableAxisTable Make(const kernels::WidenedKernel& kernel, float low, float high,
                                   int pixels, int size);

    int Rows() const { return 1 + groups; }
    int First(int pixel) const { return static_cast<int>(rgba[4 * pixel]); }
    float Weight(int pixel, int tap) const {
        return rgba[4 * (pixels * (1 + tap / 4) + pixel) + tap % 4];
    }
};
