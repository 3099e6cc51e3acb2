#pragma once

#include <string>
#include <vector>

#include "KernelDescription.h"

// A kernel as numbers, for plots made elsewhere: its weights over its support and its frequency
// response from 0 to 1 cycle per texel, each sampled at evenly spaced points. Plain C++.

namespace kernels {

// The number of samples of each table when none is asked for.
constexpr int kDefaultKernelSamples = 201;

struct KernelSample {
    double at;
    double value;
};

struct KernelTables {
    // (x, k(x)) for x from -support to +support, both ends included.
    std::vector<KernelSample> weights;
    // (f, |H(f)|) for f from 0 to 1 cycle per texel, both ends included: a separable kernel's
    // along an axis, a polar one's radial response |H(rho)|.
    std::vector<KernelSample> response;
    // A separable kernel's along the diagonal, |H(f / sqrt 2, f / sqrt 2)|; empty for a polar one.
    std::vector<KernelSample> diagonal;
    bool polar = false;
};

// Both tables with `samples` rows each; fewer than 2 samples are taken as 2.
KernelTables SampleKernel(const KernelDescription& kernel, int samples);

// The tables as text, for `texelscope-render --kernel NAME [--samples N]`: a comment line
// "# x k(x)", the weight rows, an empty line, a comment line "# f |H(f)|" and the response
// rows, then for a separable kernel an empty line, "# f |H(f / sqrt 2, f / sqrt 2)|" and the
// diagonal's rows (a polar kernel's response is headed "# rho |H(rho)|" instead); each row is two
// numbers separated by a space, with up to 9 significant digits, and ends with a newline. Readers
// that skip '#' lines and split blocks at empty lines (gnuplot's `index`, numpy.loadtxt on each
// block) take it as it is.
std::string FormatKernelTables(const KernelTables& tables);

}  // namespace kernels
