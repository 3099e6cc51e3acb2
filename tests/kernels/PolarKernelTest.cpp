// The polar entries' weight functions, their names and keys, and the CPU reference's taps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "CPolarReference.h"
#include "CReferenceRenderer.h"
#include "ImageBuffer.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelFunctions.h"
#include "KernelTable.h"
#include "PolarTaps.h"

using kernels::KernelFamily;

namespace {

// Kernels are looked up by name and their weights compared with formulas written out here on top
// of the standard library's Bessel function, so that the kernel code is not checked against
// itself. A parsed KernelFamily is turned into a KernelDescription, from which PolarTapsAt lists
// weighted texels and CPolarReference shades samples; the later tests check those two stages.
// Everything runs on the CPU, on small pictures built in memory, and no test leaves state for
// another.
KernelFamily Named(const std::string& name) {
    const auto parse = kernels::ParseKernelName(name);
    EXPECT_TRUE(parse.kernel.has_value()) << name << ": " << parse.error;
    return parse.kernel.value_or(KernelFamily{});
}

// Not defined at 0, where it would be 0 / 0, so the callers start a little above it. The standard
// function also takes no negative argument, which is why evenness is checked on kernels::Jinc
// alone.
double BesselJinc(double x) {
    const double p = std::numbers::pi * x;
    return 2.0 * std::cyl_bessel_j(1.0, p) / p;
}

TEST(PolarKernelTest, JincIsTwiceJ1OverItsArgumentAndVanishesAtItsZeros) {
    EXPECT_EQ(1.0, kernels::Jinc(0.0));
    for (double x = 1e-6; x < 6.0; x += 0.0173) {
        EXPECT_NEAR(BesselJinc(x), kernels::Jinc(x), 1e-15) << x;
        EXPECT_EQ(kernels::Jinc(x), kernels::Jinc(-x)) << x;
    }
    // Near 0 it tends to 1 - (pi x)^2 / 8 + (pi x)^4 / 192.
    const double p = std::numbers::pi * 1e-3;
    // The first term left out is (pi x)^6 / 9216, about 1e-19 at x = 1e-3, far below the
    // tolerance.
    EXPECT_NEAR(1.0 - p * p / 8.0 + p * p * p * p / 192.0, kernels::Jinc(1e-3), 1e-15);
    // 0 is only the left end of the first interval, not a zero of the function. The walk needs
    // kJincZeros in ascending order.
    double previous = 0.0;
    for (const double zero : kernels::kJincZeros) {
        EXPECT_NEAR(0.0, kernels::Jinc(zero), 1e-15) << zero;
        // A sign change on either side, and no other zero between this one and the last.
        EXPECT_LT(kernels::Jinc(zero - 1e-6) * kernels::Jinc(zero + 1e-6), 0.0) << zero;
        // The sign at the middle stands for the whole interval: a sample of the other sign makes
        // the product negative and betrays a zero missing from the table.
        const double sign = kernels::Jinc((previous + zero) / 2.0);
        // The samples stay 1e-3 away from both ends, where the value is so near 0 that rounding
        // could decide its sign.
        for (double x = previous + 1e-3; x < zero - 1e-3; x += 1e-3) {
            EXPECT_GT(kernels::Jinc(x) * sign, 0.0) << x;
        }
        // pi times each zero is a zero of J1.
        EXPECT_NEAR(0.0, std::cyl_bessel_j(1.0, std::numbers::pi * zero), 1e-15);
        previous = zero;
    }
}

// The two-parameter cubic in two pieces. Both give b / 6 at x = 1, so they join there, and the
// second reaches 0 at x = 2, where the support ends.
double Cubic(double b, double c, double x) {
    x = std::abs(x);
    if (x < 1.0) {
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) /
               6;
    }
    if (x < 2.0) {
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    }
    return 0.0;
}

TEST(PolarKernelTest, EveryPolarEntryIsItsFormulaRadiusBlurAndStrength) {
    // The first, third and fourth zeros of Jinc, written out rather than taken from kJincZeros, so
    // that an error in that table cannot hide.
    const double z1 = 1.2196698912665045;
    const double r3 = 3.2383154841662362;
    const double r4 = 4.2410628637960699;
    // The window is a Jinc stretched so that its first zero falls on the radius: at d = r its
    // argument is z1. The inner lambda copies r, which is gone once the outer call returns.
    const auto lanczos = [&](double r) {
        return [=](double d) { return BesselJinc(d) * BesselJinc(z1 * d / r); };
    };
    const struct {
        const char* name;
        // The formula and the radius are those before blur; the checks below apply the blur to
        // both.
        std::function<double(double)> k;
        double radius;
        double blur;
        double antiring;
    } cases[] = {
        {"ewa_jinc", BesselJinc, r3, 1.0, 0.0},
        {"ewa_lanczos", lanczos(r3), r3, 1.0, 0.0},
        {"ewa_lanczossharp", lanczos(r3), r3, 0.98125058372237073, 0.0},
        {"ewa_lanczos4sharpest", lanczos(r4), r4, 0.88451209326050048, 0.8},
        {"ewa_hann",
         [&](double d) {
             return BesselJinc(d) * (0.5 + 0.5 * std::cos(std::numbers::pi * d / r3));
         },
         r3, 1.0, 0.0},
        {"ewa_ginseng",
         [&](double d) {
             const double t = std::numbers::pi * d / r3;
             return BesselJinc(d) * std::sin(t) / t;
         },
         r3, 1.0, 0.0},
        {"ewa_robidoux",
         [](double d) { return Cubic(0.37821575509399867, 0.31089212245300067, d); }, 2.0, 1.0,
         0.0},
        {"ewa_robidouxsharp",
         [](double d) { return Cubic(0.2620145123990142, 0.3689927438004929, d); }, 2.0, 1.0, 0.0},
    };
    int polarEntries = 0;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        polarEntries += entry.IsPolar() ? 1 : 0;
    }
    // A polar entry added to the table without a row here fails at this line instead of going
    // unchecked.
    EXPECT_EQ(static_cast<int>(std::size(cases)), polarEntries);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KernelFamily kernel = Named(c.name);
        EXPECT_TRUE(kernel.Polar());
        EXPECT_EQ(c.blur, kernel.Blur());
        EXPECT_EQ(c.antiring, kernel.Antiring());
        // Blur scales the radius too: ewa_lanczos4sharpest reaches 4.241 x 0.8845, about 3.75
        // texels.
        EXPECT_NEAR(c.radius * c.blur, kernel.Radius(), 1e-15);
        EXPECT_EQ(c.name, kernel.Name());
        for (double d = 0.01; d < c.radius * c.blur; d += 0.0371) {
            // The distance is divided by the blur, so a blur below 1 narrows the kernel and one
            // above 1 widens it.
            EXPECT_NEAR(c.k(d / c.blur), kernel.Weight(d), 1e-14) << "d = " << d;
        }
        // The radius itself is already outside, in line with the strict comparison that decides
        // whether a tap is inside the disc.
        EXPECT_EQ(0.0, kernel.Weight(c.radius * c.blur));
        const kernels::KernelDescription description = kernels::DescribeFamilyKernel(kernel);
        EXPECT_TRUE(description.polar);
        EXPECT_EQ(c.antiring, description.antiring);
    }
}

TEST(PolarKernelTest, NamesAndCaptionsSayWhatIsNotTheEntrysOwn) {
    const struct {
        KernelFamily kernel;
        const char* name;
        const char* parameters;
    } cases[] = {
        {Named("ewa_lanczos"), "ewa_lanczos", ""},
        {Named("ewa_lanczossharp"), "ewa_lanczossharp", ""},
        {Named("ewa_lanczossharp").WithBlur(1.0), "ewa_lanczos", ""},
        {Named("ewa_lanczos").WithBlur(0.98125058372237073), "ewa_lanczossharp", ""},
        {Named("ewa_lanczos4sharpest").WithAntiring(0.0), "ewa_lanczos4sharpest", "antiring 0"},
        {Named("lanczos3").WithPolar(true), "lanczos3", "r 3 polar"},
        {Named("robidoux").WithPolar(true), "ewa_robidoux", "B 0.3782 C 0.3109"},
        {Named("ewa_robidoux").WithPolar(false), "robidoux", "B 0.3782 C 0.3109"},
        {Named("lanczos3").WithAntiring(0.5), "lanczos3", "r 3 antiring 0.5"},
    };
    for (const auto& c : cases) {
        // The name follows from the settings, not from the entry a kernel started as:
        // ewa_lanczossharp at blur 1 is ewa_lanczos. A setting that no entry accounts for goes
        // into the parameter text, as "polar" does for lanczos3.
        EXPECT_EQ(c.name, c.kernel.Name());
        EXPECT_EQ(c.parameters, c.kernel.ParameterText()) << c.name;
    }
    // Jinc is polar alone.
    EXPECT_TRUE(Named("ewa_jinc").WithPolar(false).Polar());
    // Strengths are clamped to the range from 0 to 1.
    EXPECT_EQ(1.0, Named("lanczos3").WithAntiring(7.0).Antiring());
    EXPECT_EQ(0.0, Named("lanczos3").WithAntiring(-1.0).Antiring());
    // These kernels share the name lanczos3, so equality has to take in the polar flag and the
    // strength.
    EXPECT_NE(Named("lanczos3"), Named("lanczos3").WithPolar(true));
    EXPECT_NE(Named("lanczos3"), Named("lanczos3").WithAntiring(0.25));
}

TEST(PolarKernelTest, TapsCoverTheDiscAndAddUpToOne) {
    const kernels::KernelDescription lanczos = kernels::DescribeFamilyKernel(Named("ewa_lanczos"));
    // With a support of 3.238 the factor 1 gives a side of 2 x 4 = 8 and 64 taps; the factor 2.5
    // gives a radius of 8.096, a side of 18 and 324 taps.
    for (const double factor : {1.0, 2.5}) {
        // A sample on whole coordinates, one between them, and one with a negative coordinate.
        for (const auto& [u, v] :
             {std::pair{4.0, 7.0}, std::pair{4.3, 7.8}, std::pair{-0.5, 2.99}}) {
            const kernels::PolarTaps taps = kernels::PolarTapsAt(lanczos, u, v, factor);
            const double radius = lanczos.support * factor;
            EXPECT_EQ(2 * static_cast<int>(std::ceil(radius)), taps.side);
            ASSERT_EQ(static_cast<std::size_t>(taps.side * taps.side), taps.taps.size());
            double total = 0.0;
            int inside = 0;
            for (const kernels::PolarTap& tap : taps.taps) {
                const double distance =
                    std::hypot(taps.baseX + tap.dx - u, taps.baseY + tap.dy - v);
                EXPECT_NEAR(distance, tap.distance, 1e-12);
                EXPECT_EQ(distance < radius, tap.inside);
                // Taps outside the disc stay in the list with weight 0, so the list is always the
                // full square.
                if (!tap.inside) {
                    EXPECT_EQ(0.0, tap.weight);
                }
                inside += tap.inside ? 1 : 0;
                total += tap.weight;
            }
            EXPECT_NEAR(1.0, total, 1e-12);
            // Every texel of the disc is in the square: pi r^2 of them, give or take the rim.
            EXPECT_NEAR(std::numbers::pi * radius * radius, inside, 4.0 * radius + 4.0);
        }
    }
}

// Bottom-up BGR rows of a width x height picture, each texel fill(x).
template <typename Fill>
std::vector<std::uint8_t> Rows(int width, int height, Fill fill) {
    // The stride comes from RowSize, not from 3 * width; bytes of a row beyond its texels stay 0.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(RowSize(width) * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rows[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
            p[0] = p[1] = p[2] = fill(x);
        }
    }
    return rows;
}

TEST(PolarKernelTest, AntiringingPullsTheResultIntoTheNearestTexelsRange) {
    const auto rows = Rows(16, 12, [](int x) { return x < 8 ? 20 : 230; });
    const CReferenceRenderer picture(16, 12, rows.data());
    const KernelFamily lanczos = Named("ewa_lanczos");
    // The entry's own strength is 0, so plain and none must shade alike, though only the second
    // sets it explicitly.
    const CPolarReference plain(picture, kernels::DescribeFamilyKernel(lanczos));
    const CPolarReference none(picture, kernels::DescribeFamilyKernel(lanczos.WithAntiring(0.0)));
    const CPolarReference full(picture, kernels::DescribeFamilyKernel(lanczos.WithAntiring(1.0)));
    const CPolarReference half(picture, kernels::DescribeFamilyKernel(lanczos.WithAntiring(0.5)));
    bool rang = false;
    // The picture varies only along x, so sweeping s across the step at one t is enough.
    for (float s = 0.02f; s < 1.0f; s += 0.013f) {
        const float t = 0.47f;
        const CReferenceRenderer::Explanation e = full.Explain(s, t);
        ASSERT_TRUE(e.antiring);
        EXPECT_FALSE(none.Explain(s, t).antiring);
        EXPECT_EQ(plain.Shade(s, t), none.Shade(s, t));
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(plain.Shade(s, t)[c], e.before[c]);
            EXPECT_GE(e.value[c], e.lo[c]);
            EXPECT_LE(e.value[c], e.hi[c]);
            // The strength blends linearly between the plain and the clamped value: a plain 240
            // clamped to 230 becomes 235 at one half.
            EXPECT_FLOAT_EQ((e.before[c] + e.value[c]) / 2.0f, half.Shade(s, t)[c]);
            // The margin keeps a mere rounding difference from passing as ringing.
            rang = rang || e.before[c] < e.lo[c] - 1e-3f || e.before[c] > e.hi[c] + 1e-3f;
        }
    }
    // The plain kernel rings on the step, so the cases above pulled something in.
    EXPECT_TRUE(rang);
}

TEST(PolarKernelTest, AConstantPictureStaysConstantAndTheProbeGreysTheCorners) {
    const auto rows = Rows(9, 7, [](int) { return 90; });
    const CReferenceRenderer picture(9, 7, rows.data());
    const CPolarReference reference(picture,
                                    kernels::DescribeFamilyKernel(Named("ewa_lanczos4sharpest")));
    // The sample lies at 3.33 of 9 texels and the radius is about 3.75, so the disc passes the
    // picture's edge and the repeated texels must be 90 as well.
    const CReferenceRenderer::Explanation e = reference.Explain(0.37f, 0.61f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(90.0 / 255.0, e.value[c], 1e-6);
    }
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(e.taps.empty());
    const CReferenceRenderer::Tap& corner = e.taps.front();
    EXPECT_TRUE(corner.outsideDisc);
    EXPECT_EQ(0.0, corner.weight);
    // The square is 8 taps a side, so its corners are at least 3 texels off along both axes, or
    // 4.24 in all, beyond the radius of 3.75.
    EXPECT_GT(corner.distance, reference.Kernel().support);
}

}  // namespace
