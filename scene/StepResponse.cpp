#include "StepResponse.h"

#include <algorithm>
#include <cmath>

namespace StepResponse {

namespace {

// The x where the line between two samples reaches `level`.
double Crossing(const Sample& below, const Sample& above, double level) {
    const double span = above.value - below.value;
    if (span == 0.0) {
        return below.x;
    }
    return below.x + (level - below.value) / span * (above.x - below.x);
}

}  // namespace

std::vector<Sample> Enlarged(const CTapKernel& kernel, int margin) {
    // The row holds texels -margin .. margin + 1; pixel p of the enlargement samples it at
    // (p + 0.5) / kFactor - 0.5 texels from its first texel.
    const int first = -margin;
    const int texels = 2 * margin + 2;
    const int pixels = texels * kFactor;
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(pixels));
    for (int p = 0; p < pixels; ++p) {
        const double u = (p + 0.5) / kFactor - 0.5;
        const double base = std::floor(u);
        const std::vector<double> taps = kernel.NormalisedTaps(u - base);
        double value = 0.0;
        for (int t = 0; t < kernel.Taps(); ++t) {
            const int texel = std::clamp(static_cast<int>(base) + kernel.Offset(t), 0, texels - 1);
            if (first + texel >= 1) {
                value += taps[static_cast<std::size_t>(t)];
            }
        }
        samples.push_back({first + u, value});
    }
    return samples;
}

std::vector<Sample> Enlarged(const CTapKernel& kernel) {
    return Enlarged(kernel, kernel.Support() + 1);
}

Edge Measure(const std::vector<Sample>& samples) {
    Edge edge;
    if (samples.empty()) {
        return edge;
    }
    const auto [lowest, highest] =
        std::minmax_element(samples.begin(), samples.end(),
                            [](const Sample& a, const Sample& b) { return a.value < b.value; });
    // Sums of taps that add up to 1 land a rounding's width off 0 and 1 on the flat ends.
    constexpr double kNoise = 1e-12;
    edge.overshoot = highest->value - 1.0 > kNoise ? highest->value - 1.0 : 0.0;
    edge.undershoot = -lowest->value > kNoise ? -lowest->value : 0.0;

    const auto half = std::find_if(samples.begin(), samples.end(),
                                   [](const Sample& s) { return s.value >= 0.5; });
    if (half == samples.end() || half == samples.begin()) {
        return edge;
    }
    auto low = half;
    while (low != samples.begin() && low->value >= 0.1) {
        --low;
    }
    auto high = half;
    while (high != samples.end() && high->value < 0.9) {
        ++high;
    }
    if (low->value >= 0.1 || high == samples.end() || high == samples.begin()) {
        return edge;
    }
    edge.rise = Crossing(*std::prev(high), *high, 0.9) - Crossing(*low, *std::next(low), 0.1);
    return edge;
}

}  // namespace StepResponse
