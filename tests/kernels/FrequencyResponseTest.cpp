#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>

#include "CFrequencyResponse.h"
#include "KernelDescription.h"
#include "KernelTables.h"
#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kAllMethods[] = {kNearest,     kLinear,         kBiLinear,         kBiCubicTriangular,
                               kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom};

double Sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

const KernelDescription& Method(int method) {
    const KernelDescription* kernel = FindMethodKernelDescription(method);
    EXPECT_NE(nullptr, kernel) << "method " << method;
    return *kernel;
}

// A smooth kernel with no join but the integers, beyond the seven.
KernelDescription Lanczos3() {
    return {"lanczos3",
            3.0,
            [](double x) { return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3) : 0.0; },
            {},
            {}};
}

TEST(MethodKernelDescription, RowsFollowTheMethodsKernels) {
    // Each description is the plot's weight before its rounding to single precision.
    for (const int method : kAllMethods) {
        const KernelDescription& kernel = Method(method);
        EXPECT_EQ(static_cast<double>(FindMethodKernel(method)->radius), kernel.support)
            << "method " << method;
        for (int step = -2600; step <= 2600; ++step) {
            const float x = static_cast<float>(step) / 1000.0f;
            ASSERT_NEAR(MethodCurveWeight(method, x), kernel.weight(x), 1e-7)
                << "method " << method << " x " << x;
        }
    }
    EXPECT_EQ(nullptr, FindMethodKernelDescription(-1));
    EXPECT_EQ(nullptr, FindMethodKernelDescription(7));
}

// The family's descriptions: captioned as the window names the kernel, over its support, weighing
// as the kernel does, their responses 1 at f = 0; the two bicubic methods that are family cubics
// take the family's weights.
TEST(MethodKernelDescription, FamilyKernelsAreDescribedByTheirOwnWeights) {
    for (const KernelPreset& preset : KernelPresets()) {
        const KernelDescription kernel = DescribeFamilyKernel(preset.kernel);
        EXPECT_EQ(preset.kernel.Caption(), kernel.caption) << preset.name;
        EXPECT_EQ(preset.kernel.Radius(), kernel.support) << preset.name;
        for (int step = -4100; step <= 4100; step += 7) {
            const double x = step / 1000.0;
            ASSERT_EQ(preset.kernel.Weight(x), kernel.weight(x)) << preset.name << " x " << x;
        }
        EXPECT_NEAR(1.0, CFrequencyResponse(kernel).At(0.0), 1e-14) << preset.name;
    }
    EXPECT_EQ("Cubic B 0.3 C 0.6", DescribeFamilyKernel(KernelFamily::Cubic(0.3, 0.6)).caption);
    for (const auto& [method, b, c] :
         {std::tuple{kBiCubicBSpline, 1.0, 0.0}, std::tuple{kBiCubicCatmullRom, 0.0, 0.5}}) {
        const KernelFamily cubic = KernelFamily::Cubic(b, c);
        for (int step = -2100; step <= 2100; ++step) {
            const double x = step / 1000.0;
            ASSERT_EQ(cubic.Weight(x), Method(method).weight(x)) << "method " << method;
        }
    }
}

TEST(FrequencyResponse, IsOneAtZeroForEveryKernel) {
    for (const int method : kAllMethods) {
        EXPECT_NEAR(1.0, CFrequencyResponse(Method(method)).At(0.0), 1e-14) << "method " << method;
    }
    EXPECT_NEAR(1.0, CFrequencyResponse(Lanczos3()).At(0.0), 1e-14);
}

TEST(FrequencyResponse, AreasAreTheKernelsIntegrals) {
    struct AreaCase {
        int method;
        double area;
    };
    // The triangular kernel is a tent twice as wide, the bell a quadratic B-spline stretched
    // by 4/3.
    const AreaCase cases[] = {{kNearest, 1.0},           {kLinear, 1.0},
                              {kBiCubicTriangular, 2.0}, {kBiCubicBell, 4.0 / 3.0},
                              {kBiCubicBSpline, 1.0},    {kBiCubicCatmullRom, 1.0}};
    for (const AreaCase& c : cases) {
        EXPECT_NEAR(c.area, CFrequencyResponse(Method(c.method)).Area(), 1e-14)
            << "method " << c.method;
    }
}

struct ClosedFormCase {
    int method;
    const char* form;
    double (*response)(double f);
};

class ClosedFormTest : public ::testing::TestWithParam<ClosedFormCase> {};

// The box is a unit pulse, so H = sinc; the tent is the box convolved with itself, so sinc^2;
// the B-spline four boxes, sinc^4; the triangular kernel a tent of half-width 2, sinc^2(2f);
// the bell a quadratic B-spline stretched by 4/3, sinc^3(4f/3); Catmull-Rom's
// transform, worked out piece by piece, is sinc^3(f) (3 sinc(f) - 2 cos(pi f)). Signed values,
// out to two cycles per texel; the bell's join at x = 2/3 must be a piece end to be this close.
TEST_P(ClosedFormTest, MatchesTheTransformAtATableOfFrequencies) {
    const ClosedFormCase& c = GetParam();
    const CFrequencyResponse response(Method(c.method));
    for (int step = 0; step <= 128; ++step) {
        const double f = step / 64.0;
        EXPECT_NEAR(c.response(f), response.At(f), 1e-9) << c.form << " at f = " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ClosedFormTest,
    ::testing::Values(
        ClosedFormCase{kNearest, "sinc(f)", [](double f) { return Sinc(f); }},
        ClosedFormCase{kLinear, "sinc(f)^2", [](double f) { return std::pow(Sinc(f), 2); }},
        ClosedFormCase{kBiLinear, "sinc(f)^2", [](double f) { return std::pow(Sinc(f), 2); }},
        ClosedFormCase{kBiCubicTriangular, "sinc(2f)^2",
                       [](double f) { return std::pow(Sinc(2 * f), 2); }},
        ClosedFormCase{kBiCubicBell, "sinc(4f/3)^3",
                       [](double f) { return std::pow(Sinc(4 * f / 3), 3); }},
        ClosedFormCase{kBiCubicBSpline, "sinc(f)^4", [](double f) { return std::pow(Sinc(f), 4); }},
        ClosedFormCase{kBiCubicCatmullRom, "sinc(f)^3 (3 sinc(f) - 2 cos(pi f))",
                       [](double f) {
                           return std::pow(Sinc(f), 3) *
                                  (3 * Sinc(f) - 2 * std::cos(std::numbers::pi * f));
                       }}),
    [](const ::testing::TestParamInfo<ClosedFormCase>& testInfo) {
        return "method" + std::to_string(testInfo.param.method);
    });

TEST(FrequencyResponse, KnownPointsOfTheBoxAndTheTent) {
    // |sinc| and sinc^2 at f = 1/4, 1/2 (Nyquist), 3/4 and 1.
    struct PointCase {
        double f;
        double box;
        double tent;
    };
    const double s = std::sqrt(2.0);
    const double pi = std::numbers::pi;
    const PointCase cases[] = {{0.25, 2 * s / pi, 8 / (pi * pi)},
                               {0.5, 2 / pi, 4 / (pi * pi)},
                               {0.75, 2 * s / (3 * pi), 8 / (9 * pi * pi)},
                               {1.0, 0.0, 0.0}};
    const CFrequencyResponse box(Method(kNearest));
    const CFrequencyResponse tent(Method(kLinear));
    for (const PointCase& c : cases) {
        EXPECT_NEAR(c.box, std::fabs(box.At(c.f)), 1e-12) << "box at " << c.f;
        EXPECT_NEAR(c.tent, tent.At(c.f), 1e-12) << "tent at " << c.f;
    }
    // Past the first zero the box's transform is negative.
    EXPECT_LT(box.At(1.5), -0.2);
}

TEST(FrequencyResponse, KernelsWithoutAreaOrWeightGiveZero) {
    const KernelDescription zero{"zero", 1.0, [](double) { return 0.0; }, {}, {}};
    const KernelDescription none{"none", 2.0, nullptr, {}, {}};
    const KernelDescription empty{"empty", 0.0, [](double) { return 1.0; }, {}, {}};
    for (const KernelDescription& kernel : {zero, none, empty}) {
        const CFrequencyResponse response(kernel);
        EXPECT_EQ(0.0, response.At(0.0)) << kernel.caption;
        EXPECT_EQ(0.0, response.At(0.5)) << kernel.caption;
    }
}

TEST(KernelTables, SampleTheSupportAndZeroToOneCycle) {
    const KernelTables tables = SampleKernel(Method(kBiCubicCatmullRom), 5);
    ASSERT_EQ(5u, tables.weights.size());
    ASSERT_EQ(5u, tables.response.size());
    const double xs[] = {-2, -1, 0, 1, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(xs[i], tables.weights[i].at);
        // An interpolating kernel: 1 at 0, 0 at the other integers.
        EXPECT_EQ(i == 2 ? 1.0 : 0.0, tables.weights[i].value) << "x " << xs[i];
        EXPECT_EQ(i / 4.0, tables.response[i].at);
    }
    // sinc^3(f) (3 sinc(f) - 2 cos(pi f)) at 1/4, 1/2, 3/4, 1.
    EXPECT_NEAR(1.0, tables.response[0].value, 1e-12);
    EXPECT_NEAR(0.939019491037009, tables.response[1].value, 1e-12);
    EXPECT_NEAR(0.492767148224848, tables.response[2].value, 1e-12);
    EXPECT_NEAR(0.0625582209689697, tables.response[3].value, 1e-12);
    EXPECT_NEAR(0.0, tables.response[4].value, 1e-12);

    // The response column holds magnitudes: the box's negative lobe is not shown below 0.
    const KernelTables box = SampleKernel(Method(kNearest), 2);
    EXPECT_EQ(-0.5, box.weights[0].at);
    EXPECT_EQ(0.0, box.weights[0].value);
    EXPECT_EQ(0.5, box.weights[1].at);
    EXPECT_EQ(1.0, box.weights[1].value);
    for (const KernelSample& row : SampleKernel(Method(kNearest), 101).response) {
        EXPECT_GE(row.value, 0.0);
    }
    // Fewer than two samples are two: both ends.
    EXPECT_EQ(2u, SampleKernel(Lanczos3(), 0).weights.size());
    EXPECT_EQ(3.0, SampleKernel(Lanczos3(), 1).weights.back().at);
}

TEST(KernelTables, FormatIsTwoBlocksOfTwoColumns) {
    KernelTables tables;
    tables.weights = {{-1.0, 0.0}, {-0.0, 1.0}, {1.0, -0.0}};
    tables.response = {{0.0, 1.0}, {0.5, 0.123456789012}, {1.0, 2.5e-17}};
    EXPECT_EQ(
        "# x k(x)\n"
        "-1 0\n"
        "0 1\n"
        "1 0\n"
        "\n"
        "# f |H(f)|\n"
        "0 1\n"
        "0.5 0.123456789\n"
        "1 2.5e-17\n",
        FormatKernelTables(tables));
    // A separable kernel's diagonal follows as a third block; a polar kernel's one response is
    // the radial one.
    tables.diagonal = {{0.0, 1.0}, {1.0, 0.25}};
    EXPECT_TRUE(FormatKernelTables(tables).ends_with(
        "1 2.5e-17\n\n# f |H(f / sqrt 2, f / sqrt 2)|\n0 1\n1 0.25\n"));
    tables.diagonal.clear();
    tables.polar = true;
    EXPECT_TRUE(FormatKernelTables(tables).find("\n\n# rho |H(rho)|\n0 1\n") != std::string::npos);
}

}  // namespace
