#pragma once

#include <vector>

#include "KernelDescription.h"

// The frequency response of a polar kernel, k weighing a texel by its distance r from the
// sample: its two-dimensional Fourier transform, which for a radial kernel is the Hankel
// transform
//     H(rho) = 2 pi integral of k(r) J0(2 pi rho r) r dr over 0..support,
// rho the radial frequency in cycles per texel, divided by its value at 0 so that H(0) = 1. The
// integral is taken on CFrequencyResponse's pieces and nodes. Plain C++, no GL and no Qt.
class CRadialResponse {
public:
    explicit CRadialResponse(const kernels::KernelDescription& kernel);

    // H(rho), signed; 0 for every rho if the kernel's volume is 0.
    double At(double rho) const;
    // The integral of k over the plane, 2 pi integral of k(r) r dr.
    double Volume() const { return m_dVolume; }

private:
    struct Node {
        double r;
        // The rule's weight times k(r) r.
        double weightedValue;
    };
    std::vector<Node> m_Nodes;
    double m_dVolume = 0.0;
};
