#pragma once

// The interpolation kernels in plain C++, with no GL and no Qt. The single-precision functions
// repeat the arithmetic of the bicubic fragment shaders operation for operation, so that a CPU
// rendering can be compared with the GPU's pixel by pixel. CurveWeight is the plot's variant,
// computed in double precision.

namespace kernels {

// The seven methods, numbered as the method table numbers them.
enum InterpolationMethod : int {
    kNearest = 0,
    kLinear = 1,
    kBiLinear = 2,
    kBiCubicTriangular = 3,
    kBiCubicBell = 4,
    kBiCubicBSpline = 5,
    kBiCubicCatmullRom = 6,
};

constexpr bool IsShaderMethod(int method) {
    return method >= kBiLinear && method <= kBiCubicCatmullRom;
}
constexpr bool IsBiCubicMethod(int method) {
    return method >= kBiCubicTriangular && method <= kBiCubicCatmullRom;
}

// The tent 1 - |x| / 2, half-width 2.
float TriangularWeight(float x);
// A quadratic bell over [-2, 2]; its three pieces meet with 0.5 at q = +-0.5 and 0 at q = +-1.5.
float BellWeight(float x);
// The cubic B-spline (Mitchell-Netravali B = 1, C = 0).
float BSplineWeight(float x);
// The Catmull-Rom spline (Mitchell-Netravali B = 0, C = 0.5).
float CatmullRomWeight(float x);

// The kernel of a bicubic method (3 to 6), as its shader computes it; 0 for any other method.
float ShaderKernelWeight(int method, float x);

// The weight the curve plot draws for `method`: computed in double precision and rounded to
// single precision; 0 for |x| >= 2 and for any method that is not bicubic.
float CurveWeight(int method, float x);

// The box of nearest-neighbour sampling: 1 for -0.5 < x <= 0.5, else 0. As with the bicubic
// weights, x is the texel's offset from the sample point (m - a), and a sample exactly halfway
// between two texel centres takes the right one (texel floor(s x W)), so the box is 1 at +0.5
// and 0 at -0.5: the weights of every offset add up to exactly 1.
float BoxWeight(float x);
// The tent of linear interpolation: 1 - |x| for |x| < 1, else 0.
float TentWeight(float x);

// The kernel each method applies along each axis, one row per method, for the curve plot and for
// anything else that explains a method by its kernel.
struct MethodKernel {
    int method;
    // What the kernel is called: "box", "tent", "triangular", "bell", "B-spline", "Catmull-Rom".
    const char* name;
    // Every weight is 0 for |x| > radius and at x = -radius; at x = +radius only the box's is
    // not 0.
    float radius;
};

// The row of `method`; null for a number that is no method.
const MethodKernel* FindMethodKernel(int method);

// The weight k(x) the curve plot draws for any of the seven methods: the box for nearest, the
// tent for both linear methods, CurveWeight for the bicubic ones; 0 for any other number.
float MethodCurveWeight(int method, float x);

}  // namespace kernels
