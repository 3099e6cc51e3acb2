#pragma once

#include <vector>

// A polar kernel's profile (the weight over q = (d / r)^2 from 0 to 1, as PolarProfile tabulates
// it) as one polynomial in t = 2 q - 1, so that a vector of taps can have its weights worked out
// by a few multiply-adds instead of gathered from the table one lane at a time. The kernels
// built on jinc are smooth in q and fit closely; those that are pieces in d (the cubics) or
// that a taper cuts do not, and keep the table.

namespace kernels {

// The polynomial's coefficients, the constant first, for Horner's rule in single precision; empty
// when no degree up to kMaxProfileDegree keeps within `tolerance` of the table's own weights at
// every entry and half-way between.
std::vector<float> FitProfile(const std::vector<float>& profile, double tolerance);

// The polynomial at q.
float EvaluateProfile(const std::vector<float>& coefficients, float q);

constexpr int kMaxProfileDegree = 16;

}  // namespace kernels
