/*
 * Gives each kernel and window a plain function and binds them into the constant records that the
 * kernel table's entries point to. A KernelFunction joins a weight to the functions that give its
 * radius and its extra join points. All take the same argument array: fixed shapes ignore it,
 * while the others read it by position, so a kernel can use args[0] for its radius and its window
 * args[1] for a shape. The gaussian, sinc and jinc weights do not stop at their radius, so whoever
 * evaluates them must compare |x| with radius(args) first.
 */
#include "KernelFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kernels {

// Only x = 0 itself divides 0 by 0, so an exact test is enough; a tiny x already gives a quotient
// of 1. At x = 0.5 the result is 1 / (pi / 2), about 0.637.
double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double p = std::numbers::pi * x;
    return std::sin(p) / p;
}

double Jinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    // The standard Bessel function is defined for arguments of 0 and up, and jinc is even, so the
    // sign of x is dropped. J1(p) approaches p / 2 near 0, which is why the factor 2 makes the
    // curve meet the 1 returned at x = 0.
    const double p = std::numbers::pi * std::fabs(x);
    return 2.0 * std::cyl_bessel_j(1.0, p) / p;
}

namespace functions {

namespace {

double Fixed(double value) {
    return value;
}

// The fixed methods' kernels, written in the order and grouping of the curve plot so that their
// single-precision rounding gives the plot's weights.

double Box(double x, const KernelArgs&) {
    // 1 at +0.5 and 0 at -0.5, as the nearest sampler decides a halfway sample.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double Tent(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    return f < 1.0 ? 1.0 - f : 0.0;
}

// Weights one texel apart sum to 2, not 1: at x = -1, 0 and 1 they are 0.5, 1 and 0.5. A weighted
// result has to be divided by that sum to keep its brightness.
double Triangular(double x, const KernelArgs&) {
    if (std::fabs(x) >= 2.0) {
        return 0.0;
    }
    const double q = x * 0.5;
    return q < 0.0 ? q + 1.0 : 1.0 - q;
}

double Bell(double x, const KernelArgs&) {
    // Scales x by 0.75, so that |x| < 2 covers the quadratic's span |q| < 1.5. The pieces meet at
    // |q| = 0.5, where both give 0.5. The stretch makes the sum of weights depend on the sample's
    // position: 1.3125 on a texel centre, about 1.359 halfway between two.
    const double q = x * 0.5 * 1.5;
    if (q > -1.5 && q <= -0.5) {
        return 0.5 * (q + 1.5) * (q + 1.5);
    }
    if (q > -0.5 && q < 0.5) {
        return 0.75 - q * q;
    }
    if (q >= 0.5 && q < 1.5) {
        return 0.5 * (q - 1.5) * (q - 1.5);
    }
    return 0.0;
}

// The Mitchell-Netravali cubic of B = args[0], C = args[1].
double Cubic(double x, const KernelArgs& args) {
    const double b = args[0];
    const double c = args[1];
    const double f = std::fabs(x);
    if (f < 1.0) {
        // At f = 0 this is 1 - B / 3, so the cubic passes through the texel values only when B =
        // 0. At f = 1 both pieces give B / 6, whatever C is; the outer one falls to 0 at f = 2.
        return ((12.0 - 9.0 * b - 6.0 * c) * f * f * f + (-18.0 + 12.0 * b + 6.0 * c) * f * f +
                (6.0 - 2.0 * b)) /
               6.0;
    }
    if (f < 2.0) {
        return ((-b - 6.0 * c) * f * f * f + (6.0 * b + 30.0 * c) * f * f +
                (-12.0 * b - 48.0 * c) * f + (8.0 * b + 24.0 * c)) /
               6.0;
    }
    return 0.0;
}

// Each piece is 0 at its integer ends apart from the 1 at x = 0, so a sample on a texel centre
// returns that texel. Halfway between texels the weights are -0.075, 0.575, 0.575 and -0.075,
// which sum to 1.
double Spline16(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    if (f < 1.0) {
        return ((f - 9.0 / 5.0) * f - 1.0 / 5.0) * f + 1.0;
    }
    if (f < 2.0) {
        const double g = f - 1.0;
        return ((-1.0 / 3.0 * g + 4.0 / 5.0) * g - 7.0 / 15.0) * g;
    }
    return 0.0;
}

double Spline36(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    if (f < 1.0) {
        return ((13.0 / 11.0 * f - 453.0 / 209.0) * f - 3.0 / 209.0) * f + 1.0;
    }
    if (f < 2.0) {
        // Each outer piece is a polynomial in the distance past its own integer start. The third
        // piece is this one times -1/6, so the two sets of coefficients must change together.
        const double g = f - 1.0;
        return ((-6.0 / 11.0 * g + 270.0 / 209.0) * g - 156.0 / 209.0) * g;
    }
    if (f < 3.0) {
        const double h = f - 2.0;
        return ((1.0 / 11.0 * h - 45.0 / 209.0) * h + 26.0 / 209.0) * h;
    }
    return 0.0;
}

double Spline64(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    if (f < 1.0) {
        return ((49.0 / 41.0 * f - 6387.0 / 2911.0) * f - 3.0 / 2911.0) * f + 1.0;
    }
    if (f < 2.0) {
        // The two pieces further out repeat this one times -1/4 and 1/24, so a change of
        // coefficients here has to be carried through both.
        const double t = f - 1.0;
        return ((-24.0 / 41.0 * t + 4032.0 / 2911.0) * t - 2328.0 / 2911.0) * t;
    }
    if (f < 3.0) {
        const double t = f - 2.0;
        return ((6.0 / 41.0 * t - 1008.0 / 2911.0) * t + 582.0 / 2911.0) * t;
    }
    if (f < 4.0) {
        const double t = f - 3.0;
        return ((-1.0 / 41.0 * t + 168.0 / 2911.0) * t - 97.0 / 2911.0) * t;
    }
    return 0.0;
}

// Magic Kernel Sharp, 2013: the quadratic B-spline's three pieces sharpened once.
double Mks2013(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    if (f < 0.5) {
        return 17.0 / 16.0 - 7.0 / 4.0 * f * f;
    }
    // Adjoining pieces agree at the joins: 5/8 at f = 0.5 and -1/8 at f = 1.5. On a texel centre
    // the weights are 17/16 at 0, 0 at 1 and -1/32 at 2, which sum to 1 over both sides.
    if (f < 1.5) {
        return (1.0 - f) * (7.0 / 4.0 - f);
    }
    if (f < 2.5) {
        return -1.0 / 8.0 * (f - 2.5) * (f - 2.5);
    }
    return 0.0;
}

// Five quadratic pieces, joined at the half-integers without a step. On a texel centre the weights
// at 1, 2 and 3 vanish, and the two of -1/1152 at distance 4 bring the central 577/576 back to 1.
double Mks2021(double x, const KernelArgs&) {
    const double f = std::fabs(x);
    if (f < 0.5) {
        return 577.0 / 576.0 - 239.0 / 144.0 * f * f;
    }
    if (f < 1.5) {
        return 35.0 / 36.0 * (f - 1.0) * (f - 239.0 / 140.0);
    }
    if (f < 2.5) {
        return 1.0 / 6.0 * (f - 2.0) * (65.0 / 24.0 - f);
    }
    if (f < 3.5) {
        return 1.0 / 36.0 * (f - 3.0) * (f - 15.0 / 4.0);
    }
    if (f < 4.5) {
        return -1.0 / 288.0 * (f - 4.5) * (f - 4.5);
    }
    return 0.0;
}

double Gaussian(double x, const KernelArgs& args) {
    const double sigma = args[0];
    // Sigma must not be 0, as it divides. The curve never reaches 0: at the radius of 4 sigma it
    // is still exp(-8), about 0.0003, so the cut there leaves a very small step.
    return std::exp(-x * x / (2.0 * sigma * sigma));
}

double SincOf(double x, const KernelArgs&) {
    return Sinc(x);
}

double JincOf(double x, const KernelArgs&) {
    return Jinc(x);
}

std::span<const double> NoJoins(const KernelArgs&) {
    return {};
}

// The array is static because the returned span only points at it and must outlive the call.
std::span<const double> BellJoins(const KernelArgs&) {
    // q = 0.5 is x = 2/3; the other joins are at integers.
    static const double joins[] = {2.0 / 3.0};
    return joins;
}

std::span<const double> HalfJoins(const KernelArgs&) {
    static const double joins[] = {0.5, 1.5, 2.5, 3.5};
    return joins;
}

// Keeps 0.5 and 1.5 alone: the next value, 2.5, is this kernel's radius and so lies outside the
// open range of joins.
std::span<const double> Mks2013Joins(const KernelArgs&) {
    return HalfJoins({}).first(2);
}

}  // namespace

const KernelFunction kBox = {"box", Box, [](const KernelArgs&) { return Fixed(0.5); }, NoJoins,
                             false};
const KernelFunction kTent = {"tent", Tent, [](const KernelArgs&) { return Fixed(1.0); }, NoJoins,
                              false};
const KernelFunction kTriangular = {"triangular", Triangular,
                                    [](const KernelArgs&) { return Fixed(2.0); }, NoJoins, false};
const KernelFunction kBell = {"bell", Bell, [](const KernelArgs&) { return Fixed(2.0); }, BellJoins,
                              false};
const KernelFunction kCubic = {"cubic", Cubic, [](const KernelArgs&) { return Fixed(2.0); },
                               NoJoins, true};
const KernelFunction kSpline16 = {"spline16", Spline16,
                                  [](const KernelArgs&) { return Fixed(2.0); }, NoJoins, true};
const KernelFunction kSpline36 = {"spline36", Spline36,
                                  [](const KernelArgs&) { return Fixed(3.0); }, NoJoins, true};
const KernelFunction kSpline64 = {"spline64", Spline64,
                                  [](const KernelArgs&) { return Fixed(4.0); }, NoJoins, true};
const KernelFunction kMks2013 = {"mks2013", Mks2013, [](const KernelArgs&) { return Fixed(2.5); },
                                 Mks2013Joins, true};
const KernelFunction kMks2021 = {"mks2021", Mks2021, [](const KernelArgs&) { return Fixed(4.5); },
                                 HalfJoins, true};
const KernelFunction kGaussian = {
    "gaussian", Gaussian, [](const KernelArgs& args) { return 4.0 * args[0]; }, NoJoins, true};
// Only the radius depends on args[0]. A larger R admits more lobes and stretches the window, but
// leaves sinc itself unchanged.
const KernelFunction kSinc = {"sinc", SincOf, [](const KernelArgs& args) { return args[0]; },
                              NoJoins, true};

const KernelFunction kJinc = {"jinc", JincOf, [](const KernelArgs& args) { return args[0]; },
                              NoJoins, true};

const WindowFunction kSincWindow = {"sinc", [](double t, const KernelArgs&) { return Sinc(t); }};
const WindowFunction kHann = {
    "hann", [](double t, const KernelArgs&) { return 0.5 + 0.5 * std::cos(std::numbers::pi * t); }};
// Ends at 0.54 - 0.46 = 0.08 rather than 0, so a kernel under it can still step at a radius where
// its own function is not 0.
const WindowFunction kHamming = {"hamming", [](double t, const KernelArgs&) {
                                     return 0.54 + 0.46 * std::cos(std::numbers::pi * t);
                                 }};
const WindowFunction kBlackman = {"blackman", [](double t, const KernelArgs&) {
                                      return 0.42 + 0.5 * std::cos(std::numbers::pi * t) +
                                             0.08 * std::cos(2.0 * std::numbers::pi * t);
                                  }};
const WindowFunction kWelch = {"welch", [](double t, const KernelArgs&) { return 1.0 - t * t; }};
const WindowFunction kCosine = {
    "cosine", [](double t, const KernelArgs&) { return std::cos(std::numbers::pi * t / 2.0); }};
// Dividing by the value at t = 0 makes the window start at 1. Beta = 0 gives 1 throughout, that
// is, no window. The max keeps the square root real if t comes out a little above 1.
const WindowFunction kKaiser = {"kaiser", [](double t, const KernelArgs& args) {
                                    const double beta = args[1];
                                    const double s = std::sqrt(std::max(0.0, 1.0 - t * t));
                                    return std::cyl_bessel_i(0.0, beta * s) /
                                           std::cyl_bessel_i(0.0, beta);
                                }};

const WindowFunction kJincWindow = {
    "jinc", [](double t, const KernelArgs&) { return Jinc(kJincZeros[0] * t); }};

}  // namespace functions

}  // namespace kernels
