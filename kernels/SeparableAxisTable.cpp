/*
 * Builds the table for one axis of a view from the range of the picture that the view shows. Each
 * pixel's sample position becomes a texel position, the kernel gives the taps there, and the
 * weights are packed four to a texel below the row of first texels.
 */
#include "SeparableAxisTable.h"

#include <algorithm>

#include "RegionGeometry.h"

SeparableAxisTable SeparableAxisTable::Make(const kernels::WidenedKernel& kernel, float low,
                                            float high, int pixels, int size) {
    SeparableAxisTable table;
    table.pixels = std::max(pixels, 0);
    table.taps = kernel.Taps();
    table.groups = (table.taps + 3) / 4;
    table.rgba.assign(static_cast<std::size_t>(table.pixels) * table.Rows() * 4, 0.0f);
    for (int pixel = 0; pixel < table.pixels; ++pixel) {
        const float s = RegionGeometry::SampleAt(low, high, pixel, table.pixels);
        // For s = 0.5 and 8 texels, u is 3.5, half-way between the centres of texels 3 and 4.
        const float u = s * static_cast<float>(size) - 0.5f;
        const kernels::WidenedTaps taps = kernel.At(static_cast<double>(u));
        table.rgba[4 * pixel] = static_cast<float>(taps.first);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            table.rgba[4 * (table.pixels * (1 + t / 4) + pixel) + t % 4] =
                static_cast<float>(taps.weights[t]);
        }
        // The range is not cut to the picture, so it can begin below 0 or end past the last texel.
        const int last = taps.first + kernel.Taps() - 1;
        table.lowestTexel = pixel == 0 ? taps.first : std::min(table.lowestTexel, taps.first);
        table.highestTexel = pixel == 0 ? last : std::max(table.highestTexel, last);
    }
    return table;
}
