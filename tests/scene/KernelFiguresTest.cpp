#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "CTapKernel.h"
#include "KernelFigures.h"
#include "PolarTaps.h"
#include "StepResponse.h"

namespace {

MethodChoice Method(const std::string& name) {
    const MethodParse parse = ParseMethod(name);
    EXPECT_TRUE(parse.method.has_value()) << name;
    return parse.method.value_or(MethodChoice());
}

// The closed forms, written here from their definitions and not from the program's table.
double Cubic(double b, double c, double x) {
    const double f = std::fabs(x);
    if (f < 1.0) {
        return ((12 - 9 * b - 6 * c) * f * f * f + (-18 + 12 * b + 6 * c) * f * f + (6 - 2 * b)) /
               6;
    }
    if (f < 2.0) {
        return ((-b - 6 * c) * f * f * f + (6 * b + 30 * c) * f * f + (-12 * b - 48 * c) * f +
                (8 * b + 24 * c)) /
               6;
    }
    return 0.0;
}

double Sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

double Lanczos3(double x) {
    return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

// Spline36 by its pieces on [0, 1), [1, 2), [2, 3) in powers of the distance from the piece's
// start.
double Spline36(double x) {
    const double f = std::fabs(x);
    if (f < 1.0) {
        return 1.0 - 3.0 / 209 * f - 453.0 / 209 * f * f + 13.0 / 11 * f * f * f;
    }
    if (f < 2.0) {
        const double g = f - 1.0;
        return -156.0 / 209 * g + 270.0 / 209 * g * g - 6.0 / 11 * g * g * g;
    }
    if (f < 3.0) {
        const double h = f - 2.0;
        return 26.0 / 209 * h - 45.0 / 209 * h * h + 1.0 / 11 * h * h * h;
    }
    return 0.0;
}

// The largest overshoot of the step 0 | 1 between texels 0 and 1 through kernel k of radius r,
// in %, found on a grid of 1/4000 texel: sum over n >= 1 of k(n - x) over the sum over every n.
double DirectOvershoot(const std::function<double(double)>& k, int radius) {
    double highest = 0.0;
    for (int i = -4000 * radius; i <= 4000 * (radius + 1); ++i) {
        const double x = i / 4000.0;
        double ones = 0.0;
        double all = 0.0;
        for (int n = static_cast<int>(std::floor(x)) - radius;
             n <= static_cast<int>(std::floor(x)) + radius + 1; ++n) {
            all += k(n - x);
            ones += n >= 1 ? k(n - x) : 0.0;
        }
        highest = std::max(highest, ones / all);
    }
    return 100.0 * (highest - 1.0);
}

struct OvershootCase {
    const char* name;
    // The field's figure, in %.
    double known;
    std::function<double(double)> kernel;
    int radius;
};

TEST(KernelFigures, OvershootMatchesTheFieldAndTheDirectStepResponse) {
    const OvershootCase cases[] = {
        {"catmull-rom", 7.41, [](double x) { return Cubic(0.0, 0.5, x); }, 2},
        {"mitchell", 3.63, [](double x) { return Cubic(1.0 / 3, 1.0 / 3, x); }, 2},
        {"lanczos3", 11.78, Lanczos3, 3},
        {"spline36", 10.58, Spline36, 3},
    };
    for (const OvershootCase& c : cases) {
        const KernelFigures figures = MeasureKernelFigures(Method(c.name));
        const double direct = DirectOvershoot(c.kernel, c.radius);
        EXPECT_NEAR(figures.overshoot, c.known, 0.05) << c.name;
        EXPECT_NEAR(direct, c.known, 0.05) << c.name;
        // The 64 times enlargement samples the step at its pixels' centres, which lie within
        // 1/128 texel of the peak.
        EXPECT_NEAR(figures.overshoot, direct, 0.005) << c.name;
        // The step is symmetric: 1 - y(1 - x) = y(x).
        EXPECT_NEAR(figures.undershoot, figures.overshoot, 1e-9) << c.name;
    }
}

// A polar kernel weighs a disc: the same along every direction, so its anisotropy vanishes where
// the same kernel drawn separable has one; its edge is the disc's weights summed over the texels
// past the edge (PolarTapsAt on a picture that is 0 left of texel 1 and 1 from it), which the
// kernel's profile used as a separable kernel is not.
TEST(KernelFigures, PolarEntriesAreRoundAndTheirEdgeIsTheDiscs) {
    const struct {
        const char* polar;
        const char* separable;
    } cases[] = {
        {"lanczos3 polar", "lanczos3"},
        {"ewa_robidoux", "ewa_robidoux separable"},
        {"mitchell polar blur 1.25", "mitchell blur 1.25"},
        // Jinc has no separable drawing.
        {"ewa_lanczos", nullptr},
        {"ewa_lanczos4sharpest", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polar);
        const MethodChoice polar = ParseMethodKey(c.polar).method.value_or(MethodChoice());
        ASSERT_TRUE(polar.Description().polar);
        const KernelFigures round = MeasureKernelFigures(polar);
        EXPECT_LT(round.anisotropy, 1e-9);
        if (c.separable != nullptr) {
            const MethodChoice separable =
                ParseMethodKey(c.separable).method.value_or(MethodChoice());
            ASSERT_FALSE(separable.Description().polar);
            EXPECT_GT(MeasureKernelFigures(separable).anisotropy, 0.01);
        }

        // The edge sampled where the 64 times enlargement samples it, one texel row through it.
        const kernels::KernelDescription kernel = polar.Description();
        const int margin = static_cast<int>(std::ceil(kernel.support)) + 1;
        double highest = 0.0;
        double lowest = 1.0;
        for (int p = 0; p < (2 * margin + 2) * StepResponse::kFactor; ++p) {
            const double x = -margin + (p + 0.5) / StepResponse::kFactor - 0.5;
            const kernels::PolarTaps taps = kernels::PolarTapsAt(kernel, x, 0.0);
            double value = 0.0;
            for (const kernels::PolarTap& tap : taps.taps) {
                value += taps.baseX + tap.dx >= 1 ? tap.weight : 0.0;
            }
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        }
        EXPECT_NEAR(round.overshoot, 100.0 * std::max(0.0, highest - 1.0), 1e-6);
        EXPECT_NEAR(round.undershoot, 100.0 * std::max(0.0, -lowest), 1e-6);
        EXPECT_FALSE(round.interpolating);
    }
}

TEST(KernelFigures, PositiveKernelsNeverOvershoot) {
    for (const char* name : {"bspline", "hermite", "nearest", "linear", "gaussian", "cubic:1:0"}) {
        const KernelFigures figures = MeasureKernelFigures(Method(name));
        EXPECT_EQ(figures.overshoot, 0.0) << name;
        EXPECT_EQ(figures.undershoot, 0.0) << name;
    }
}

TEST(KernelFigures, KeysOrders) {
    const struct {
        const char* name;
        double order;
    } cases[] = {
        {"nearest", 1.0}, {"linear", 2.0},   {"catmull-rom", 3.1},
        {"bspline", 2.0}, {"mitchell", 2.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(KernelOrder(Method(c.name)), c.order, 0.15) << c.name;
    }
}

TEST(KernelFigures, RiseOfTheTentIsTheDistanceBetweenTenAndNinetyPercent) {
    // Through the tent the step is a straight line from texel 0 to texel 1.
    EXPECT_NEAR(MeasureKernelFigures(Method("linear")).rise, 0.8, 1e-3);
    // Nearest jumps between two of the enlarged pixels, 1/64 texel apart.
    EXPECT_NEAR(MeasureKernelFigures(Method("nearest")).rise, 0.8 / StepResponse::kFactor, 1e-9);
    const double sharp = MeasureKernelFigures(Method("catmull-rom")).rise;
    const double soft = MeasureKernelFigures(Method("bspline")).rise;
    EXPECT_LT(sharp, 0.8);
    EXPECT_GT(soft, 0.8);
    // Blur widens the edge.
    EXPECT_GT(MeasureKernelFigures(*ParseMethodKey("lanczos3 blur 2").method).rise,
              1.1 * MeasureKernelFigures(Method("lanczos3")).rise);
}

TEST(KernelFigures, DcRippleIsZeroForPartitionsOfUnity) {
    for (const char* name :
         {"nearest", "linear", "bspline", "catmull-rom", "mitchell", "spline36"}) {
        EXPECT_LT(MeasureKernelFigures(Method(name)).dcRipple, 1e-12) << name;
    }
    // Lanczos2 at fraction 1/2: 2 (sinc(1/2) sinc(1/4) + sinc(3/2) sinc(3/4)) - 1.
    const double half = 2.0 * (Sinc(0.5) * Sinc(0.25) + Sinc(1.5) * Sinc(0.75)) - 1.0;
    EXPECT_NEAR(half, 0.019, 0.0005);
    EXPECT_NEAR(MeasureKernelFigures(Method("lanczos2")).dcRipple, half, 1e-9);
}

TEST(KernelFigures, Interpolating) {
    for (const char* name : {"nearest", "linear", "bilinear", "catmull-rom", "hermite", "lanczos3",
                             "spline36", "sinc"}) {
        EXPECT_TRUE(MeasureKernelFigures(Method(name)).interpolating) << name;
    }
    for (const char* name : {"bspline", "mitchell", "gaussian", "triangular", "bell"}) {
        EXPECT_FALSE(MeasureKernelFigures(Method(name)).interpolating) << name;
    }
    EXPECT_FALSE(MeasureKernelFigures(*ParseMethodKey("lanczos3 blur 1.25").method).interpolating);
}

// The tent's response is sinc(f)^2: its figures from that closed form.
TEST(KernelFigures, FrequencyFiguresOfTheTent) {
    const auto h = [](double f) { return Sinc(f) * Sinc(f); };
    const KernelFigures figures = MeasureKernelFigures(Method("linear"));
    EXPECT_NEAR(figures.passband, h(0.25), 1e-9);

    double low = 0.0;
    double high = 0.5;
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (low + high);
        (h(middle) > 0.5 ? low : high) = middle;
    }
    EXPECT_NEAR(figures.mtf50, low, 1e-6);

    // The energies by the midpoint rule on a finer grid.
    double above = 0.0;
    double all = 0.0;
    const int steps = 40000;
    for (int i = 0; i < steps; ++i) {
        const double f = 4.0 * (i + 0.5) / steps;
        const double e = h(f) * h(f);
        all += e;
        above += f > 0.5 ? e : 0.0;
    }
    EXPECT_NEAR(figures.leakage, above / all, 1e-5);

    double anisotropy = 0.0;
    for (int i = 0; i <= 5000; ++i) {
        const double f = 0.5 * i / 5000;
        anisotropy =
            std::max(anisotropy, std::fabs(h(f) - h(f / std::sqrt(2.0)) * h(f / std::sqrt(2.0))));
    }
    EXPECT_NEAR(figures.anisotropy, anisotropy, 1e-5);
    EXPECT_GT(anisotropy, 0.01);
}

TEST(KernelFigures, SharperKernelsKeepMoreAndLeakMore) {
    const KernelFigures lanczos = MeasureKernelFigures(Method("lanczos3"));
    const KernelFigures bspline = MeasureKernelFigures(Method("bspline"));
    EXPECT_GT(lanczos.passband, bspline.passband);
    EXPECT_GT(lanczos.mtf50, bspline.mtf50);
    // The B-spline's response falls as sinc^4: far less above the Nyquist frequency.
    EXPECT_LT(bspline.leakage, MeasureKernelFigures(Method("linear")).leakage);
}

TEST(TapKernel, FixedMethodsWeighTheirTableKernelsNormalised) {
    // The triangular tent 1 - |x| / 2 over four taps adds up to 2 before normalising.
    const CTapKernel triangular(Method("triangular"));
    ASSERT_EQ(triangular.Taps(), 4);
    const std::vector<double> raw = triangular.RawTaps(0.25);
    const std::vector<double> taps = triangular.NormalisedTaps(0.25);
    const double expected[] = {0.375, 0.875, 0.625, 0.125};
    for (int t = 0; t < 4; ++t) {
        EXPECT_DOUBLE_EQ(raw[t], expected[t]) << t;
        EXPECT_DOUBLE_EQ(taps[t], expected[t] / 2.0) << t;
    }
    // Nearest takes the right texel at the halfway point, as the sampler does.
    const CTapKernel nearest(Method("nearest"));
    ASSERT_EQ(nearest.Taps(), 2);
    EXPECT_EQ(nearest.NormalisedTaps(0.49), (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(nearest.NormalisedTaps(0.5), (std::vector<double>{0.0, 1.0}));
}

TEST(TapKernel, FamilyTapsAreTheFamilysOwnToTheLastBit) {
    for (const char* key : {"lanczos3", "mitchell blur 1.3", "kaiser taper 0.5", "gaussian"}) {
        const MethodChoice method = *ParseMethodKey(key).method;
        const CTapKernel kernel(method);
        for (const double a : {0.0, 0.125, 0.3, 0.5, 0.999}) {
            EXPECT_EQ(method.Kernel().TapWeights(a), kernel.NormalisedTaps(a)) << key << " " << a;
        }
    }
}

}  // namespace
