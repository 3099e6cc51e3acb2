#include "KernelIdentification.h"

#include <algorithm>
#include <cmath>

namespace identify {

namespace {

constexpr double kProductFloor = 0.02;
// The entries fitted again once the shifts are measured against the best of the first fit.
constexpr std::size_t kLeaders = 6;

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

// The recovered weights of one axis as a curve of the distance, read between its samples.
class MeasuredAxis {
public:
    explicit MeasuredAxis(const AxisRecovery& axis) {
        for (std::size_t s = 0; s < axis.distance.size(); ++s) {
            m_Points.emplace_back(axis.distance[s], axis.weight[s]);
        }
        std::sort(m_Points.begin(), m_Points.end());
    }

    double At(double d) const {
        const auto above =
            std::lower_bound(m_Points.begin(), m_Points.end(), std::make_pair(d, -1e300));
        if (above == m_Points.begin() || above == m_Points.end()) {
            return 0.0;
        }
        const auto below = above - 1;
        const double span = above->first - below->first;
        const double t = span > 0.0 ? (d - below->first) / span : 0.0;
        return below->second + t * (above->second - below->second);
    }

private:
    std::vector<std::pair<double, double>> m_Points;
};

// The single texels' responses against the product of the two axes' recovered weights, which is
// what a separable kernel gives exactly, whatever kernel it is.
double ProductResidual(const GreyPicture& picture, const Recovery& recovery) {
    const PatternLayout& layout = *recovery.layout;
    const MeasuredAxis xs(recovery.x);
    const MeasuredAxis ys(recovery.y);
    const double reach = layout.spacing / 2.0;
    const double ground = Working(recovery.ground, recovery.light);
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
        std::vector<double> across;
        for (int i = i0; i <= i1; ++i) {
            across.push_back(xs.At(recovery.x.Position(i) - dot.x));
        }
        for (int j = j0; j <= j1; ++j) {
            const double wy = ys.At(recovery.y.Position(j) - dot.y);
            for (int i = i0; i <= i1; ++i) {
                const double wx = across[static_cast<std::size_t>(i - i0)];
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
                const TwoPassValues two = TwoPass(layout, recovery, kernel, i, j);
                const auto& predicted = two.value;
                double low = 2.0;
                double high = -1.0;
                for (int c = 0; c < 2; ++c) {
                    for (int h = 0; h < 2; ++h) {
                        low = std::min(low, predicted[c][h]);
                        high = std::max(high, predicted[c][h]);
                    }
                }
                // Only where the ways of working differ: elsewhere all fit alike, and the
                // quantisation of the rest would hide the few pixels that tell.
                if (high - low <= 0.5 / picture.maxValue) {
                    continue;
                }
                for (int c = 0; c < 2; ++c) {
                    for (int h = 0; h < 2; ++h) {
                        const double e = measured - predicted[c][h];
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

// The middle of the run of scanned values as low as the least (a kernel with flat stretches,
// nearest, fits equally over a range of shifts), and whether that run is longer than one step.
double Lowest(const std::vector<double>& errors, double from, double step, bool& flat) {
    const int steps = static_cast<int>(errors.size()) - 1;
    const int at =
        static_cast<int>(std::min_element(errors.begin(), errors.end()) - errors.begin());
    const double level = errors[at] * (1.0 + 1e-6) + 1e-15;
    int first = at;
    int last = at;
    while (first > 0 && errors[first - 1] <= level) {
        --first;
    }
    while (last < steps && errors[last + 1] <= level) {
        ++last;
    }
    flat = last > first;
    return from + step * (first + last) / 2.0;
}

template <typename Error>
double Scan(Error error, double centre, double reach, int steps, bool& flat) {
    std::vector<double> errors(steps + 1);
    const double step = 2.0 * reach / steps;
    for (int k = 0; k <= steps; ++k) {
        errors[k] = error(centre - reach + step * k);
    }
    return Lowest(errors, centre - reach, step, flat);
}

// The shifts that bring the lines' responses closest to `kernel`'s: first one correction for all
// of them (a few pixels to a line, as a reduction or a box gives, fix it poorly each alone), then
// each line's own near it, refined by a golden section. The centres of the responses were a
// first guess only.
void Reshift(AxisRecovery& axis, const FittedKernel& kernel) {
    const double widening = axis.Widening();
    std::vector<double> guesses;
    for (const LineResponse& line : axis.lines) {
        guesses.push_back(axis.offset + axis.slope * line.position);
    }
    bool flat = false;
    const double common = Scan(
        [&](double delta) {
            double sum = 0.0;
            for (std::size_t k = 0; k < axis.lines.size(); ++k) {
                sum += LineError(axis.lines[k], kernel, widening, guesses[k] + delta);
            }
            return sum;
        },
        0.0, 0.6, 60, flat);
    std::vector<double> shifts;
    for (std::size_t k = 0; k < axis.lines.size(); ++k) {
        const LineResponse& line = axis.lines[k];
        const auto error = [&](double shift) { return LineError(line, kernel, widening, shift); };
        const double best = Scan(error, guesses[k] + common, 0.1, 20, flat);
        if (flat) {
            shifts.push_back(best);
            continue;
        }
        double low = best - 0.01;
        double high = best + 0.01;
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int iteration = 0; iteration < 25; ++iteration) {
            const double a = high - ratio * (high - low);
            const double b = low + ratio * (high - low);
            if (error(a) < error(b)) {
                high = b;
            } else {
                low = a;
            }
        }
        const double refined = (low + high) / 2.0;
        shifts.push_back(error(refined) <= error(best) ? refined : best);
    }
    axis.Settle(shifts);
}

}  // namespace

TwoPassValues TwoPass(const PatternLayout& layout, const Recovery& recovery,
                      const FittedKernel& kernel, int i, int j) {
    const Taps across = TapsOf(kernel, recovery.x, i);
    const Taps down = TapsOf(kernel, recovery.y, j);
    TwoPassValues values;
    for (int h = 0; h < 2; ++h) {
        const bool horizontalFirst = h == 1;
        const Taps& outer = horizontalFirst ? down : across;
        const Taps& inner = horizontalFirst ? across : down;
        double free = 0.0;
        double cut = 0.0;
        for (std::size_t o = 0; o < outer.weights.size(); ++o) {
            double first = 0.0;
            for (std::size_t n = 0; n < inner.weights.size(); ++n) {
                const int a = inner.first + static_cast<int>(n);
                const int b = outer.first + static_cast<int>(o);
                first += inner.weights[n] * (horizontalFirst ? Texel(layout, a, b, recovery.light)
                                                             : Texel(layout, b, a, recovery.light));
            }
            free += outer.weights[o] * first;
            cut += outer.weights[o] * std::clamp(first, 0.0, 1.0);
        }
        values.value[0][h] = Displayed(std::clamp(free, 0.0, 1.0), recovery.light);
        values.value[1][h] = Displayed(std::clamp(cut, 0.0, 1.0), recovery.light);
    }
    return values;
}

std::optional<Identification> Identify(const GreyPicture& picture, std::string& error) {
    std::optional<Recovery> recovery = Recover(picture, error);
    if (!recovery) {
        return std::nullopt;
    }
    Identification result;
    result.recovery = std::move(*recovery);
    // The shifts measured against the closest named kernel as it is, then every entry fitted.
    const FittedKernel closest = ClosestNamedKernel(result.recovery);
    Reshift(result.recovery.x, closest);
    Reshift(result.recovery.y, closest);
    result.matches = FitKernels(result.recovery);
    // Once more against the best fit, which may be no named kernel: the leaders fitted again.
    Reshift(result.recovery.x, result.matches.front().kernel);
    Reshift(result.recovery.y, result.matches.front().kernel);
    std::vector<const kernels::KernelEntry*> leaders;
    for (std::size_t m = 0; m < result.matches.size() && m < kLeaders; ++m) {
        leaders.push_back(result.matches[m].kernel.entry);
    }
    std::vector<KernelMatch> refitted = FitKernels(result.recovery, leaders);
    for (std::size_t m = kLeaders; m < result.matches.size(); ++m) {
        refitted.push_back(result.matches[m]);
    }
    result.matches = Ranked(std::move(refitted), result.recovery.noise);
    const KernelMatch& best = result.matches.front();
    result.productResidual = ProductResidual(picture, result.recovery);
    // The product's error is divided by both widenings, and so is its quantisation.
    const double productNoise =
        result.recovery.noise / (result.recovery.x.Widening() * result.recovery.y.Widening());
    // Programs that round their weights or positions (fixed point) leave a floor of their own;
    // a kernel that is not a product of its axes is off by several hundredths on the diagonals.
    result.separable = result.productResidual <= kProductFloor + 4.0 * productNoise;
    ClampResiduals(picture, result.recovery, best.kernel, result.clampedResidual,
                   result.unclampedResidual);
    const double step = 1.0 / picture.maxValue;
    result.clamped = result.clampedResidual < 0.6 * result.unclampedResidual &&
                     result.unclampedResidual - result.clampedResidual > 0.5 * step;
    return result;
}

}  // namespace identify
