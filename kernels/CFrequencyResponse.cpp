/*
 * Turns a kernel into a fixed list of sample positions and weighted values, from which its
 * frequency response can be summed at any frequency. The constructor cuts the positive half of the
 * support into smooth pieces, places the quadrature nodes on each and adds up the area. Evaluation
 * afterwards needs only that list and the area, never the kernel.
 */
#include "CFrequencyResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRulePoints = 16;

struct Rule {
    // Nodes on -1..1 and their weights.
    std::array<double, kRulePoints> nodes{};
    std::array<double, kRulePoints> weights{};
};

// The Gauss-Legendre rule: the roots of the Legendre polynomial P_n by Newton's method from
// Chebyshev starting points, with weights 2 / ((1 - x^2) P_n'(x)^2).
Rule MakeGaussLegendre() {
    Rule rule;
    const int n = kRulePoints;
    for (int i = 0; i < n; ++i) {
        double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0;
            double p1 = x;
            // The three-term recurrence leaves P_n(x) in p1 and P_(n-1)(x) in p0, and the
            // derivative below needs both.
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / derivative;
            x -= step;
            // The cap of 100 iterations ends the loop if rounding keeps the step above this limit.
            if (std::fabs(step) < 1e-16) {
                break;
            }
        }
        rule.nodes[static_cast<std::size_t>(i)] = x;
        rule.weights[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
    return rule;
}

// Built on first use and then shared; the language makes this initialisation safe across threads.
const Rule& GaussLegendre() {
    static const Rule rule = MakeGaussLegendre();
    return rule;
}

// The ends of the pieces on 0..support: the integers and the kernel's own joins inside it.
std::vector<double> PieceEnds(const kernels::KernelDescription& kernel) {
    std::vector<double> ends{0.0};
    for (double x = 1.0; x < kernel.support; x += 1.0) {
        ends.push_back(x);
    }
    for (const double join : kernel.joins) {
        if (join > 0.0 && join < kernel.support) {
            ends.push_back(join);
        }
    }
    ends.push_back(kernel.support);
    std::sort(ends.begin(), ends.end());
    // A join on an integer would otherwise leave an empty piece: support 2 with joins 0.5 and 1
    // gives 0, 0.5, 1, 2.
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

}  // namespace

CFrequencyResponse::CFrequencyResponse(const kernels::KernelDescription& kernel) {
    // Written as a negation so that a NaN support is turned away too. The area then stays 0, which
    // evaluation checks for.
    if (!kernel.weight || !(kernel.support > 0.0)) {
        return;
    }
    const Rule& rule = GaussLegendre();
    const std::vector<double> ends = PieceEnds(kernel);
    for (std::size_t piece = 1; piece < ends.size(); ++piece) {
        const double half = 0.5 * (ends[piece] - ends[piece - 1]);
        const double middle = 0.5 * (ends[piece] + ends[piece - 1]);
        for (int i = 0; i < kRulePoints; ++i) {
            const double x = middle + half * rule.nodes[static_cast<std::size_t>(i)];
            // The factor half scales the rule from -1..1 to this piece, and 2 adds the mirrored
            // side. A weight of 1 with support 0.5 gives 2 x 0.25 x 2 = 1, as the rule's weights
            // sum to 2.
            const double value =
                2.0 * half * rule.weights[static_cast<std::size_t>(i)] * kernel.weight(x);
            m_Nodes.push_back({x, value});
            m_dArea += value;
        }
    }
}

double CFrequencyResponse::At(double f) const {
    if (m_dArea == 0.0) {
        return 0.0;
    }
    const double omega = 2.0 * std::numbers::pi * f;
    double sum = 0.0;
    for (const Node& node : m_Nodes) {
        sum += node.weightedValue * std::cos(omega * node.x);
    }
    return sum / m_dArea;
}
