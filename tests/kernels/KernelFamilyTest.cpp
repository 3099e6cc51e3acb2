/*
 * Looks kernels up by name and checks what they give: raw weights at chosen offsets, continuity
 * and cut, reach, the normalised weights of a row of taps, and the names and messages they read
 * and write. The checks get their kernels mostly through Named, which reports a failed parse; the
 * bad names call ParseKernelName directly, since there the failure is what is wanted. Weight takes
 * an offset from the kernel's centre, while TapWeights takes the sample's fraction between two
 * texels and returns one weight per tap. The last test ties the largest support to the overlap of
 * the tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "KernelFamily.h"
#include "TileLayout.h"

using kernels::FamilyKind;
using kernels::KernelFamily;
using kernels::ParseKernelName;

namespace {

// EXPECT_TRUE does not end the test, so a name that fails to parse is reported with its error and
// a default kernel takes its place; reading the optional directly would not be valid then.
KernelFamily Named(const std::string& name) {
    const auto parse = ParseKernelName(name);
    EXPECT_TRUE(parse.kernel.has_value()) << name << ": " << parse.error;
    return parse.kernel.value_or(KernelFamily{});
}

// The offset x is signed, and expected is the raw weight before the normalising that TapWeights
// does, so a peak other than 1, such as the bspline's 2/3, is as it should be.
struct ValueCase {
    const char* kernel;
    double x;
    double expected;
};

// From the formulas by hand (or, for Lanczos, sin and pi on a calculator); both signs of x for
// some, the joins at 1 and 2 and the support's end included.
const ValueCase kValues[] = {
    {"catmull-rom", 0.0, 1.0},
    {"catmull-rom", 0.5, 0.5625},
    {"catmull-rom", -1.0, 0.0},
    {"catmull-rom", 1.5, -0.0625},
    {"catmull-rom", 2.0, 0.0},
    {"bspline", 0.0, 2.0 / 3.0},
    {"bspline", 0.5, 23.0 / 48.0},
    {"bspline", 1.0, 1.0 / 6.0},
    {"bspline", -1.5, 1.0 / 48.0},
    {"bspline", 2.0, 0.0},
    {"mitchell", 0.0, 8.0 / 9.0},
    {"mitchell", 0.5, 0.5347222222222222},
    {"mitchell", 1.0, 1.0 / 18.0},
    {"mitchell", -1.5, -0.034722222222222224},
    {"mitchell", 1.9999999, 0.0},
    {"hermite", 0.0, 1.0},
    {"hermite", 0.5, 0.5},
    {"hermite", 1.0, 0.0},
    {"hermite", 1.5, 0.0},
    {"robidoux", 0.0, 0.8739280816353338},
    {"robidoux", 1.0, 0.06303595918233311},
    {"robidoux-sharp", 1.0, 0.2620145123990142 / 6.0},
    {"cubic:0.5:0.25", 0.0, 5.0 / 6.0},
    {"cubic:0.5:0.25", 1.0, 0.5 / 6.0},
    {"lanczos2", 0.0, 1.0},
    {"lanczos2", 0.5, 0.573159168251},
    {"lanczos2", -1.0, 0.0},
    {"lanczos2", 1.5, -0.063684352028},
    {"lanczos2", 2.0, 0.0},
    {"lanczos2", 2.5, 0.0},
    {"lanczos3", 0.5, 0.607927101854},
    {"lanczos3", -1.5, -0.135094911523},
    {"lanczos3", 2.5, 0.024317084074},
    {"lanczos3", 3.0, 0.0},
    {"lanczos4", 0.5, 0.620383013241},
    {"lanczos4", 1.5, -0.166415231604},
    {"lanczos4", 2.5, 0.059909483377},
    {"lanczos4", -3.5, -0.012660877821},
    {"lanczos4", 4.0, 0.0},
    {"spline16", 0.0, 1.0},
    {"spline16", 0.5, 0.575},
    {"spline16", 1.0, 0.0},
    {"spline16", -1.5, -0.075},
    {"spline16", 2.0, 0.0},
    {"spline36", 0.0, 1.0},
    {"spline36", 0.5, 0.5986842105263158},
    {"spline36", 1.0, 0.0},
    {"spline36", 1.5, -0.11842105263157893},
    {"spline36", -2.0, 0.0},
    {"spline36", 2.5, 0.019736842105263157},
    {"spline36", 3.0, 0.0},
};

// The tolerance covers the Lanczos values, which are given to 12 decimals. As an example, bspline
// is the cubic with B 1 and C 0, so at 0.5 it is (3 * 0.125 - 6 * 0.25 + 4) / 6 = 2.875 / 6 =
// 23/48.
TEST(KernelFamilyTest, ValuesFollowTheFormulas) {
    for (const ValueCase& c : kValues) {
        EXPECT_NEAR(c.expected, Named(c.kernel).Weight(c.x), 1e-11) << c.kernel << " at " << c.x;
    }
}

// Every name the menus offer (the kernel table's), and the cubics at the corners of their range.
std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    // The presets are read when the test runs, so a kernel added to them is covered without a
    // change here.
    for (const auto& preset : kernels::KernelPresets()) {
        names.push_back(preset.name);
    }
    // B and C may each run from -1 to 2: the first two names pair opposite ends of that range, the
    // third is a point inside it.
    for (const char* cubic : {"cubic:-1:2", "cubic:2:-1", "cubic:0.7:1.3"}) {
        names.push_back(cubic);
    }
    return names;
}

// At the integers inside the radius the pieces meet; at the radius the kernel is cut, where it
// has come down to nearly 0 (the gaussian to exp(-8)) or is 0.
TEST(KernelFamilyTest, PiecesMeetAtTheJoinsAndEndAtTheSupport) {
    for (const std::string& name : AllNames()) {
        const KernelFamily kernel = Named(name);
        // The radius need not be whole. For 4.5 the loop visits 1 to 4; for 3 it stops at 2,
        // because the end of the support is checked separately below.
        for (int join = 1; join < kernel.Radius(); ++join) {
            // nextafter gives the largest double below the join, so this weight comes from the
            // inner side. Comparing it with the weights at both join and -join checks the meeting
            // of the pieces and the symmetry together.
            const double below = kernel.Weight(std::nextafter(static_cast<double>(join), 0.0));
            EXPECT_NEAR(below, kernel.Weight(join), 1e-12) << name << " at " << join;
            EXPECT_NEAR(below, kernel.Weight(-join), 1e-12) << name << " at " << -join;
        }
        EXPECT_NEAR(0.0, kernel.Weight(std::nextafter(kernel.Radius(), 0.0)), 1e-3) << name;
        // These zeros must be exact: the radius itself already counts as outside, and Support is
        // never less than the radius.
        EXPECT_EQ(0.0, kernel.Weight(kernel.Radius())) << name;
        EXPECT_EQ(0.0, kernel.Weight(kernel.Support())) << name;
        EXPECT_EQ(0.0, kernel.Weight(-kernel.Support() - 0.25)) << name;
    }
}

TEST(KernelFamilyTest, SupportAndTaps) {
    // Support is the reach to one side in whole texels and Taps covers both sides, so lanczos4 has
    // 2 * 4 = 8 taps and spline36, which reaches 3, has 6.
    EXPECT_EQ(2, Named("mitchell").Support());
    EXPECT_EQ(2, Named("cubic:1:1").Support());
    EXPECT_EQ(2, Named("lanczos2").Support());
    EXPECT_EQ(3, Named("lanczos3").Support());
    EXPECT_EQ(8, Named("lanczos4").Taps());
    EXPECT_EQ(2, Named("spline16").Support());
    EXPECT_EQ(6, Named("spline36").Taps());
}

TEST(KernelFamilyTest, TapWeightsAreNormalisedAndPlacedAroundTheSample) {
    for (const std::string& name : AllNames()) {
        const KernelFamily kernel = Named(name);
        for (const double a : {0.0, 1e-7, 0.1, 0.25, 0.5, 0.75, 0.9999999}) {
            const auto w = kernel.TapWeights(a);
            double sum = 0.0;
            // This is an ASSERT because the loops below index w up to Taps, which a shorter vector
            // would not allow.
            ASSERT_EQ(static_cast<std::size_t>(kernel.Taps()), w.size()) << name;
            for (const double weight : w) {
                sum += weight;
            }
            EXPECT_NEAR(1.0, sum, 1e-12) << name << " at " << a;
            // Tap t sits at offset t - r + 1 - a: mirrored, a becomes 1 - a.
            if (a > 0.0) {
                // With r = 2 and a = 0.25, tap 0 sits at -1.25; with a = 0.75, tap 3 sits at 3 - 2
                // + 1 - 0.75 = 1.25. An even kernel gives both the same weight. A fraction of 0 is
                // left out, as it would mirror to 1.
                const auto mirrored = kernel.TapWeights(1.0 - a);
                for (int t = 0; t < kernel.Taps(); ++t) {
                    EXPECT_NEAR(w[t], mirrored[kernel.Taps() - 1 - t], 1e-9) << name << " " << a;
                }
            }
        }
        // Half-way, tap r - 1 lies 0.5 before the sample and tap r - 2 1.5 before it.
        const auto half = kernel.TapWeights(0.5);
        const int r = kernel.Support();
        // Both taps were divided by the same sum, so cross-multiplying cancels it and leaves the
        // ratio of the raw weights. It also avoids a division by Weight(1.5), which is 0 for
        // hermite. The index r - 2 needs a support of at least 2.
        EXPECT_NEAR(half[r - 1] * kernel.Weight(1.5), half[r - 2] * kernel.Weight(0.5), 1e-12)
            << name;
        EXPECT_GT(half[r - 1], 0.0) << name;
    }
    // The interpolating kernels give the texel on which the sample lies all the weight.
    for (const char* name : {"catmull-rom", "hermite", "lanczos3", "lanczos4", "spline36"}) {
        const KernelFamily kernel = Named(name);
        const auto w = kernel.TapWeights(0.0);
        for (int t = 0; t < kernel.Taps(); ++t) {
            // At fraction 0, tap r - 1 has offset 0 and the other taps have whole offsets, where
            // an interpolating kernel is 0.
            EXPECT_NEAR(t == kernel.Support() - 1 ? 1.0 : 0.0, w[t], 1e-15) << name << " " << t;
        }
    }
}

TEST(KernelFamilyTest, NamesReadBackToTheSameKernel) {
    for (const auto& preset : kernels::KernelPresets()) {
        // Both directions are checked: the name must parse to the preset's kernel, and that kernel
        // must write the very same name.
        const KernelFamily kernel = Named(preset.name);
        EXPECT_EQ(preset.kernel, kernel);
        EXPECT_EQ(preset.name, kernel.Name());
    }
    // The fixed cubics are members of the family.
    EXPECT_EQ(KernelFamily::Cubic(1.0, 0.0), Named("bspline"));
    EXPECT_EQ(KernelFamily::Cubic(0.0, 0.5), Named("catmull-rom"));
    // A cubic whose parameters match a fixed one is written under the fixed name, however it was
    // made; 0.25 and 0.75 match none, so that kernel keeps the long form.
    EXPECT_EQ("bspline", Named("cubic:1:0").Name());
    EXPECT_EQ("catmull-rom", Named("cubic:0:0.5").Name());
    EXPECT_EQ("hermite", Named("cubic:0:0").Name());
    EXPECT_EQ("cubic:0.25:0.75", Named("cubic:0.25:0.75").Name());
    EXPECT_EQ("cubic:-1:2", Named("cubic:-1:2").Name());
    // Parameters that no short decimal holds still read back exactly.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> parameter(-1.0, 2.0);
    for (int i = 0; i < 50; ++i) {
        const KernelFamily kernel = KernelFamily::Cubic(parameter(random), parameter(random));
        EXPECT_EQ(kernel, Named(kernel.Name())) << kernel.Name();
    }
    // This text is for reading: a third is cut to four decimals, whereas Name must restore the
    // exact value.
    EXPECT_EQ("B 0.3333 C 0.3333", Named("mitchell").ParameterText());
    EXPECT_EQ("r 3", Named("lanczos3").ParameterText());
    EXPECT_EQ("", Named("spline16").ParameterText());
}

struct BadName {
    const char* name;
    const char* message;
};

TEST(KernelFamilyTest, BadNamesSayWhichPartIsBad) {
    // The cases also fix the order of the checks: the count of parameters comes first, then
    // whether each is a number, then its range. A number must use up its whole part, so 0.5y
    // fails, nan is refused, and capitals matter in names.
    const BadName cases[] = {
        {"", "the kernel name is empty"},
        {"cubic", "kernel 'cubic' needs its parameters: cubic:B:C"},
        {"cubic:1", "kernel 'cubic:1' must be cubic:B:C with two numbers"},
        {"cubic:1:0:2", "kernel 'cubic:1:0:2' must be cubic:B:C with two numbers"},
        {"cubic:x:0", "kernel 'cubic:x:0': B must be a number, not 'x'"},
        {"cubic::0", "kernel 'cubic::0': B must be a number, not ''"},
        {"cubic:0:0.5y", "kernel 'cubic:0:0.5y': C must be a number, not '0.5y'"},
        {"cubic:nan:0", "kernel 'cubic:nan:0': B must be a number, not 'nan'"},
        {"cubic:3:0", "kernel 'cubic:3:0': B must lie between -1 and 2, not 3"},
        {"cubic:0:-1.5", "kernel 'cubic:0:-1.5': C must lie between -1 and 2, not -1.5"},
        {"cubic:2.0001:0", "kernel 'cubic:2.0001:0': B must lie between -1 and 2, not 2.0001"},
        {"lanczos5", "kernel 'lanczos5': a Lanczos of another radius is lanczos:R, R from 1 to 8"},
        {"lanczos:9", "kernel 'lanczos:9': R must lie between 1 and 8, not 9"},
        {"lanczos:3:1", "kernel 'lanczos:3:1' must be lanczos:R with up to one number"},
        {"sinc:0.5", "kernel 'sinc:0.5': R must lie between 1 and 8, not 0.5"},
        {"gaussian:x", "kernel 'gaussian:x': sigma must be a number, not 'x'"},
        {"kaiser:3:6:1", "kernel 'kaiser:3:6:1' must be kaiser:R:beta with up to two numbers"},
        {"mitchell:1", "kernel 'mitchell' takes no parameters, not '1'"},
        {"Mitchell", "unknown kernel 'Mitchell'"},
        {"triangular", "unknown kernel 'triangular'"},
        {"box", "unknown kernel 'box'"},
    };
    for (const BadName& c : cases) {
        const auto parse = ParseKernelName(c.name);
        EXPECT_FALSE(parse.kernel.has_value()) << c.name;
        EXPECT_EQ(c.message, parse.error) << c.name;
    }
}

// Tiles overlap by the widest kernel's reach and two texels of slack: a kernel of larger support
// would take taps from beyond the tile a view pixel is drawn from.
TEST(KernelFamilyTest, TilesOverlapByTheWidestSupport) {
    // A blur multiplies the radius, so the largest blur is put on the largest Lanczos and on
    // spline36; mks2021 is tried without one.
    for (const KernelFamily& kernel :
         {KernelFamily::Lanczos(KernelFamily::kMaxLanczosRadius).WithBlur(KernelFamily::kMaxBlur),
          KernelFamily::Spline36().WithBlur(KernelFamily::kMaxBlur), Named("mks2021")}) {
        EXPECT_LE(kernel.Support(), KernelFamily::kMaxSupport);
    }
    EXPECT_GE(TileLayout::kOverlap, KernelFamily::kMaxSupport + 2);
}

}  // namespace
