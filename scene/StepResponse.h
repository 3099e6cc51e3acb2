#pragma once

#include <vector>

#include "CTapKernel.h"

// The unit step between texels 0 and 1 (0 up to texel 0, 1 from texel 1, the row clamped at its
// ends like any picture) enlarged kFactor times through a method's normalised taps: what an edge
// looks like through it. Plain arithmetic in double.
namespace StepResponse {

constexpr int kFactor = 64;

struct Sample {
    // Where the enlarged pixel's centre samples the row, in texels (texel centres at whole
    // numbers).
    double x = 0.0;
    double value = 0.0;
};

// Every enlarged pixel from `margin` texels before texel 0 to `margin` texels after texel 1,
// left to right; margin at least the kernel's support, so that the ends are flat.
std::vector<Sample> Enlarged(const CTapKernel& kernel, int margin);
// The same with the margin the kernel needs.
std::vector<Sample> Enlarged(const CTapKernel& kernel);

struct Edge {
    // max - 1 and -min, as fractions (0 where the step stays within 0..1).
    double overshoot = 0.0;
    double undershoot = 0.0;
    // The distance in texels between the 10 % and 90 % crossings around the 50 % crossing.
    double rise = 0.0;
};

Edge Measure(const std::vector<Sample>& samples);

}  // namespace StepResponse
