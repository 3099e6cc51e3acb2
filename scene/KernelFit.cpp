#include "KernelFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <map>

#include "KernelFamily.h"

namespace identify {

namespace {

using kernels::KernelArgs;
using kernels::KernelEntry;

// Samples at the same distance (to a ten-thousandth of a texel) are merged for the fit, and
// beyond this many points an axis keeps an even selection of them: a large enlargement gives
// thousands, far more than a kernel's few parameters need.
constexpr double kBinsPerTexel = 10000.0;
constexpr std::size_t kMostPoints = 300;

// I0 by its power series, which the Kaiser window's fit calls millions of times; the library's
// Bessel function is general in its order and several times slower.
double BesselI0(double x) {
    const double q = x * x / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

double Window(const kernels::WindowFunction& window, double t, const KernelArgs& args) {
    if (&window == &kernels::functions::kKaiser) {
        const double beta = args[1];
        return BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / BesselI0(beta);
    }
    return window.weight(t, args);
}

// Down to a kernel not widened at all by a reduction to 0.25.
constexpr double kMinBlur = 0.25;
constexpr double kMaxBlur = 2.0;

// The recovered samples with those of the same distance merged, for a quicker fit.
struct Points {
    std::vector<double> distance;
    std::vector<double> weight;
    std::vector<double> count;
    double widening = 1.0;
};

Points Merge(const AxisRecovery& axis) {
    std::map<long long, std::pair<double, double>> bins;
    std::map<long long, double> distances;
    for (std::size_t s = 0; s < axis.distance.size(); ++s) {
        const long long key = std::llround(axis.distance[s] * kBinsPerTexel);
        auto& bin = bins[key];
        bin.first += axis.weight[s];
        bin.second += 1.0;
        distances[key] += axis.distance[s];
    }
    Points points;
    points.widening = axis.Widening();
    const std::size_t every = (bins.size() + kMostPoints - 1) / kMostPoints;
    std::size_t index = 0;
    for (const auto& [key, bin] : bins) {
        if (index++ % every != 0) {
            continue;
        }
        points.distance.push_back(distances[key] / bin.second);
        points.weight.push_back(bin.first / bin.second);
        points.count.push_back(bin.second);
    }
    return points;
}

double PointsResidual(const FittedKernel& kernel, const Points& points, double& total) {
    double sum = 0.0;
    for (std::size_t p = 0; p < points.distance.size(); ++p) {
        const double e =
            (points.weight[p] - kernel.NormalisedWeight(points.distance[p], points.widening)) /
            points.widening;
        sum += e * e * points.count[p];
        total += points.count[p];
    }
    return sum;
}

struct Axes {
    Points x;
    Points y;
};

double Cost(const FittedKernel& kernel, const Axes& axes) {
    double total = 0.0;
    const double sum =
        PointsResidual(kernel, axes.x, total) + PointsResidual(kernel, axes.y, total);
    return total > 0.0 ? std::sqrt(sum / total) : 0.0;
}

// What a candidate's free values are: its own parameters (the first `count` args) and, unless
// the entry is the gaussian (whose sigma is its blur), the blur last.
struct FreeValues {
    int parameters = 0;
    bool blur = true;
    std::array<double, 4> minimum{};
    std::array<double, 4> maximum{};
    std::array<double, 4> step{};

    int Size() const { return parameters + (blur ? 1 : 0); }
};

FreeValues FreeOf(const KernelEntry& entry) {
    FreeValues free;
    free.parameters = static_cast<int>(entry.parameters.size());
    free.blur = std::string_view(entry.function->name) != "gaussian";
    for (int p = 0; p < free.parameters; ++p) {
        free.minimum[p] = entry.parameters[p].minimum;
        free.maximum[p] = entry.parameters[p].maximum;
        free.step[p] = (free.maximum[p] - free.minimum[p]) / 12.0;
    }
    if (free.blur) {
        free.minimum[free.parameters] = kMinBlur;
        free.maximum[free.parameters] = kMaxBlur;
        free.step[free.parameters] = 0.08;
    }
    return free;
}

FittedKernel With(const FittedKernel& base, const FreeValues& free,
                  const std::array<double, 4>& v) {
    FittedKernel kernel = base;
    for (int p = 0; p < free.parameters; ++p) {
        kernel.args[p] = std::clamp(v[p], free.minimum[p], free.maximum[p]);
    }
    if (free.blur) {
        kernel.blur = std::clamp(v[free.parameters], free.minimum[free.parameters],
                                 free.maximum[free.parameters]);
    }
    return kernel;
}

std::array<double, 4> ValuesOf(const FittedKernel& kernel, const FreeValues& free) {
    std::array<double, 4> v{};
    for (int p = 0; p < free.parameters; ++p) {
        v[p] = kernel.args[p];
    }
    if (free.blur) {
        v[free.parameters] = kernel.blur;
    }
    return v;
}

// Nelder and Mead's simplex, the values kept in range by clamping.
FittedKernel Simplex(const FittedKernel& start, const FreeValues& free, const Axes& axes,
                     double& best) {
    const int n = free.Size();
    if (n == 0) {
        best = Cost(start, axes);
        return start;
    }
    using Point = std::array<double, 4>;
    std::vector<Point> points(n + 1, ValuesOf(start, free));
    std::vector<double> costs(n + 1);
    for (int k = 0; k < n; ++k) {
        points[k + 1][k] += free.step[k];
    }
    const auto cost = [&](const Point& p) { return Cost(With(start, free, p), axes); };
    for (int k = 0; k <= n; ++k) {
        costs[k] = cost(points[k]);
    }
    for (int iteration = 0; iteration < 60 * n; ++iteration) {
        std::vector<int> order(n + 1);
        for (int k = 0; k <= n; ++k) {
            order[k] = k;
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return costs[a] < costs[b]; });
        const int worst = order[n];
        if (costs[order[n]] - costs[order[0]] < 1e-9 + 1e-6 * costs[order[0]]) {
            break;
        }
        Point centre{};
        for (int k = 0; k < n; ++k) {
            for (int d = 0; d < n; ++d) {
                centre[d] += points[order[k]][d] / n;
            }
        }
        const auto along = [&](double t) {
            Point p{};
            for (int d = 0; d < n; ++d) {
                p[d] = centre[d] + t * (points[worst][d] - centre[d]);
            }
            return p;
        };
        const Point reflected = along(-1.0);
        const double reflectedCost = cost(reflected);
        if (reflectedCost < costs[order[0]]) {
            const Point expanded = along(-2.0);
            const double expandedCost = cost(expanded);
            if (expandedCost < reflectedCost) {
                points[worst] = expanded;
                costs[worst] = expandedCost;
            } else {
                points[worst] = reflected;
                costs[worst] = reflectedCost;
            }
        } else if (reflectedCost < costs[order[n - 1]]) {
            points[worst] = reflected;
            costs[worst] = reflectedCost;
        } else {
            const Point contracted = along(0.5);
            const double contractedCost = cost(contracted);
            if (contractedCost < costs[worst]) {
                points[worst] = contracted;
                costs[worst] = contractedCost;
            } else {
                for (int k = 1; k <= n; ++k) {
                    for (int d = 0; d < n; ++d) {
                        points[order[k]][d] =
                            points[order[0]][d] + 0.5 * (points[order[k]][d] - points[order[0]][d]);
                    }
                    costs[order[k]] = cost(points[order[k]]);
                }
            }
        }
    }
    const int at = static_cast<int>(std::min_element(costs.begin(), costs.end()) - costs.begin());
    best = costs[at];
    return With(start, free, points[at]);
}

// Where to start: the entry's defaults, and for the cubic and the sincs the values programs use.
std::vector<FittedKernel> Starts(const KernelEntry& entry) {
    FittedKernel base{&entry, entry.args, 1.0};
    std::vector<FittedKernel> starts = {base};
    const std::string_view function = entry.function->name;
    if (entry.parameters.size() == 2 && function == "cubic") {
        for (const auto& [b, c] : std::initializer_list<std::pair<double, double>>{
                 {0.0, 0.5}, {1.0, 0.0}, {0.0, 0.0}, {0.0, 0.75}}) {
            FittedKernel start = base;
            start.args[0] = b;
            start.args[1] = c;
            starts.push_back(start);
        }
    } else if (entry.parameters.size() == 1 && std::string_view(entry.parameters[0].name) == "R") {
        for (const double r : {1.0, 2.0, 4.0}) {
            FittedKernel start = base;
            start.args[0] = r;
            starts.push_back(start);
        }
    }
    return starts;
}

// The nicer values a fitted one may be rounded to, nearest first.
std::vector<double> Roundings(double value, bool blur) {
    if (blur) {
        return {1.0, std::round(value * 20.0) / 20.0};
    }
    return {std::round(value), std::round(value * 4.0) / 4.0, std::round(value * 20.0) / 20.0};
}

// Each fitted value rounded to a nicer one where that costs less than the picture can tell, and
// to three decimals in any case.
FittedKernel Rounded(FittedKernel kernel, const FreeValues& free, const Axes& axes, double cost,
                     double tolerance) {
    std::array<double, 4> values = ValuesOf(kernel, free);
    for (int k = 0; k < free.Size(); ++k) {
        const bool blur = free.blur && k == free.parameters;
        values[k] = std::round(values[k] * 1000.0) / 1000.0;
        for (const double nicer : Roundings(values[k], blur)) {
            std::array<double, 4> tried = values;
            tried[k] = nicer;
            const FittedKernel candidate = With(kernel, free, tried);
            if (Cost(candidate, axes) <= cost * 1.05 + tolerance) {
                values = tried;
                break;
            }
        }
    }
    for (double& value : values) {
        value += 0.0;  // no -0 in a name
    }
    return With(kernel, free, values);
}

KernelMatch FitEntry(const KernelEntry& entry, const Axes& axes, double noise) {
    const FreeValues free = FreeOf(entry);
    KernelMatch match;
    match.parameters = free.parameters;
    double best = 1e300;
    for (const FittedKernel& start : Starts(entry)) {
        double cost = 0.0;
        FittedKernel fitted = Simplex(start, free, axes, cost);
        // Once more from where it ended: a simplex can stall on a ridge.
        fitted = Simplex(fitted, free, axes, cost);
        if (cost < best) {
            best = cost;
            match.kernel = fitted;
        }
    }
    match.kernel = Rounded(match.kernel, free, axes, best, noise);
    match.residual = Cost(match.kernel, axes);
    return match;
}

// One candidate per distinct kernel: the fixed methods whose kernel another fixed method already
// has (bilinear is linear's tent) are left out.
std::vector<const KernelEntry*> Candidates() {
    std::vector<const KernelEntry*> candidates;
    for (const KernelEntry& entry : kernels::KernelTable()) {
        const bool repeated =
            std::any_of(candidates.begin(), candidates.end(), [&entry](const KernelEntry* other) {
                return other->parameters.empty() && entry.parameters.empty() &&
                       other->function == entry.function && other->window == entry.window &&
                       other->args == entry.args;
            });
        if (!repeated) {
            candidates.push_back(&entry);
        }
    }
    return candidates;
}

}  // namespace

double FittedKernel::Radius() const {
    return entry->function->radius(args) * blur;
}

double FittedKernel::Weight(double x) const {
    const double base = entry->function->radius(args);
    const double q = x / blur;
    const double f = std::fabs(q);
    if (f >= base && std::string_view(entry->function->name) != "box") {
        return 0.0;
    }
    double value = entry->function->weight(q, args);
    if (entry->window != nullptr) {
        value *= Window(*entry->window, std::min(f / base, 1.0), args);
    }
    return value;
}

double FittedKernel::NormalisedWeight(double d, double widening) const {
    const double reach = Radius() / widening;
    const int first = static_cast<int>(std::ceil(-reach - d));
    const int last = static_cast<int>(std::floor(reach - d));
    double sum = 0.0;
    for (int n = first; n <= last; ++n) {
        sum += Weight((d + n) * widening);
    }
    if (std::fabs(sum) < 1e-12) {
        return 0.0;
    }
    return Weight(d * widening) / sum;
}

std::string FittedKernel::Name() const {
    if (entry->IsFixed()) {
        return entry->name;
    }
    const auto family = kernels::KernelFamily::FromEntry(*entry, args);
    return family ? family->Name() : std::string(entry->name);
}

double Residual(const FittedKernel& kernel, const Recovery& recovery) {
    return Cost(kernel, Axes{Merge(recovery.x), Merge(recovery.y)});
}

FittedKernel ClosestNamedKernel(const Recovery& recovery) {
    const Axes axes{Merge(recovery.x), Merge(recovery.y)};
    FittedKernel best;
    double bestCost = 1e300;
    for (const KernelEntry* entry : Candidates()) {
        if (!entry->parameters.empty()) {
            continue;
        }
        const FittedKernel kernel{entry, entry->args, 1.0};
        const double cost = Cost(kernel, axes);
        if (cost < bestCost) {
            bestCost = cost;
            best = kernel;
        }
    }
    return best;
}

std::vector<KernelMatch> FitKernels(const Recovery& recovery,
                                    std::vector<const kernels::KernelEntry*> entries) {
    if (entries.empty()) {
        entries = Candidates();
    }
    const Axes axes{Merge(recovery.x), Merge(recovery.y)};
    std::vector<std::future<KernelMatch>> fits;
    for (const KernelEntry* entry : entries) {
        fits.push_back(std::async(std::launch::async, [entry, &axes, &recovery] {
            return FitEntry(*entry, axes, recovery.noise);
        }));
    }
    std::vector<KernelMatch> matches;
    for (auto& fit : fits) {
        matches.push_back(fit.get());
    }
    return Ranked(std::move(matches), recovery.noise);
}

std::vector<KernelMatch> Ranked(std::vector<KernelMatch> matches, double noise) {
    // A parameter must earn its place: each costs a little of the residual and of the noise.
    // A blur other than 1 counts as one more.
    const auto key = [noise](const KernelMatch& match) {
        const int parameters = match.parameters + (match.kernel.blur != 1.0 ? 1 : 0);
        // Below the quantisation no fit is better than another.
        return std::max(match.residual, 0.5 * noise) * (1.0 + 0.25 * parameters) +
               0.5 * noise * parameters;
    };
    std::stable_sort(
        matches.begin(), matches.end(),
        [&key](const KernelMatch& a, const KernelMatch& b) { return key(a) < key(b); });
    // A family entry fitted to a kernel with a name of its own (the cubic to catmull-rom, lanczos
    // to lanczos3) says no more than that one.
    std::vector<KernelMatch> distinct;
    for (KernelMatch& match : matches) {
        const std::string name = match.kernel.Name();
        const bool seen =
            std::any_of(distinct.begin(), distinct.end(),
                        [&name](const KernelMatch& other) { return other.kernel.Name() == name; });
        if (!seen) {
            distinct.push_back(std::move(match));
        }
    }
    return distinct;
}

}  // namespace identify
