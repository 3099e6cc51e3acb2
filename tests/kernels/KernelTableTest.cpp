#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelTable.h"

using kernels::KernelEntry;
using kernels::KernelFamily;
using kernels::KernelTable;

namespace {

KernelFamily Named(const std::string& name) {
    const auto parse = kernels::ParseKernelName(name);
    EXPECT_TRUE(parse.kernel.has_value()) << name << ": " << parse.error;
    return parse.kernel.value_or(KernelFamily{});
}

// Every kernel the family draws, at its entry's arguments, and blurred and tapered.
std::vector<KernelFamily> FamilyKernels() {
    std::vector<KernelFamily> kernels;
    for (const KernelEntry& entry : KernelTable()) {
        if (const auto kernel = KernelFamily::FromEntry(entry)) {
            kernels.push_back(*kernel);
            kernels.push_back(kernel->WithBlur(0.7));
            kernels.push_back(kernel->WithBlur(1.6).WithTaper(0.5));
        }
    }
    return kernels;
}

std::string Describe(const KernelFamily& kernel) {
    return kernel.Name() + " " + kernel.ParameterText();
}

TEST(KernelTableTest, NamesAreUniqueAndTheFixedMethodsComeFirstInTheirOrder) {
    std::set<std::string> names;
    std::set<std::string> captions;
    int index = 0;
    for (const KernelEntry& entry : KernelTable()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
        // Every entry has a caption of its own, so that no two read alike in a list.
        ASSERT_NE(nullptr, entry.caption) << entry.name;
        EXPECT_TRUE(captions.insert(entry.caption).second) << entry.caption << " twice";
        EXPECT_EQ(&entry, kernels::FindKernelEntry(entry.name));
        EXPECT_NE(nullptr, entry.description) << entry.name;
        EXPECT_EQ(index < 7, entry.IsFixed()) << entry.name;
        if (entry.IsFixed()) {
            EXPECT_EQ(index, entry.fixed.method) << entry.name;
            EXPECT_EQ(&entry, kernels::FixedKernelEntry(index));
            EXPECT_NE(nullptr, entry.fixed.label);
        }
        ++index;
    }
    EXPECT_EQ(nullptr, kernels::FixedKernelEntry(7));
    EXPECT_EQ(nullptr, kernels::FindKernelEntry("all"));
}

TEST(KernelTableTest, EveryEntryReadsBackFromItsName) {
    for (const KernelEntry& entry : KernelTable()) {
        const auto kernel = KernelFamily::FromEntry(entry);
        if (entry.parametersRequired || !kernel) {
            continue;
        }
        EXPECT_EQ(*kernel, Named(entry.name)) << entry.name;
        EXPECT_EQ(*kernel, Named(kernel->Name())) << entry.name;
    }
    // Parameters anywhere in their range, even those no short decimal holds, read back exactly.
    std::mt19937 random(11);
    for (const KernelEntry& entry : KernelTable()) {
        if (entry.parameters.empty()) {
            continue;
        }
        for (int i = 0; i < 20; ++i) {
            kernels::KernelArgs args = entry.args;
            for (std::size_t p = 0; p < entry.parameters.size(); ++p) {
                std::uniform_real_distribution<double> value(entry.parameters[p].minimum,
                                                             entry.parameters[p].maximum);
                args[p] = value(random);
            }
            const KernelFamily kernel = *KernelFamily::FromEntry(entry, args);
            EXPECT_EQ(kernel, Named(kernel.Name())) << kernel.Name();
        }
    }
}

TEST(KernelTableTest, TapWeightsAreFiniteAndSumToOneAtEveryFraction) {
    for (const KernelFamily& kernel : FamilyKernels()) {
        for (const double a : {0.0, 1e-7, 0.1, 0.25, 0.5, 0.75, 0.9999999}) {
            const std::vector<double> w = kernel.TapWeights(a);
            ASSERT_EQ(static_cast<std::size_t>(kernel.Taps()), w.size()) << Describe(kernel);
            double sum = 0.0;
            for (const double weight : w) {
                EXPECT_TRUE(std::isfinite(weight)) << Describe(kernel);
                sum += weight;
            }
            EXPECT_NEAR(1.0, sum, 1e-12) << Describe(kernel) << " at " << a;
        }
        // Every texel the kernel reaches has a tap: the outermost ones lie at or past the radius.
        EXPECT_EQ(0.0, kernel.Weight(kernel.Support())) << Describe(kernel);
        EXPECT_LE(kernel.Support(), KernelFamily::kMaxSupport) << Describe(kernel);
    }
}

// No jumps inside the support: at the joins the pieces meet, and between them no step of 1e-5
// moves the weight by more than a slope of 10 would, well above the steepest of these kernels.
TEST(KernelTableTest, WeightsAreContinuousInsideTheirSupport) {
    for (const KernelFamily& kernel : FamilyKernels()) {
        for (const double join : kernel.Joins()) {
            const double below = kernel.Weight(join - 1e-12);
            const double above = kernel.Weight(join + 1e-12);
            EXPECT_NEAR(below, above, 1e-9) << Describe(kernel) << " at " << join;
        }
        const double step = 2e-5;
        double largest = 0.0;
        double at = 0.0;
        for (double x = -kernel.Radius() + step; x + step < kernel.Radius(); x += step) {
            const double jump = std::abs(kernel.Weight(x + step) - kernel.Weight(x));
            if (jump > largest) {
                largest = jump;
                at = x;
            }
        }
        EXPECT_LT(largest, 10.0 * step) << Describe(kernel) << " near " << at;
    }
}

TEST(KernelTableTest, InterpolatingEntriesAreOneAtTheirTexelAndZeroAtTheOthers) {
    for (const char* name : {"spline16", "spline36", "spline64", "lanczos:5", "sinc", "hann",
                             "hamming", "blackman", "welch", "cosine", "kaiser", "lanczos:1"}) {
        const KernelFamily kernel = Named(name);
        EXPECT_NEAR(1.0, kernel.Weight(0.0), 1e-15) << name;
        for (int n = 1; n <= kernel.Support(); ++n) {
            EXPECT_NEAR(0.0, kernel.Weight(n), 1e-15) << name << " at " << n;
        }
    }
}

// The splines and the magic kernels are partitions of unity: at any fraction their raw weights
// add up to 1 before any normalising.
TEST(KernelTableTest, PartitionsOfUnityNeedNoNormalising) {
    for (const char* name : {"spline16", "spline36", "spline64", "mks2013", "mks2021"}) {
        const KernelFamily kernel = Named(name);
        for (const double a : {0.0, 0.13, 0.5, 0.77}) {
            double sum = 0.0;
            for (int n = -kernel.Support(); n <= kernel.Support(); ++n) {
                sum += kernel.Weight(n - a);
            }
            EXPECT_NEAR(1.0, sum, 1e-12) << name << " at " << a;
        }
    }
}

struct ValueCase {
    const char* kernel;
    double x;
    double expected;
};

// Worked out apart from the program, each formula written as the literature gives it.
const ValueCase kValues[] = {
    {"spline64", 0.3, 0.83449089659910691},
    {"spline64", 1.7, -0.081893507385778053},
    {"spline64", 2.5, 0.031690140845070422},
    {"spline64", -3.9, -0.001023359670216422},
    {"mks2013", 0.25, 0.953125},
    {"mks2013", 1.2, -0.10999999999999999},
    {"mks2013", -2.1, -0.01999999999999999},
    {"mks2021", 0.4, 0.73618055555555562},
    {"mks2021", 1.1, -0.059027777777777811},
    {"mks2021", 2.6, 0.012777777777777773},
    {"mks2021", 3.2, -0.003055555555555557},
    {"mks2021", 4.3, -0.00013888888888888913},
    {"gaussian", 0.3, 0.835270211411272},
    {"gaussian", -1.0, 0.1353352832366127},
    {"gaussian:1.5", 2.0, 0.41111229050718745},
    {"sinc", 0.5, 0.63661977236758138},
    {"sinc", 2.7, 0.095377076814904455},
    {"sinc:5.5", 5.2, -0.035980357068793774},
    {"hann", 0.6, 0.45637080463604845},
    {"hann", 2.2, 0.014069307822042418},
    {"hamming", 0.6, 0.46022523245933294},
    {"hamming", 2.2, 0.019747321623832768},
    {"blackman", 0.6, 0.42847990289239524},
    {"blackman", 2.2, 0.0065545838873047888},
    {"welch", 0.6, 0.4843691063300205},
    {"welch", 2.2, 0.039309448692532729},
    {"cosine", 0.6, 0.47985666132002719},
    {"cosine", 2.2, 0.034590706447415992},
    {"hann:5", 4.1, 0.0018673655904958997},
    {"kaiser", 0.6, 0.44875703486365698},
    {"kaiser", 2.2, 0.013761655083145342},
    {"kaiser:4:3", 3.1, -0.013793767867171026},
    {"lanczos:5", 1.3, -0.17678688229649431},
    {"lanczos:2.5", 2.4, 0.0052419195324406231},
    {"lanczos:1", 0.5, 0.40528473456935116},
};

TEST(KernelTableTest, AddedKernelsFollowTheirFormulas) {
    for (const ValueCase& c : kValues) {
        EXPECT_NEAR(c.expected, Named(c.kernel).Weight(c.x), 1e-12) << c.kernel << " at " << c.x;
    }
    EXPECT_EQ(2.5, Named("mks2013").Radius());
    EXPECT_EQ(4.5, Named("mks2021").Radius());
    EXPECT_EQ(2.0, Named("gaussian").Radius());
    EXPECT_EQ(6.0, Named("gaussian:1.5").Radius());
    EXPECT_EQ(3.0, Named("hann").Radius());
    EXPECT_EQ(5, Named("mks2021").Support());
}

// k_b(x) = k(x / b) over b R; k_T(x) = k(0) for |x| <= T, else k((|x| - T) R / (R - T)).
TEST(KernelTableTest, BlurScalesAndTaperFlattensTheTop) {
    const KernelFamily lanczos = Named("lanczos3");
    const KernelFamily blurred = lanczos.WithBlur(1.5);
    EXPECT_DOUBLE_EQ(4.5, blurred.Radius());
    EXPECT_EQ(5, blurred.Support());
    for (const double x : {0.0, 0.4, 1.3, 2.9, 4.4}) {
        EXPECT_DOUBLE_EQ(lanczos.Weight(x / 1.5), blurred.Weight(x)) << x;
    }
    const KernelFamily tapered = lanczos.WithTaper(1.0);
    EXPECT_EQ(3.0, tapered.Radius());
    for (const double x : {0.0, 0.5, 1.0, -1.0}) {
        EXPECT_EQ(1.0, tapered.Weight(x)) << x;
    }
    for (const double x : {1.2, 2.0, 2.9}) {
        EXPECT_DOUBLE_EQ(lanczos.Weight((x - 1.0) * 3.0 / 2.0), tapered.Weight(x)) << x;
    }
    EXPECT_EQ(0.0, tapered.Weight(3.0));
    // The defaults change nothing, and both show in the parameters only when set.
    EXPECT_EQ(lanczos, lanczos.WithBlur(1.0).WithTaper(0.0));
    EXPECT_EQ("r 3", lanczos.ParameterText());
    EXPECT_EQ("r 3 blur 1.5 taper 1", blurred.WithTaper(1.0).ParameterText());
    EXPECT_NE(lanczos, blurred);
    // A taper stays below R, and a blur keeps the reach within the tiles' overlap.
    EXPECT_LT(lanczos.WithTaper(7.0).Taper(), 3.0);
    EXPECT_LE(Named("lanczos:8").WithBlur(4.0).Radius(), KernelFamily::kMaxSupport);
}

}  // namespace

namespace {

// What a program keeps of a kernel (its tables) it keeps by the description's identity: equal
// kernels share it, and any change of parameter, blur or taper makes another.
TEST(KernelTableTest, DescriptionsTellEveryKernelApartBlurAndTaperIncluded) {
    std::map<std::string, KernelFamily> identities;
    for (const KernelFamily& kernel : FamilyKernels()) {
        const std::string identity = kernels::DescribeFamilyKernel(kernel).identity;
        EXPECT_EQ(identity,
                  kernels::DescribeFamilyKernel(
                      Named(kernel.Name()).WithBlur(kernel.Blur()).WithTaper(kernel.Taper()))
                      .identity);
        // "lanczos" is lanczos3 and shares its identity; no two different kernels do.
        const auto [known, added] = identities.emplace(identity, kernel);
        EXPECT_TRUE(added || known->second == kernel) << identity;
    }
    const KernelFamily lanczos = Named("lanczos3");
    EXPECT_NE(kernels::DescribeFamilyKernel(lanczos.WithTaper(1.0)).identity,
              kernels::DescribeFamilyKernel(lanczos.WithTaper(std::nextafter(1.0, 2.0))).identity);
    for (int method = 0; method < 7; ++method) {
        const std::string identity = kernels::FindMethodKernelDescription(method)->identity;
        EXPECT_TRUE(identities.emplace(identity, KernelFamily{}).second) << identity;
    }
}

}  // namespace
