#pragma once

#include <optional>
#include <string>
#include <vector>

#include "KernelFit.h"
#include "KernelRecovery.h"

// What a resized test pattern tells of the program that resized it: the scale, whether its
// kernel is separable, the shift of its pixel centres, whether it clamped between its two passes,
// the light it weighed in, and the table's entries ranked by how well they fit. Plain arithmetic,
// no Qt.
namespace identify {

struct Identification {
    Recovery recovery;
    // The single texels' responses against the product of the best entry's two axes, as RMS in
    // weight units; the kernel is separable where that is as small as the axes' own residual.
    double productResidual = 0.0;
    bool separable = true;
    // The two steps against the best entry in two passes, either pass first, with and without
    // clamping between them, as RMS in values from 0 to 1.
    double clampedResidual = 0.0;
    double unclampedResidual = 0.0;
    bool clamped = false;
    std::vector<KernelMatch> matches;
};

std::optional<Identification> Identify(const GreyPicture& picture, std::string& error);

// The output of one output pixel in two passes of `kernel`, each pass's weights normalised, in
// the recovery's light, then clamped to [0, 1] and encoded back: value[c][h] clamped to [0, 1]
// between the passes (c = 1) or not, the first pass along x (h = 1) or along y. Texels beyond the
// pattern repeat its edge.
struct TwoPassValues {
    double value[2][2] = {};
};
TwoPassValues TwoPass(const PatternLayout& layout, const Recovery& recovery,
                      const FittedKernel& kernel, int i, int j);

}  // namespace identify
