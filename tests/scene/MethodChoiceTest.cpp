#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "InterpolationType.h"
#include "KernelTable.h"
#include "MethodChoice.h"

// Method names as every option reads them: the seven fixed methods first, then the kernel family.
namespace {

using kernels::KernelFamily;

struct GoodName {
    const char* name;
    // A bare number in the table converts to one of the originals by its type index, so 0 is
    // "nearest" and not a null.
    MethodChoice method;
    // How Name() writes it back, when not the same.
    const char* written;
};

TEST(MethodChoiceTest, ReadsEveryNameOfTheTableAndWritesItBack) {
    const GoodName cases[] = {
        {"nearest", 0, nullptr},
        {"linear", 1, nullptr},
        {"bell", 4, nullptr},
        // The fixed methods keep their own shaders; the family's same cubics are spelt out.
        {"bspline", 5, nullptr},
        {"catmull-rom", 6, nullptr},
        {"cubic:1:0", MethodChoice(KernelFamily::Cubic(1.0, 0.0)), nullptr},
        {"cubic:0:0.5", MethodChoice(KernelFamily::Cubic(0.0, 0.5)), nullptr},
        {"mitchell", MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)), nullptr},
        {"hermite", MethodChoice(KernelFamily::Cubic(0.0, 0.0)), nullptr},
        {"cubic:0:0", MethodChoice(KernelFamily::Cubic(0.0, 0.0)), "hermite"},
        {"robidoux", MethodChoice(KernelFamily::Cubic(0.37821575509399867, 0.31089212245300067)),
         nullptr},
        {"robidoux-sharp",
         MethodChoice(KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929)), nullptr},
        {"lanczos2", MethodChoice(KernelFamily::Lanczos(2)), nullptr},
        {"lanczos3", MethodChoice(KernelFamily::Lanczos(3)), nullptr},
        {"lanczos4", MethodChoice(KernelFamily::Lanczos(4)), nullptr},
        {"spline16", MethodChoice(KernelFamily::Spline16()), nullptr},
        {"spline36", MethodChoice(KernelFamily::Spline36()), nullptr},
        {"cubic:0.3:0.3", MethodChoice(KernelFamily::Cubic(0.3, 0.3)), nullptr},
        {"cubic:-1:2", MethodChoice(KernelFamily::Cubic(-1.0, 2.0)), nullptr},
        {"cubic:.5:1e-1", MethodChoice(KernelFamily::Cubic(0.5, 0.1)), "cubic:0.5:0.1"},
    };
    for (const GoodName& c : cases) {
        const MethodParse parsed = ParseMethod(c.name);
        ASSERT_TRUE(parsed.method.has_value()) << c.name << ": " << parsed.error;
        EXPECT_TRUE(parsed.error.empty()) << c.name;
        EXPECT_EQ(c.method, *parsed.method) << c.name;
        const std::string written = c.written != nullptr ? c.written : c.name;
        EXPECT_EQ(written, parsed.method->Name()) << c.name;
        // What is written reads back as the same method.
        EXPECT_EQ(c.method, ParseMethod(parsed.method->Name()).method) << c.name;
    }
    EXPECT_FALSE(MethodChoice(5) == MethodChoice(KernelFamily::Cubic(1.0, 0.0)))
        << "the fixed B-spline is not the family's cubic";
}

TEST(MethodChoiceTest, ABadNameSaysWhichPartIsWrong) {
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"", "the kernel name is empty"},
        {"Bell", "unknown method 'Bell'"},
        {"all", "unknown method 'all'"},
        {"sync", "unknown method 'sync'"},
        {"triangular:2", "unknown method 'triangular:2'"},
        {"lanczos5", "kernel 'lanczos5': a Lanczos of another radius is lanczos:R, R from 1 to 8"},
        {"gaussian:3", "kernel 'gaussian:3': sigma must lie between 0.25 and 2, not 3"},
        {"cubic", "kernel 'cubic' needs its parameters: cubic:B:C"},
        {"cubic:1", "kernel 'cubic:1' must be cubic:B:C with two numbers"},
        {"cubic:1:2:3", "kernel 'cubic:1:2:3' must be cubic:B:C with two numbers"},
        {"cubic:3:0", "kernel 'cubic:3:0': B must lie between -1 and 2, not 3"},
        {"cubic:0:-1.5", "kernel 'cubic:0:-1.5': C must lie between -1 and 2, not -1.5"},
        {"cubic:x:0", "kernel 'cubic:x:0': B must be a number, not 'x'"},
        {"cubic:0:nan", "kernel 'cubic:0:nan': C must be a number, not 'nan'"},
        {"mitchell:1", "kernel 'mitchell' takes no parameters, not '1'"},
    };
    for (const auto& c : cases) {
        const MethodParse parsed = ParseMethod(c.name);
        EXPECT_FALSE(parsed.method.has_value()) << c.name;
        EXPECT_EQ(c.error, parsed.error) << c.name;
    }
}

TEST(MethodChoiceTest, LabelsCaptionsAndFiltersFollowTheMethod) {
    EXPECT_EQ(u"GLSL BI-CUBIC CATMULL", MethodChoice(6).Label());
    EXPECT_EQ("GLSL CatMull rom Spline", MethodChoice(6).Caption());
    EXPECT_EQ(134, MethodChoice(6).ShaderResource());
    EXPECT_EQ(GL_LINEAR, MethodChoice(1).MagFilter());
    const struct {
        MethodChoice method;
        const char* caption;
        const char16_t* label;
    } family[] = {
        {MethodChoice(KernelFamily::Lanczos(3)), "Lanczos 3", u"LANCZOS 3"},
        {MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)), "Mitchell", u"MITCHELL"},
        {MethodChoice(KernelFamily::Cubic(0.3, 0.25)), "Cubic B 0.3 C 0.25", u"CUBIC B 0.3 C 0.25"},
        // The family's cubics of the two fixed methods are the family's, not the methods'.
        {MethodChoice(KernelFamily::Cubic(0.0, 0.5)), "Cubic B 0 C 0.5", u"CUBIC B 0 C 0.5"},
        {MethodChoice(KernelFamily::Cubic(1.0, 0.0)), "Cubic B 1 C 0", u"CUBIC B 1 C 0"},
        {MethodChoice(KernelFamily::Cubic(-1.0, 0.0)), "Cubic B -1 C 0", u"CUBIC B -1 C 0"},
        {MethodChoice(KernelFamily::Spline36()), "Spline 36", u"SPLINE 36"},
        {MethodChoice(KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929)),
         "Robidoux Sharp", u"ROBIDOUX SHARP"},
        // Parameters other than the entry's own follow its caption; its own go unsaid.
        {MethodChoice(KernelFamily::Lanczos(5)), "Lanczos r 5", u"LANCZOS R 5"},
        {*ParseMethod("kaiser:3:8").method, "Kaiser beta 8", u"KAISER BETA 8"},
        {*ParseMethod("kaiser:4").method, "Kaiser r 4", u"KAISER R 4"},
        {*ParseMethod("hann").method, "Hann", u"HANN"},
        {*ParseMethod("gaussian:0.75").method, "Gaussian sigma 0.75", u"GAUSSIAN SIGMA 0.75"},
        {MethodChoice(KernelFamily::Lanczos(3).WithBlur(1.25).WithTaper(0.5).WithPolar(true)),
         "Lanczos 3 blur 1.25 taper 0.5 polar", u"LANCZOS 3 BLUR 1.25 TAPER 0.5 POLAR"},
        {MethodChoice(ParseMethod("ewa_lanczos4sharpest").method->Kernel().WithAntiring(0.5)),
         "EWA Lanczos 4 Sharpest antiring 0.5", u"EWA LANCZOS 4 SHARPEST ANTIRING 0.5"},
        // Named as the command line names it: ewa_lanczos at the sharp one's blur.
        {MethodChoice(ParseMethod("ewa_lanczossharp").method->Kernel().WithAntiring(0.5)),
         "EWA Lanczos blur 0.9813 antiring 0.5", u"EWA LANCZOS BLUR 0.9813 ANTIRING 0.5"},
        {MethodChoice(ParseMethod("ewa_lanczos4sharpest").method->Kernel()),
         "EWA Lanczos 4 Sharpest", u"EWA LANCZOS 4 SHARPEST"},
    };
    for (const auto& c : family) {
        EXPECT_EQ(c.label, c.method.Label()) << c.method;
        EXPECT_EQ(c.caption, c.method.Caption());
        EXPECT_EQ(0, c.method.ShaderResource()) << c.method;
        EXPECT_EQ(GL_NEAREST, c.method.MagFilter()) << c.method;
        EXPECT_EQ(c.method.Kernel().Radius(), c.method.Description().support) << c.method;
    }
}

// The menus' list: the seven in table order, then every family preset that is not one of them,
// each once, each named so that it reads back as itself.
TEST(MethodChoiceTest, PresetsAreTheSevenThenTheFamilysNamedKernels) {
    const auto presets = MethodPresets();
    // The seven, then the family: every named entry and every entry with parameters at its
    // defaults, but lanczos (lanczos3) and cubic (which needs B and C).
    std::size_t family = 0;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        family += !entry.IsFixed() && !entry.parametersRequired &&
                  std::string_view(entry.name) != "lanczos";
    }
    ASSERT_EQ(7 + family, presets.size());
    for (int type = 0; type < InterpolationType::kCount; ++type) {
        EXPECT_EQ(MethodChoice(type), presets[static_cast<std::size_t>(type)]);
        EXPECT_EQ(MethodChoice(type), DefaultTiles()[static_cast<std::size_t>(type)]);
    }
    std::set<std::string> names;
    for (const MethodChoice& method : presets) {
        EXPECT_TRUE(names.insert(method.Name()).second) << method;
        EXPECT_EQ(method, ParseMethod(method.Name()).method) << method;
    }
    for (const char* name : {"mitchell", "hermite", "robidoux", "robidoux-sharp", "lanczos2",
                             "lanczos3", "lanczos4", "spline16", "spline36", "gaussian", "spline64",
                             "mks2013", "mks2021", "sinc", "hann", "kaiser"}) {
        EXPECT_EQ(1u, names.count(name)) << name;
    }
}

// The window's lists know a method by its key, the name with a family kernel's blur and taper:
// every method of the menus, blurred and tapered or not, reads back from it as itself.
TEST(MethodChoiceTest, KeysReadBackWithBlurAndTaper) {
    for (const MethodChoice& method : MethodPresets()) {
        EXPECT_EQ(method, ParseMethodKey(method.Key()).method) << method.Key();
        if (method.IsFamily()) {
            EXPECT_EQ(method.Name(), method.Key());
            const MethodChoice blurred(method.Kernel().WithBlur(0.7).WithTaper(0.3));
            EXPECT_EQ(blurred, ParseMethodKey(blurred.Key()).method) << blurred.Key();
        } else {
            EXPECT_EQ(method.Name(), method.Key());
        }
    }
    const MethodChoice odd(KernelFamily::Cubic(0.3, 0.6).WithBlur(1.0 / 3.0));
    EXPECT_EQ("cubic:0.3:0.6 blur 0.3333333333333333", odd.Key());
    EXPECT_EQ(odd, ParseMethodKey(odd.Key()).method);
    for (const char* bad : {"lanczos3 blur", "lanczos3 blur x", "lanczos3 sharpen 2",
                            "linear blur 2", "lanczos3 blur 2 extra", "sync"}) {
        EXPECT_FALSE(ParseMethodKey(bad).method.has_value()) << bad;
    }
}

// Polar drawing and anti-ringing read back too, and a key says only what differs from the
// named entry's own.
TEST(MethodChoiceTest, KeysReadBackPolarAndAntiringing) {
    const auto family = [](const char* name) {
        return ParseMethod(name).method.value_or(MethodChoice{}).Kernel();
    };
    const struct {
        KernelFamily kernel;
        const char* key;
    } cases[] = {
        {family("lanczos3").WithPolar(true), "lanczos3 polar"},
        {family("lanczos3").WithAntiring(0.25), "lanczos3 antiring 0.25"},
        {family("ewa_lanczossharp"), "ewa_lanczossharp"},
        {family("ewa_lanczossharp").WithTaper(0.5), "ewa_lanczossharp taper 0.5"},
        {family("ewa_lanczos4sharpest").WithAntiring(0.0), "ewa_lanczos4sharpest antiring 0"},
        {family("ewa_lanczos4sharpest").WithBlur(1.0), "ewa_lanczos4sharpest blur 1"},
        {family("mitchell").WithPolar(true).WithBlur(1.5).WithAntiring(1.0),
         "mitchell polar blur 1.5 antiring 1"},
    };
    for (const auto& c : cases) {
        const MethodChoice method(c.kernel);
        EXPECT_EQ(c.key, method.Key());
        EXPECT_EQ(method, ParseMethodKey(method.Key()).method) << method.Key();
    }
    for (const char* bad : {"lanczos3 antiring", "linear polar", "lanczos3 polar 2"}) {
        EXPECT_FALSE(ParseMethodKey(bad).method.has_value()) << bad;
    }
}

// The reference is a view, not a method: the window's keys know it, the command line does not,
// and it has no kernel, program or place among the presets.
TEST(MethodChoiceTest, TheReferenceIsAKindOfItsOwn) {
    const MethodChoice reference = MethodChoice::Reference();
    EXPECT_TRUE(reference.IsReference());
    EXPECT_FALSE(reference.IsFixed());
    EXPECT_FALSE(reference.IsFamily());
    EXPECT_EQ("reference", reference.Key());
    EXPECT_EQ("Reference", reference.Caption());
    EXPECT_EQ(u"REFERENCE", reference.Label());
    EXPECT_EQ(u"REFERENCE", reference.ShortLabel());
    EXPECT_EQ(reference, ParseMethodKey(reference.Key()).method);
    EXPECT_EQ("unknown method 'reference'", ParseMethod("reference").error);
    EXPECT_FALSE(ParseMethodKey("reference blur 2").method.has_value());
    EXPECT_EQ(0, reference.ShaderResource());
    EXPECT_EQ(GL_NEAREST, reference.MagFilter());
    EXPECT_FALSE(reference.Description().weight);
    for (const MethodChoice& method : MethodPresets()) {
        EXPECT_NE(reference, method) << method;
        EXPECT_FALSE(method.IsReference()) << method;
    }
    EXPECT_NE(reference, MethodChoice::Family(KernelFamily::Lanczos(3)));
}

}  // namespace
