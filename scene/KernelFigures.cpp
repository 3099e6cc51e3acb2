/*
 * Measures a method's kernel numerically: its step edge, its frequency response, how evenly its
 * weights sum, whether it interpolates and how fast its error falls with the sample spacing.
 * MeasureKernelFigures wraps the response in one function of frequency, so passband, MTF50 and
 * leakage are computed alike for separable and polar kernels. The sum and interpolation checks
 * come in two forms, as a polar kernel weighs texels by their distance in the plane. KernelOrder
 * needs no response and works on a sampled sine.
 */
#include "KernelFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "CFrequencyResponse.h"
#include "CPlaneResponse.h"
#include "CRadialResponse.h"
#include "CTapKernel.h"
#include "PolarTaps.h"
#include "StepResponse.h"

namespace {

// H along one line through 0: a separable kernel's H1(f), a polar one's radial H(rho).
using Response = std::function<double(double)>;

constexpr double kPassbandFrequency = 0.25;
constexpr double kNyquist = 0.5;
constexpr double kHighestFrequency = 4.0;
// Steps per cycle per texel of the scans over frequency and of the fractions.
constexpr int kFrequencySteps = 1024;
constexpr int kFractions = 1024;

// The scan climbs from 0 and stops at the first step where |H| is 0.5 or less, so a later rise
// back above it does not count. A response that stays above 0.5 gives 4, the end of the scan.
double Mtf50(const Response& response) {
    const double step = 1.0 / kFrequencySteps;
    double previous = 0.0;
    for (int i = 1; i <= kHighestFrequency * kFrequencySteps; ++i) {
        const double f = i * step;
        if (std::fabs(response(f)) <= 0.5) {
            // Halve the last step down to the crossing.
            double low = previous;
            double high = f;
            // `high` meets the test throughout, which is why it is the end returned; 40 halvings
            // of 1/1024 leave a gap of about 1e-15.
            for (int k = 0; k < 40; ++k) {
                const double middle = 0.5 * (low + high);
                (std::fabs(response(middle)) <= 0.5 ? high : low) = middle;
            }
            return high;
        }
        previous = f;
    }
    return kHighestFrequency;
}

// The integral of |H|^2 from a to b by Simpson's rule on the scan's steps.
double Energy(const Response& response, double a, double b) {
    // Simpson's rule needs an even number of steps. The spans used here give 4096 (0 to 4) and
    // 3584 (0.5 to 4); a new span has to come out even too.
    const int steps = static_cast<int>(std::lround((b - a) * kFrequencySteps));
    const double h = (b - a) / steps;
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double value = response(a + i * h);
        const double weight = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += weight * value * value;
    }
    return sum * h / 3.0;
}

// H(f, 0) against H(f / sqrt 2, f / sqrt 2) over the plane's response: a separable kernel's
// H1(f) against H1(f / sqrt 2)^2, a polar one's radial response at two points of one circle.
double Anisotropy(const CPlaneResponse& response) {
    double largest = 0.0;
    for (int i = 0; i <= kNyquist * kFrequencySteps; ++i) {
        const double f = static_cast<double>(i) / kFrequencySteps;
        largest = std::max(largest, std::fabs(response.AlongAxis(f) - response.AlongDiagonal(f)));
    }
    return largest;
}

double DcRipple(const CTapKernel& kernel) {
    double largest = 0.0;
    for (int i = 0; i < kFractions; ++i) {
        double sum = 0.0;
        // Takes the raw weights, because normalised ones sum to 1 and would hide the ripple. The
        // sum is held against the blur: 1.02 at a blur of 1 gives 0.02.
        for (const double weight : kernel.RawTaps(static_cast<double>(i) / kFractions)) {
            sum += weight;
        }
        largest = std::max(largest, std::fabs(sum / kernel.Blur() - 1.0));
    }
    return largest;
}

// The raw weights of a polar kernel's disc, summed, against its volume (the sum a dense grid of
// texels would give), over a grid of the sample's fractions on both axes.
double PolarDcRipple(const kernels::KernelDescription& kernel) {
    const double volume = CRadialResponse(kernel).Volume();
    // Written as a negation so that a NaN volume also returns 0 instead of reaching the division
    // below.
    if (!(volume > 0.0) || !kernel.weight) {
        return 0.0;
    }
    constexpr int kPolarFractions = 32;
    const int half = kernels::PolarSide(kernel.support) / 2;
    double largest = 0.0;
    for (int i = 0; i < kPolarFractions; ++i) {
        // Swapping the two fractions mirrors the square of texels and leaves the sum the same, so
        // about half the grid is enough: 528 points of 1024.
        for (int j = 0; j <= i; ++j) {
            const double a = static_cast<double>(i) / kPolarFractions;
            const double b = static_cast<double>(j) / kPolarFractions;
            double sum = 0.0;
            for (int dy = 1 - half; dy <= half; ++dy) {
                for (int dx = 1 - half; dx <= half; ++dx) {
                    const double distance = std::hypot(dx - a, dy - b);
                    sum += distance < kernel.support ? kernel.weight(distance) : 0.0;
                }
            }
            largest = std::max(largest, std::fabs(sum / volume - 1.0));
        }
    }
    return largest;
}

// With the sample on a texel centre, an interpolating kernel returns that texel: weight 1 there
// and 0 on the others, within 1e-9.
bool PolarInterpolating(const kernels::KernelDescription& kernel) {
    constexpr double kTolerance = 1e-9;
    for (const kernels::PolarTap& tap : kernels::PolarTapsAt(kernel, 0.0, 0.0).taps) {
        const double expected = tap.dx == 0 && tap.dy == 0 ? 1.0 : 0.0;
        if (std::fabs(tap.weight - expected) > kTolerance) {
            return false;
        }
    }
    return true;
}

bool Interpolating(const CTapKernel& kernel) {
    constexpr double kTolerance = 1e-9;
    const std::vector<double> taps = kernel.NormalisedTaps(0.0);
    for (int t = 0; t < kernel.Taps(); ++t) {
        const double expected = kernel.Offset(t) == 0 ? 1.0 : 0.0;
        if (std::fabs(taps[static_cast<std::size_t>(t)] - expected) > kTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Interpolates a sine of period 64 at 0.3 of the way between samples, for spacings from 8 down to
// 0.5, and fits a line to log error against log spacing. An error that behaves as C h^p gives the
// slope p: one that falls to a quarter whenever h halves gives 2.
double KernelOrder(const MethodChoice& method) {
    const CTapKernel kernel(method);
    constexpr double kFraction = 0.3;
    constexpr double kLength = 256.0;
    constexpr double kPeriod = 64.0;
    const std::vector<double> taps = kernel.NormalisedTaps(kFraction);
    const auto f = [](double x) { return std::sin(2.0 * std::numbers::pi * x / kPeriod); };
    constexpr std::array<double, 5> kSpacings = {8.0, 4.0, 2.0, 1.0, 0.5};
    std::array<double, kSpacings.size()> logH{};
    std::array<double, kSpacings.size()> logE{};
    for (std::size_t k = 0; k < kSpacings.size(); ++k) {
        const double h = kSpacings[k];
        const int count = static_cast<int>(kLength / h);
        std::vector<double> row(static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n) {
            row[static_cast<std::size_t>(n)] = f(n * h);
        }
        double error = 0.0;
        // The middle half stays away from the row's ends, where the clamp repeats the edge texel
        // and would add an error of its own. At h = 8 the row has 32 samples and n runs from 8 to
        // 23, so taps up to 8 texels away are unaffected.
        for (int n = count / 4; n < 3 * count / 4; ++n) {
            double value = 0.0;
            for (int t = 0; t < kernel.Taps(); ++t) {
                const int texel = std::clamp(n + kernel.Offset(t), 0, count - 1);
                value += taps[static_cast<std::size_t>(t)] * row[static_cast<std::size_t>(texel)];
            }
            error = std::max(error, std::fabs(value - f((n + kFraction) * h)));
        }
        logH[k] = std::log(h);
        // An exact interpolant would leave log 0; the smallest double keeps the slope finite.
        logE[k] = std::log(std::max(error, 1e-300));
    }
    double meanH = 0.0;
    double meanE = 0.0;
    for (std::size_t k = 0; k < kSpacings.size(); ++k) {
        meanH += logH[k] / kSpacings.size();
        meanE += logE[k] / kSpacings.size();
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (std::size_t k = 0; k < kSpacings.size(); ++k) {
        covariance += (logH[k] - meanH) * (logE[k] - meanE);
        variance += (logH[k] - meanH) * (logH[k] - meanH);
    }
    return covariance / variance;
}

KernelFigures MeasureKernelFigures(const MethodChoice& method) {
    const CTapKernel kernel(method);
    KernelFigures figures;
    const StepResponse::Edge edge = StepResponse::Measure(StepResponse::Enlarged(kernel));
    figures.overshoot = 100.0 * edge.overshoot;
    figures.undershoot = 100.0 * edge.undershoot;
    figures.rise = edge.rise;

    const kernels::KernelDescription description = method.Description();
    const CPlaneResponse plane(description);
    // A polar kernel's figures come from its radial response, the same along every direction.
    Response response;
    if (description.polar) {
        // Shared ownership keeps the response alive after this block, and std::function needs a
        // target that can be copied, which a captured unique_ptr would prevent.
        const auto radial = std::make_shared<CRadialResponse>(description);
        response = [radial](double rho) { return radial->At(rho); };
    } else {
        const auto separable = std::make_shared<CFrequencyResponse>(description);
        response = [separable](double f) { return separable->At(f); };
    }
    figures.passband = std::fabs(response(kPassbandFrequency));
    figures.mtf50 = Mtf50(response);
    const double total = Energy(response, 0.0, kHighestFrequency);
    // The share of the energy from 0 to 4 that lies beyond 0.5; a response that is zero throughout
    // gives 0 instead of a division by zero.
    figures.leakage = total > 0.0 ? Energy(response, kNyquist, kHighestFrequency) / total : 0.0;
    figures.anisotropy = Anisotropy(plane);

    figures.dcRipple = description.polar ? PolarDcRipple(description) : DcRipple(kernel);
    figures.interpolating =
        description.polar ? PolarInterpolating(description) : Interpolating(kernel);
    figures.order = KernelOrder(method);
    return figures;
}
