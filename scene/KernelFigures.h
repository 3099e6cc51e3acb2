#pragma once

#include "MethodChoice.h"

// The figures of a method's kernel that need no picture, from its own normalised taps and its
// continuous frequency response H (CFrequencyResponse), in double:
// - overshoot, undershoot, rise: of the unit step enlarged 64 times (StepResponse);
// - passband |H(0.25)|; MTF50, the lowest f where |H| falls to 0.5; leakage, the share of the
//   energy of |H|^2 over 0..4 cycles per texel that lies above 0.5 (what aliases);
// - DC ripple: the largest |sum of the raw taps / blur - 1| over the fractions (0 for partitions
//   of unity; the blur divided out, since a kernel blurred by b sums to about b);
// - anisotropy: the largest |H(f, 0) - H(f / sqrt 2, f / sqrt 2)| for f from 0 to 0.5, the
//   response along an axis against along the diagonal (for a separable kernel H1(f) against
//   H1(f / sqrt 2)^2; 0 for a polar one, up to rounding);
// A polar kernel's figures are measured through its disc: the step and the order along a row of
// texels (CTapKernel's column sums), the frequency figures on its radial response, the DC ripple
// and interpolation over the disc's two-dimensional taps.
// - interpolating: the taps at fraction 0 are 1 on the texel itself and 0 elsewhere;
// - order: Keys' convergence order (KernelOrder).
struct KernelFigures {
    // In %.
    double overshoot = 0.0;
    double undershoot = 0.0;
    // In texels.
    double rise = 0.0;
    double passband = 0.0;
    // In cycles per texel.
    double mtf50 = 0.0;
    double leakage = 0.0;
    double dcRipple = 0.0;
    double anisotropy = 0.0;
    bool interpolating = false;
    double order = 0.0;
};

KernelFigures MeasureKernelFigures(const MethodChoice& method);

// Keys' convergence order: f(x) = sin(2 pi x / 64) sampled every h (a row of texels
// s_n = f(n h) over 0 <= n h < 256) for h = 8, 4, 2, 1, 0.5, interpolated through the method at
// the points (n + 0.3) h of the middle half of the row; the least-squares slope of log e against
// log h, e(h) the largest error against f.
double KernelOrder(const MethodChoice& method);
