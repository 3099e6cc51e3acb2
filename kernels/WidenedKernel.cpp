/*
 * Stretches a kernel by a factor and samples it into normalised taps. The constructor fixes the
 * factor and the tap count together, so that each At call returns the same number of weights.
 */
#include "WidenedKernel.h"

#include <algorithm>
#include <cmath>

#include "KernelDescription.h"

namespace kernels {

namespace {

// ceil(x) for a half-support that rounding may have nudged just past an integer.
int CeilRadius(double radius) {
    // The slack keeps 3.0000000001 at 3 rather than 4; the lower limit of 1 gives at least two
    // taps.
    return std::max(1, static_cast<int>(std::ceil(radius - 1e-9)));
}

}  // namespace

WidenedKernel::WidenedKernel(std::function<double(double)> weight, double support, double factor)
    : m_Weight(std::move(weight)), m_fSupport(std::max(support, 0.0)) {
    m_fFactor = std::isfinite(factor) ? std::max(factor, 1.0) : 1.0;
    if (m_fSupport > 0.0) {
        // With support 3 the factor stops at 128 / 3, about 42.67, which gives a radius of 128 and
        // 256 taps.
        m_fFactor = std::min(m_fFactor, (kMaxTaps / 2) / m_fSupport);
        m_fFactor = std::max(m_fFactor, 1.0);
    }
    m_nTaps = std::min(2 * CeilRadius(Radius()), kMaxTaps);
}

WidenedKernel::WidenedKernel(const KernelDescription& kernel, double factor)
    : WidenedKernel(kernel.weight, kernel.support, factor) {}

double WidenedKernel::Weight(double distance) const {
    return m_Weight ? m_Weight(distance / m_fFactor) : 0.0;
}

WidenedTaps WidenedKernel::At(double u) const {
    WidenedTaps taps;
    const int base = static_cast<int>(std::floor(u));
    // With four taps and u = 10.3 the first texel is 10 - 2 + 1 = 9, so the taps are 9 to 12.
    taps.first = base - m_nTaps / 2 + 1;
    taps.weights.resize(static_cast<std::size_t>(m_nTaps));
    double total = 0.0;
    for (int t = 0; t < m_nTaps; ++t) {
        const double w = Weight(static_cast<double>(taps.first + t) - u);
        taps.weights[t] = w;
        total += w;
    }
    // A zero sum cannot be divided by; it also arises when there is no weight function.
    if (total != 0.0) {
        for (double& w : taps.weights) {
            w /= total;
        }
    } else if (m_nTaps > 0) {
        const int nearest = static_cast<int>(std::lround(u)) - taps.first;
        taps.weights[std::clamp(nearest, 0, m_nTaps - 1)] = 1.0;
    }
    return taps;
}

}  // namespace kernels
