#include "KernelIdentification.h"

#include <algorithm>
#include <cmath>

namespace identify {

namespace {

struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// The normalised taps of output pixel i along `axis`.
Taps TapsOf(const FittedKernel& kernel, const AxisRecovery& axis, int i) {
    const double at = axis.Position(i);
    const double widening = axis.Widening();
    const double reach = kernel.Radius() / widening;
    Taps taps;
    taps.first = static_cast<int>(std::ceil(at - reach));
    const int last = static_cast<int>(std::floor(at + reach));
    double sum = 0.0;
    for (int t = taps.first; t <= last; ++t) {
        taps.weights.push_back(kernel.Weight((at - t) * widening));
        sum += taps.weights.back();
    }
    if (std::fabs(sum) > 1e-12) {
        for (double& w : taps.weights) {
            w /= sum;
        }
    }
    return taps;
}

double Texel(const PatternLayout& layout, int x, int y, Light light) {
    return Working(
        layout.Value(std::clamp(x, 0, layout.width - 1), std::clamp(y, 0, layout.height - 1)),
        light);
}

// The output pixels whose samples fall within half a spacing of the texel (x, y).
void Around(const AxisRecovery& axis, int position, double reach, int count, int& first,
            int& last) {
    first = std::max(0, static_cast<int>(std::floor((position - reach + 0.5) * axis.scale)));
    last = std::min(count - 1, static_cast<int>(std::ceil((position + reach + 0.5) * axis.scale)));
}

double ProductResidual(const GreyPicture& picture, const Recovery& recovery,
                       const FittedKernel& kernel) {
    const PatternLayout& layout = *recovery.layout;
    const double reach = layout.spacing / 2.0;
    const double ground = Working(kGround, recovery.light);
    double sum = 0.0;
    int count = 0;
    for (const PatternDot& dot : layout.dots) {
        const double level = Working(dot.bright ? kBright : kDark, recovery.light) - ground;
        int i0 = 0;
        int i1 = 0;
        int j0 = 0;
        int j1 = 0;
        Around(recovery.x, dot.x, reach, picture.width, i0, i1);
        Around(recovery.y, dot.y, reach, picture.height, j0, j1);
        for (int j = j0; j <= j1; ++j) {
            const double dy = recovery.y.Position(j) - dot.y;
            const double wy = kernel.NormalisedWeight(dy, recovery.y.Widening());
            for (int i = i0; i <= i1; ++i) {
                const double dx = recovery.x.Position(i) - dot.x;
                const double wx = kernel.NormalisedWeight(dx, recovery.x.Widening());
                const double measured =
                    (Working(picture.At(i, j), recovery.light) - ground) / level;
                const double e =
                    (measured - wx * wy) / (recovery.x.Widening() * recovery.y.Widening());
                sum += e * e;
                ++count;
            }
        }
    }
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

// The steps' outputs against the best kernel in two passes, as RMS for each way of working.
void ClampResiduals(const GreyPicture& picture, const Recovery& recovery,
                    const FittedKernel& kernel, double& clamped, double& unclamped) {
    const PatternLayout& layout = *recovery.layout;
    const double reach = layout.spacing / 2.0;
    double sums[2][2] = {};
    int count = 0;
    for (const PatternLine* step : {&layout.horizontalStep, &layout.verticalStep}) {
        const bool alongX = step == &layout.horizontalStep;
        const int x0 = alongX ? step->from : step->at;
        const int x1 = alongX ? step->to - 1 : step->at;
        const int y0 = alongX ? step->at : step->from;
        const int y1 = alongX ? step->at : step->to - 1;
        int i0 = 0;
        int i1 = 0;
        int j0 = 0;
        int j1 = 0;
        int unused = 0;
        Around(recovery.x, x0, reach, picture.width, i0, unused);
        Around(recovery.x, x1, reach, picture.width, unused, i1);
        Around(recovery.y, y0, reach, picture.height, j0, unused);
        Around(recovery.y, y1, reach, picture.height, unused, j1);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                const double measured = picture.At(i, j);
                for (int c = 0; c < 2; ++c) {
                    for (int h = 0; h < 2; ++h) {
                        const double e =
                            measured - TwoPassValue(layout, recovery, kernel, i, j, c == 1, h == 1);
                        sums[c][h] += e * e;
                    }
                }
                ++count;
            }
        }
    }
    const auto rms = [count](double sum) { return count > 0 ? std::sqrt(sum / count) : 0.0; };
    unclamped = std::min(rms(sums[0][0]), rms(sums[0][1]));
    clamped = std::min(rms(sums[1][0]), rms(sums[1][1]));
}

double LineError(const LineResponse& line, const FittedKernel& kernel, double widening,
                 double shift) {
    double sum = 0.0;
    for (std::size_t s = 0; s < line.centres.size(); ++s) {
        const double e = line.weights[s] -
                         kernel.NormalisedWeight(line.centres[s] + shift - line.position, widening);
        sum += e * e;
    }
    return sum;
}

// Each line's shift that brings its response closest to `kernel`'s: a scan, then a golden
// section around the best of it. The centre of a response is a first guess only: with a few
// pixels to a line (a reduction, a box) it can be a good part of a texel out.
void Reshift(AxisRecovery& axis, const FittedKernel& kernel) {
    std::vector<double> shifts;
    const double widening = axis.Widening();
    for (const LineResponse& line : axis.lines) {
        const double guess = axis.offset + axis.slope * line.position;
        constexpr int kSteps = 60;
        constexpr double kReach = 0.6;
        double best = guess;
        double bestError = LineError(line, kernel, widening, guess);
        for (int step = 0; step <= kSteps; ++step) {
            const double shift = guess - kReach + 2.0 * kReach * step / kSteps;
            const double error = LineError(line, kernel, widening, shift);
            if (error < bestError - 1e-15) {
                best = shift;
                bestError = error;
            }
        }
        double low = best - 2.0 * kReach / kSteps;
        double high = best + 2.0 * kReach / kSteps;
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int iteration = 0; iteration < 30; ++iteration) {
            const double a = high - ratio * (high - low);
            const double b = low + ratio * (high - low);
            if (LineError(line, kernel, widening, a) < LineError(line, kernel, widening, b)) {
                high = b;
            } else {
                low = a;
            }
        }
        const double refined = (low + high) / 2.0;
        shifts.push_back(LineError(line, kernel, widening, refined) <= bestError ? refined : best);
    }
    axis.Settle(shifts);
}

}  // namespace

double TwoPassValue(const PatternLayout& layout, const Recovery& recovery,
                    const FittedKernel& kernel, int i, int j, bool clampBetween,
                    bool horizontalFirst) {
    const Taps across = TapsOf(kernel, recovery.x, i);
    const Taps down = TapsOf(kernel, recovery.y, j);
    const Taps& outer = horizontalFirst ? down : across;
    const Taps& inner = horizontalFirst ? across : down;
    double value = 0.0;
    for (std::size_t o = 0; o < outer.weights.size(); ++o) {
        double first = 0.0;
        for (std::size_t n = 0; n < inner.weights.size(); ++n) {
            const int a = inner.first + static_cast<int>(n);
            const int b = outer.first + static_cast<int>(o);
            first += inner.weights[n] * (horizontalFirst ? Texel(layout, a, b, recovery.light)
                                                         : Texel(layout, b, a, recovery.light));
        }
        if (clampBetween) {
            first = std::clamp(first, 0.0, 1.0);
        }
        value += outer.weights[o] * first;
    }
    return Displayed(std::clamp(value, 0.0, 1.0), recovery.light);
}

std::optional<Identification> Identify(const GreyPicture& picture, std::string& error) {
    std::optional<Recovery> recovery = Recover(picture, error);
    if (!recovery) {
        return std::nullopt;
    }
    Identification result;
    result.recovery = std::move(*recovery);
    result.matches = FitKernels(result.recovery);
    // The shifts measured against the best kernel, then every entry fitted again.
    Reshift(result.recovery.x, result.matches.front().kernel);
    Reshift(result.recovery.y, result.matches.front().kernel);
    result.matches = FitKernels(result.recovery);
    const KernelMatch& best = result.matches.front();
    result.productResidual = ProductResidual(picture, result.recovery, best.kernel);
    // The product's error is divided by both widenings, and so is its quantisation.
    const double productNoise =
        result.recovery.noise / (result.recovery.x.Widening() * result.recovery.y.Widening());
    result.separable = result.productResidual <= 3.0 * best.residual + 4.0 * productNoise;
    ClampResiduals(picture, result.recovery, best.kernel, result.clampedResidual,
                   result.unclampedResidual);
    const double step = 1.0 / picture.maxValue;
    result.clamped = result.clampedResidual < 0.6 * result.unclampedResidual &&
                     result.unclampedResidual - result.clampedResidual > 0.5 * step;
    return result;
}

}  // namespace identify
