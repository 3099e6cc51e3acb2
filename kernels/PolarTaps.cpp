/*
 * Weighs the square of texels around a sample by distance alone, and tabulates the same kernel for
 * lookup. PolarTapsAt gathers raw weights while summing them, then divides by the sum so that the
 * taps add up to 1. PolarProfile leaves its weights unnormalised, and Antiring is an independent
 * step on a finished value.
 */
#include "PolarTaps.h"

#include <algorithm>
#include <cmath>

#include "KernelDescription.h"

namespace kernels {

int PolarSide(double radius) {
    // A reach that rounding nudged just past an integer still takes that integer's taps.
    return 2 * std::max(1, static_cast<int>(std::ceil(radius - 1e-9)));
}

PolarTaps PolarTapsAt(const KernelDescription& kernel, double u, double v, double factor) {
    // A factor above 1 widens the kernel: support 3 with factor 2 reaches 6 texels, and distances
    // are halved before weighing. Smaller factors count as 1, so the kernel is never narrowed.
    factor = std::max(factor, 1.0);
    const double radius = kernel.support * factor;
    PolarTaps result;
    result.baseX = static_cast<int>(std::floor(u));
    result.baseY = static_cast<int>(std::floor(v));
    result.a = u - result.baseX;
    result.b = v - result.baseY;
    result.side = PolarSide(radius);
    const int half = result.side / 2;
    result.taps.reserve(static_cast<std::size_t>(result.side) * result.side);
    double total = 0.0;
    // The sample lies between offsets 0 and 1, so the square runs from 1 - half to half: a side of
    // 4 covers -1 to 2. Taps are stored row by row.
    for (int dy = 1 - half; dy <= half; ++dy) {
        for (int dx = 1 - half; dx <= half; ++dx) {
            PolarTap tap;
            tap.dx = dx;
            tap.dy = dy;
            tap.distance = std::hypot(dx - result.a, dy - result.b);
            tap.inside = tap.distance < radius;
            tap.weight = tap.inside && kernel.weight ? kernel.weight(tap.distance / factor) : 0.0;
            total += tap.weight;
            result.taps.push_back(tap);
        }
    }
    // A zero sum cannot be divided by, so the nearest texel then takes the full weight; a fraction
    // of exactly 0.5 goes to the higher one.
    if (total != 0.0) {
        for (PolarTap& tap : result.taps) {
            tap.weight /= total;
        }
    } else {
        const int nearX = result.a < 0.5 ? 0 : 1;
        const int nearY = result.b < 0.5 ? 0 : 1;
        for (PolarTap& tap : result.taps) {
            tap.weight = tap.dx == nearX && tap.dy == nearY ? 1.0 : 0.0;
        }
    }
    return result;
}

std::vector<float> PolarProfile(const KernelDescription& kernel, int entries) {
    std::vector<double> weights(static_cast<std::size_t>(entries), 0.0);
    for (int i = 0; i + 1 < entries; ++i) {
        // Entries are spaced evenly in squared distance: with 5 entries, index 1 has q = 0.25,
        // which is half the support.
        const double q = static_cast<double>(i) / (entries - 1);
        weights[i] = kernel.weight ? kernel.weight(kernel.support * std::sqrt(q)) : 0.0;
    }
    // The last step reaches the weight just inside the radius; past it the lookup weighs 0.
    const double last = kernel.weight ? kernel.weight(std::nextafter(kernel.support, 0.0)) : 0.0;
    std::vector<float> rgba(static_cast<std::size_t>(entries) * 4, 0.0f);
    for (int i = 0; i < entries; ++i) {
        const double next = i + 1 < entries - 1 ? weights[i + 1] : last;
        rgba[4 * i] = static_cast<float>(weights[i]);
        // Holds the step to the next entry, so that weight plus fraction times step interpolates
        // linearly. The final entry keeps 0 in both.
        rgba[4 * i + 1] = i + 1 < entries ? static_cast<float>(next - weights[i]) : 0.0f;
    }
    return rgba;
}

double Antiring(double value, double lo, double hi, double strength) {
    // Strength 0 keeps the value and 1 clamps it fully: 1.2 against [0, 1] at 0.5 gives 1.1.
    // std::clamp requires lo <= hi.
    return value + strength * (std::clamp(value, lo, hi) - value);
}

}  // namespace kernels
