#include "CTapKernel.h"

#include <algorithm>
#include <cmath>

CTapKernel::CTapKernel(const MethodChoice& method) : CTapKernel(method.Description()) {
    if (method.IsFamily()) {
        m_dBlur = method.Kernel().Blur();
    }
}

CTapKernel::CTapKernel(const kernels::KernelDescription& kernel)
    : m_Weight(kernel.weight),
      m_dRadius(kernel.support),
      m_nSupport(std::max(1, static_cast<int>(std::ceil(kernel.support - 1e-9)))),
      m_bPolar(kernel.polar) {
    // The square that bounds a polar kernel's disc, as PolarTapsAt takes it; a separable kernel
    // keeps its own reach.
    if (!m_bPolar) {
        m_nSupport = std::max(1, static_cast<int>(std::ceil(kernel.support)));
    }
}

double CTapKernel::Weight(double x) const {
    // The box is not even at its halfway points, so it is asked with the sign of x.
    if (!m_Weight || std::fabs(x) > m_dRadius) {
        return 0.0;
    }
    return m_Weight(x);
}

std::vector<double> CTapKernel::RawTaps(double a) const {
    std::vector<double> taps(static_cast<std::size_t>(Taps()));
    for (int t = 0; t < Taps(); ++t) {
        const double x = static_cast<double>(Offset(t)) - a;
        if (!m_bPolar) {
            taps[static_cast<std::size_t>(t)] = Weight(x);
            continue;
        }
        double column = 0.0;
        for (int dy = 1 - m_nSupport; dy <= m_nSupport; ++dy) {
            const double distance = std::hypot(x, static_cast<double>(dy));
            if (distance < m_dRadius) {
                column += m_Weight ? m_Weight(distance) : 0.0;
            }
        }
        taps[static_cast<std::size_t>(t)] = column;
    }
    return taps;
}

std::vector<double> CTapKernel::NormalisedTaps(double a) const {
    // Summed and divided in the order KernelFamily::TapWeights takes, so that the family's taps
    // come out to the last bit as the views weigh them.
    std::vector<double> taps = RawTaps(a);
    double total = 0.0;
    for (const double weight : taps) {
        total += weight;
    }
    if (total != 0.0) {
        for (double& weight : taps) {
            weight /= total;
        }
    }
    return taps;
}
