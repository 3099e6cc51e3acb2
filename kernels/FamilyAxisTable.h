#pragma once

#include <vector>

#include "KernelFamily.h"

// What a family kernel's GPU passes read for each pixel along one axis of a view, worked out on
// the CPU once per view: a separable kernel's weights depend on the pixel's column (or row) alone,
// so the fragments fetch them instead of evaluating the kernel 2r times each. The samples are the
// rasteriser's (RegionGeometry::SampleAt), the texel position the shaders' single-precision
// u = s W - 0.5, nX = floor(u), a = u - nX; the weights KernelFamily::TapWeights(a). No GL.
struct FamilyAxisTable {
    // Texels of the table per pixel: (nX, 0, 0, 0), then the weights of taps 0 to 3 and 4 to 7.
    static constexpr int kRows = 3;

    int pixels = 0;
    // kRows rows of `pixels` RGBA texels, the first row first: a pixels x kRows float texture.
    std::vector<float> rgba;
    // The lowest and highest nX of the axis.
    int lowestBase = 0;
    int highestBase = 0;

    // `pixels` samples running from `low` to `high` across a picture `size` texels long.
    static FamilyAxisTable Make(const kernels::KernelFamily& kernel, float low, float high,
                                int pixels, int size);

    int Base(int pixel) const { return static_cast<int>(rgba[4 * pixel]); }
    float Weight(int pixel, int tap) const {
        return rgba[4 * (pixels * (1 + tap / 4) + pixel) + tap % 4];
    }
};
