/*
 * Each function compares its argument with its own side's threshold, then evaluates the straight
 * or the power piece in double precision.
 */
#include "SrgbCurve.h"

#include <cmath>

namespace kernels {

double SrgbToLinear(double encoded) {
    if (encoded <= 0.04045) {
        return encoded / 12.92;
    }
    return std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear) {
    if (linear <= 0.0031308) {
        return linear * 12.92;
    }
    return 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

}  // namespace kernels
