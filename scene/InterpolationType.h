#pragma once

#include <array>
#include <string>

#include "GLHeaders.h"
#include "KernelWeights.h"

// The seven methods: 0 nearest and 1 linear filtering, 2 the bilinear shader, 3 to 6 the bicubic
// shaders with the triangular, bell, B-spline and Catmull-Rom kernels.
struct InterpolationTypeInfo {
    int type;
    unsigned buttonId;
    const char* caption;
    int shaderResource;  // 0: fixed-function, no program
    GLint singleViewFilter;
    std::u16string label;
    // The name texelscope-render knows it by.
    const char* commandName;
};

namespace InterpolationType {

constexpr int kCount = 7;
// The numbers of kernels::InterpolationMethod.
constexpr int kNearest = kernels::kNearest;
constexpr int kLinear = kernels::kLinear;
constexpr int kBiLinear = kernels::kBiLinear;
constexpr int kFirstShader = kernels::kBiLinear;
constexpr unsigned kFirstButton = 1001;
constexpr unsigned kAllInOneButton = 1008;

const std::array<InterpolationTypeInfo, kCount>& Table();
const InterpolationTypeInfo& Info(int type);
// The type of a method button, or -1 for "All In One" and unknown buttons. The buttons of the
// bell (1006) and B-spline (1005) kernels cross over: 1006 is type 4, 1005 type 5.
int TypeOfButton(unsigned buttonId);

}  // namespace InterpolationType
