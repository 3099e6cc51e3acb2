#pragma once

#include <array>
#include <span>

// The weight functions the kernel table is made of, in double precision: each is even, takes the
// distance x in texels and the entry's arguments, and is 0 from its radius on. A windowed kernel
// multiplies its function by a window w(x / R). Plain arithmetic, no GL and no Qt.

namespace kernels {

// The arguments of one kernel: its parameters' values in the order the entry lists them (B and C
// for a cubic, the radius R for the sincs, sigma for the gaussian, R and beta for Kaiser).
using KernelArgs = std::array<double, 4>;

struct KernelFunction {
    // How the function is known in messages and tests ("cubic", "sinc").
    const char* name;
    // k(x) for |x| < Radius(args); callers cut it there.
    double (*weight)(double x, const KernelArgs& args);
    // The radius R: k(x) = 0 for |x| >= R.
    double (*radius)(const KernelArgs& args);
    // Points in (0, R) other than the integers where the pieces meet, for the frequency
    // response's quadrature; may be null.
    std::span<const double> (*joins)(const KernelArgs& args);
    // Whether the kernel family may draw it; the fixed methods' box, tent, triangular and bell
    // are their shaders' and filters' alone.
    bool family;
};

struct WindowFunction {
    const char* name;
    // w(t) for t = x / R in [0, 1].
    double (*weight)(double t, const KernelArgs& args);
};

double Sinc(double x);
// 2 J1(pi x) / (pi x), 1 at 0: the radial kernel whose two-dimensional transform is the disc of
// radius 1/2, as sinc's one-dimensional one is the box.
double Jinc(double x);

// The first four positive zeros of Jinc.
inline constexpr double kJincZeros[] = {1.2196698912665045, 2.2331305943815286, 3.2383154841662362,
                                        4.2410628637960699};

namespace functions {

// The fixed methods' kernels (as the curve plot draws them).
extern const KernelFunction kBox;
extern const KernelFunction kTent;
extern const KernelFunction kTriangular;
extern const KernelFunction kBell;
// The kernel family's.
extern const KernelFunction kCubic;
extern const KernelFunction kSpline16;
extern const KernelFunction kSpline36;
extern const KernelFunction kSpline64;
extern const KernelFunction kMks2013;
extern const KernelFunction kMks2021;
extern const KernelFunction kGaussian;
// sinc(x), its radius args[0].
extern const KernelFunction kSinc;
// jinc(x), its radius args[0].
extern const KernelFunction kJinc;

extern const WindowFunction kSincWindow;
extern const WindowFunction kHann;
extern const WindowFunction kHamming;
extern const WindowFunction kBlackman;
extern const WindowFunction kWelch;
extern const WindowFunction kCosine;
// Kaiser, its beta args[1].
extern const WindowFunction kKaiser;
// jinc(z1 t), z1 jinc's first zero: the window reaches its own first zero at the radius.
extern const WindowFunction kJincWindow;

}  // namespace functions

}  // namespace kernels
