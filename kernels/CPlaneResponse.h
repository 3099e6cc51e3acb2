#pragma once

#include "CFrequencyResponse.h"
#include "CRadialResponse.h"
#include "KernelDescription.h"

// The response of any kernel in two dimensions at (fx, fy), in cycles per texel: a polar
// kernel's radial response at the distance of (fx, fy) from 0, a separable one's H(fx) H(fy).
// Plain C++, no GL and no Qt.
class CPlaneResponse {
public:
    explicit CPlaneResponse(const kernels::KernelDescription& kernel);

    double At(double fx, double fy) const;
    // Along an axis, H(f, 0); along the diagonal, H(f / sqrt 2, f / sqrt 2). The two are one for
    // a polar kernel; a separable one's differ by its anisotropy.
    double AlongAxis(double f) const { return At(f, 0.0); }
    double AlongDiagonal(double f) const;
    bool Polar() const { return m_bPolar; }

private:
    bool m_bPolar;
    CFrequencyResponse m_Separable;
    CRadialResponse m_Radial;
};
