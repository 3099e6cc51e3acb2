#pragma once

#include <string>
#include <vector>

#include "KernelFunctions.h"
#include "KernelRecovery.h"
#include "KernelTable.h"

// Fits every entry of the kernel table to the weights a recovery read: each entry's blur and
// its own parameters (B and C of the cubic, R of Lanczos and the windowed sincs, R and beta of
// Kaiser, sigma of the gaussian) chosen to bring its normalised weights closest to the ones
// recovered, then ranked by the RMS of what is left. Plain arithmetic, no Qt.
namespace identify {

// One entry with its parameters: weights k(x / blur), normalised over each pixel's taps.
struct FittedKernel {
    const kernels::KernelEntry* entry = nullptr;
    kernels::KernelArgs args{};
    double blur = 1.0;

    // k(x / blur), cut at its radius.
    double Weight(double x) const;
    double Radius() const;
    // The weight of the texel at distance d from where a pixel sampled, among the pixel's taps
    // (the texels at d + n for every whole n the kernel reaches), the kernel widened by
    // 1 / widening.
    double NormalisedWeight(double d, double widening) const;
    // How --method reads it: a fixed method by its name, a family kernel with its parameters.
    std::string Name() const;
};

struct KernelMatch {
    FittedKernel kernel;
    // RMS of the recovered weights less the kernel's, in units of the kernel itself (its
    // widening undone), over both axes.
    double residual = 0.0;
    // Parameters fitted besides blur.
    int parameters = 0;
};

// The RMS of `kernel` against both axes' samples.
double Residual(const FittedKernel& kernel, const Recovery& recovery);

// The entry without parameters closest to the samples as it is (blur 1, nothing fitted): a
// quick first guess at the kernel.
FittedKernel ClosestNamedKernel(const Recovery& recovery);

// Every entry fitted (or those of `entries`), ranked.
std::vector<KernelMatch> FitKernels(const Recovery& recovery,
                                    std::vector<const kernels::KernelEntry*> entries = {});

// Best first: by residual, a simpler kernel first where two fit within what the picture's
// quantisation tells apart; of two with the same name, the better alone.
std::vector<KernelMatch> Ranked(std::vector<KernelMatch> matches, double noise);

}  // namespace identify
