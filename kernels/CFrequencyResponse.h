#pragma once

#include <vector>

#include "KernelDescription.h"

// The frequency response of a kernel: its continuous Fourier transform
//     H(f) = integral of k(x) cos(2 pi f x) dx over the support,
// with f in cycles per texel, divided by the integral of k so that H(0) = 1. The kernels are
// even, so the transform is real and the sine part vanishes.
//
// The integral is taken piece by piece, between the integers and the kernel's other joins,
// with a Gauss-Legendre rule of 16 points on each piece. On a smooth piece of at most one texel
// that rule is good to well below 1e-9 up to a few cycles per texel (the closed forms of the
// seven methods' kernels agree to that up to f = 2); a kink inside a piece, a join left out,
// costs several digits. Plain C++, no GL and no Qt.
class CFrequencyResponse {
public:
    // Samples the kernel once at the quadrature's nodes; the description need not outlive it.
    explicit CFrequencyResponse(const kernels::KernelDescription& kernel);

    // H(f), signed; 0 for every f if the kernel's integral is 0 (nothing to normalise by).
    double At(double f) const;

    // The integral of k over its support, by the same rule.
    double Area() const { return m_dArea; }

    struct Node {
        double x;
        // The rule's weight times k(x), times 2 for the mirror piece on the negative side.
        double weightedValue;
    };
    // The quadrature's nodes on 0..support, for other transforms of the same kernel.
    const std::vector<Node>& Nodes() const { return m_Nodes; }

private:
    std::vector<Node> m_Nodes;
    double m_dArea = 0.0;
};
