#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KernelFamily.h"

// What the curve plot, the frequency response and the sampled tables need to know of a kernel,
// and nothing of how a shader computes it: its weight function, its support and its caption.
// Adding a kernel to these is one more description; plain C++, no GL and no Qt.

namespace kernels {

struct KernelDescription {
    // What the plot is labelled, e.g. "Catmull-Rom" or "box (nearest)".
    std::string caption;
    // k(x) = 0 for |x| > support; the plot spans at least -support to +support.
    double support = 0.0;
    // The weight k(x) at a distance x in texels, in double precision. The kernel is even (the
    // box's halfway point aside, which has no area).
    std::function<double(double)> weight;
    // Positive x inside the support where the kernel's pieces meet, other than the integers,
    // which always count as joins: the quadrature of the frequency response integrates each
    // smooth piece on its own.
    std::vector<double> joins;
    // What tells the kernel from every other, its parameters, blur and taper included: two
    // descriptions of the same identity weigh alike, so that what was worked out from one
    // (a program's tables) serves the other. Empty: known to no one, never taken for another.
    std::string identity;
    // Weighed over a disc by the distance from the sample (the weight's x is that distance).
    bool polar = false;
    // The anti-ringing strength, 0 to 1 (KernelFamily::Antiring).
    double antiring = 0.0;
};

// The kernels of the seven methods, numbered as kernels::InterpolationMethod numbers them: the
// box for nearest, the tent for both linear methods, the four bicubic kernels. Their weights are
// those of MethodCurveWeight before its rounding to single precision. Null for a number that is
// no method.
const KernelDescription* FindMethodKernelDescription(int method);

// A family kernel for the plots: captioned with its Caption(), over its support, its pieces joined
// at the integers only.
KernelDescription DescribeFamilyKernel(const KernelFamily& kernel);

}  // namespace kernels
