#pragma once

#include <vector>

// The taps of a polar kernel around one sample: every texel of the square that bounds the disc of
// the kernel's radius, each with its distance from the sample and its normalised weight (0 for
// the texels outside the disc). Double precision, no GL.

namespace kernels {

struct KernelDescription;

struct PolarTap {
    // The texel's offset from the texel centre below and left of the sample.
    int dx = 0;
    int dy = 0;
    // Its distance from the sample, in texels.
    double distance = 0.0;
    // Its share of the result; the shares add up to 1.
    double weight = 0.0;
    // Whether its centre lies within the disc.
    bool inside = false;
};

struct PolarTaps {
    // The texel centre below and left of the sample, and the sample's offset from it, 0 to 1.
    int baseX = 0;
    int baseY = 0;
    double a = 0.0;
    double b = 0.0;
    // Texels along each side of the square: 2 ceil(radius).
    int side = 0;
    // Row by row from the lowest, dy and dx from 1 - side / 2 to side / 2.
    std::vector<PolarTap> taps;
};

// The taps at texel position (u, v) (texel centres at the integers) of `kernel` widened by
// `factor` >= 1: radius r f, weights k(d / f). A sample whose weights all vanish takes its
// nearest texel.
PolarTaps PolarTapsAt(const KernelDescription& kernel, double u, double v, double factor = 1.0);

// The texels a polar kernel of that radius reaches along each side of its square.
int PolarSide(double radius);

// A polar kernel's weights as the polar program and the CPU resampler read them: `entries` RGBA
// entries, k at q = i / (entries - 1) of the radius squared (d = radius sqrt q) and the step to
// the next entry, so that a lookup at q needs no square root.
std::vector<float> PolarProfile(const KernelDescription& kernel, int entries);

// v + s (clamp(v, lo, hi) - v): the anti-ringing of one value.
double Antiring(double value, double lo, double hi, double strength);

}  // namespace kernels
