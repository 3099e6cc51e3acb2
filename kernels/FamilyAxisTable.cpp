/*
 * Works out, for each pixel along one axis, the first texel position and the normalised tap
 * weights, and lays them out as rows of RGBA floats for a texture.
 */
#include "FamilyAxisTable.h"

#include <algorithm>
#include <cmath>

#include "RegionGeometry.h"

FamilyAxisTable FamilyAxisTable::Make(const kernels::KernelFamily& kernel, float low, float high,
                                      int pixels, int size) {
    FamilyAxisTable table;
    table.pixels = std::max(pixels, 0);
    table.rgba.assign(static_cast<std::size_t>(table.pixels) * kRows * 4, 0.0f);
    for (int pixel = 0; pixel < table.pixels; ++pixel) {
        const float s = RegionGeometry::SampleAt(low, high, pixel, table.pixels);
        // Texel centres lie at half-integers, hence the 0.5: s = 0.25 across 8 texels gives u =
        // 1.5, base 1 and a fraction of 0.5.
        const float u = s * static_cast<float>(size) - 0.5f;
        const float base = std::floor(u);
        const auto weights = kernel.TapWeights(static_cast<double>(u - base));
        table.rgba[4 * pixel] = base;
        const int taps = std::min(static_cast<int>(weights.size()), 4 * (kRows - 1));
        for (int tap = 0; tap < taps; ++tap) {
            // Tap 5 of pixel 10 in a 100-pixel table lands in row 2, texel 210, channel 1, which
            // is float 841.
            table.rgba[4 * (table.pixels * (1 + tap / 4) + pixel) + tap % 4] =
                static_cast<float>(weights[tap]);
        }
        const int index = static_cast<int>(base);
        table.lowestBase = pixel == 0 ? index : std::min(table.lowestBase, index);
        table.highestBase = pixel == 0 ? index : std::max(table.highestBase, index);
    }
    return table;
}
