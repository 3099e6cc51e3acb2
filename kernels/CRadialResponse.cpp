#include "CRadialResponse.h"

#include <cmath>
#include <numbers>

#include "CFrequencyResponse.h"

CRadialResponse::CRadialResponse(const kernels::KernelDescription& kernel) {
    // The same pieces and nodes as the one-dimensional transform: the weights there are those of
    // 0..support, twice over for the mirror half, which the factor pi (not 2 pi) allows for.
    const CFrequencyResponse line(kernel);
    m_Nodes.reserve(line.Nodes().size());
    for (const CFrequencyResponse::Node& node : line.Nodes()) {
        const double value = std::numbers::pi * node.weightedValue * node.x;
        m_Nodes.push_back({node.x, value});
        m_dVolume += value;
    }
}

double CRadialResponse::At(double rho) const {
    if (m_dVolume == 0.0) {
        return 0.0;
    }
    const double omega = 2.0 * std::numbers::pi * rho;
    double sum = 0.0;
    for (const Node& node : m_Nodes) {
        sum += node.weightedValue * std::cyl_bessel_j(0.0, omega * node.r);
    }
    return sum / m_dVolume;
}
