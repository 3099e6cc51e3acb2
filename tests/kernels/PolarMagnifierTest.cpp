// The CPU's magnifying polar pass against the double-precision reference: every polar entry, three
// strengths, 8 and 16 bits, gamma and linear light, on three pictures inside and over a corner;
// its vector and plain code against each other; and the profile's polynomial.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "CPolarMagnifier.h"
#include "CPolarProgram.h"
#include "CPolarReference.h"
#include "CPolarResampler.h"
#include "CReferenceRenderer.h"
#include "HeldOutPictures.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelTable.h"
#include "PolarTaps.h"
#include "ProfilePolynomial.h"
#include "SrgbCurve.h"
#include "ZoomWindow.h"

using kernels::KernelFamily;

namespace {

constexpr int kProfileEntries = 4096;
constexpr int kViewWidth = 40;
constexpr int kViewHeight = 30;
// Alpha is weighed as it is: every pixel of an evenly translucent picture keeps it.
constexpr int kAlpha = 200;

KernelFamily Named(const std::string& name) {
    const auto parse = kernels::ParseKernelName(name);
    EXPECT_TRUE(parse.kernel.has_value()) << name << ": " << parse.error;
    return parse.kernel.value_or(KernelFamily{});
}

// A picture in 8 and in 16 bits, rows from the bottom, RGBA: the same levels, the 16-bit one with
// detail below an 8-bit level.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba8;
    std::vector<std::uint16_t> rgba16;
};

Picture MakePicture(const HeldOutPicture& held) {
    Picture picture{held.name, held.width, held.height, {}, {}};
    std::mt19937 random(7);
    for (int y = 0; y < held.height; ++y) {
        for (int x = 0; x < held.width; ++x) {
            const std::array<int, 3>& rgb = held.At(x, y);
            for (int c = 0; c < 4; ++c) {
                const int level = c < 3 ? std::clamp(rgb[c], 0, 255) : kAlpha;
                picture.rgba8.push_back(static_cast<std::uint8_t>(level));
                picture.rgba16.push_back(
                    static_cast<std::uint16_t>(level * 257 - (c < 3 ? random() % 200 : 0) + 100));
            }
        }
    }
    return picture;
}

const std::array<Picture, 3>& Pictures() {
    static const std::array<Picture, 3> pictures = {MakePicture(HeldOutPictures()[0]),
                                                    MakePicture(HeldOutPictures()[1]),
                                                    MakePicture(HeldOutPictures()[2])};
    return pictures;
}

struct View {
    const char* name;
    ZoomWindow zoom;
};

// Close up inside, and over a corner, where the edge texels repeat.
const View kViews[] = {
    {"inside", {0.25f, 0.3f, 0.45f, 0.45f}},
    {"corner", {-0.05f, -0.05f, 0.4f, 0.4f}},
};

struct Setting {
    bool sixteen = false;
    bool linear = false;
};

struct Outcome {
    // The largest difference of any channel, in 8-bit levels of the view as stored.
    int levels = 0;
    float alphaError = 0.0f;
};

// The view's value as an 8-bit colour buffer stores it.
int Stored(float value, bool linear) {
    const double encoded = linear ? kernels::LinearToSrgb(std::clamp(value, 0.0f, 1.0f)) : value;
    return static_cast<int>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
}

class PolarMagnifierTest : public ::testing::Test {
protected:
    // The magnifier's view against the reference's, at the same sample positions.
    Outcome Compare(const Picture& picture, const View& view, const KernelFamily& family,
                    Setting setting, CPolarMagnifier& magnifier, std::vector<float>* result) {
        const kernels::KernelDescription kernel = kernels::DescribeFamilyKernel(family);
        const int scale = setting.sixteen ? 65535 : 255;
        // The texels as the reference weighs them, decoded once here in linear light.
        std::vector<CReferenceRenderer::Rgb> texels;
        for (std::size_t at = 0; at < picture.rgba8.size(); at += 4) {
            CReferenceRenderer::Rgb rgb{};
            for (int c = 0; c < 3; ++c) {
                const double value =
                    (setting.sixteen ? picture.rgba16[at + c] : picture.rgba8[at + c]) /
                    static_cast<double>(scale);
                rgb[c] = static_cast<float>(setting.linear ? kernels::SrgbToLinear(value) : value);
            }
            texels.push_back(rgb);
        }
        const CReferenceRenderer source(picture.width, picture.height, [&](int i, int j) {
            return texels[static_cast<std::size_t>(j) * picture.width + i];
        });
        const CPolarReference reference(source, kernel);
        const float alpha = setting.sixteen ? (kAlpha * 257 + 100) / 65535.0f : kAlpha / 255.0f;

        const std::vector<float> profile = kernels::PolarProfile(kernel, kProfileEntries);
        CPolarMagnifier::Disc disc;
        for (int px = 0; px < kViewWidth; ++px) {
            disc.u.push_back(CReferenceRenderer::FragmentS(view.zoom, px, kViewWidth) *
                                 static_cast<float>(picture.width) -
                             0.5f);
        }
        for (int py = 0; py < kViewHeight; ++py) {
            disc.v.push_back(CReferenceRenderer::FragmentT(view.zoom, py, kViewHeight) *
                                 static_cast<float>(picture.height) -
                             0.5f);
        }
        disc.radius = kernel.support;
        disc.profile = &profile;
        disc.antiring = kernel.antiring;
        CSeparableResampler::Picture input;
        input.rgba8 = setting.sixteen ? nullptr : picture.rgba8.data();
        input.rgba16 = setting.sixteen ? picture.rgba16.data() : nullptr;
        input.width = picture.width;
        input.height = picture.height;
        input.linearLight = setting.linear;
        const std::vector<float>& actual = magnifier.Run(input, disc, 3);
        Outcome outcome;
        EXPECT_EQ(static_cast<std::size_t>(kViewWidth) * kViewHeight * 4, actual.size());
        if (actual.size() != static_cast<std::size_t>(kViewWidth) * kViewHeight * 4) {
            outcome.levels = 255;
            return outcome;
        }
        for (int py = 0; py < kViewHeight; ++py) {
            const float t = CReferenceRenderer::FragmentT(view.zoom, py, kViewHeight);
            for (int px = 0; px < kViewWidth; ++px) {
                const float s = CReferenceRenderer::FragmentS(view.zoom, px, kViewWidth);
                const CReferenceRenderer::Rgb expected = reference.Shade(s, t);
                const float* pixel = &actual[(static_cast<std::size_t>(py) * kViewWidth + px) * 4];
                for (int c = 0; c < 3; ++c) {
                    outcome.levels =
                        std::max(outcome.levels, std::abs(Stored(pixel[c], setting.linear) -
                                                          Stored(expected[c], setting.linear)));
                }
                outcome.alphaError = std::max(outcome.alphaError, std::abs(pixel[3] - alpha));
            }
        }
        if (result != nullptr) {
            *result = actual;
        }
        return outcome;
    }

    void ExpectWithinOneLevel(const KernelFamily& family, Setting setting,
                              const std::string& label) {
        for (const Picture& picture : Pictures()) {
            for (const View& view : kViews) {
                CPolarMagnifier magnifier;
                const Outcome outcome = Compare(picture, view, family, setting, magnifier, nullptr);
                const std::string where = label + "-" + picture.name + "-" + view.name +
                                          (setting.sixteen ? "-16" : "-8") +
                                          (setting.linear ? "-linear" : "-gamma");
                most = std::max(most, outcome.levels);
                EXPECT_LE(outcome.levels, 1) << where;
                EXPECT_LT(outcome.alphaError, 1e-5f) << where;
            }
        }
    }

    int most = 0;
};

TEST_F(PolarMagnifierTest, EveryPolarEntryIsWithinALevelOfTheReference) {
    int entries = 0;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        if (!entry.IsPolar()) {
            continue;
        }
        ++entries;
        for (const Setting setting : {Setting{false, false}, Setting{true, true}}) {
            ExpectWithinOneLevel(Named(entry.name), setting, entry.name);
        }
    }
    EXPECT_EQ(8, entries);
    std::cout << "[ measured ] every polar entry: max difference " << most << " levels\n";
}

// Strengths, bits and light; blur and taper; a separable entry drawn polar; a disc wider than
// eight taps a row, which takes two vectors a row.
TEST_F(PolarMagnifierTest, StrengthsBitsAndLightAreWithinALevelOfTheReference) {
    const struct {
        const char* label;
        KernelFamily kernel;
    } cases[] = {
        {"ewa_lanczos-antiring-0", Named("ewa_lanczos").WithAntiring(0.0)},
        {"ewa_lanczos-antiring-0.5", Named("ewa_lanczos").WithAntiring(0.5)},
        {"ewa_lanczos-antiring-1", Named("ewa_lanczos").WithAntiring(1.0)},
        {"ewa_robidoux-antiring-1", Named("ewa_robidoux").WithAntiring(1.0)},
        {"ewa_lanczos-blur-1.3-taper-0.4", Named("ewa_lanczos").WithBlur(1.3).WithTaper(0.4)},
        {"lanczos3-polar", Named("lanczos3").WithPolar(true)},
    };
    for (const auto& c : cases) {
        for (const bool sixteen : {false, true}) {
            for (const bool linear : {false, true}) {
                ExpectWithinOneLevel(c.kernel, Setting{sixteen, linear}, c.label);
            }
        }
    }
    std::cout << "[ measured ] strengths, bits and light: max difference " << most << " levels\n";
}

// The vector code (where the processor has it) and the plain code give the same view to float
// rounding, with weights from the polynomial and from the table.
TEST_F(PolarMagnifierTest, VectorAndPlainCodeAgree) {
    for (const char* name : {"ewa_lanczos", "ewa_robidoux", "ewa_lanczos4sharpest"}) {
        for (const bool polynomial : {true, false}) {
            std::vector<float> views[2];
            for (const bool vectorised : {true, false}) {
                CPolarMagnifier magnifier;
                magnifier.SetVectorised(vectorised);
                magnifier.SetPolynomial(polynomial);
                Compare(Pictures()[0], kViews[1], Named(name), Setting{true, true}, magnifier,
                        &views[vectorised ? 0 : 1]);
            }
            ASSERT_EQ(views[0].size(), views[1].size());
            float difference = 0.0f;
            for (std::size_t i = 0; i < views[0].size(); ++i) {
                difference = std::max(difference, std::abs(views[0][i] - views[1][i]));
            }
            EXPECT_LT(difference, 2e-6f) << name << (polynomial ? " polynomial" : " table");
        }
    }
}

// A view that shrinks the picture would reach all its texels: it is left to the other passes.
TEST_F(PolarMagnifierTest, AViewThatShrinksAPictureDoesNotSuit) {
    CPolarMagnifier::Disc disc;
    disc.radius = 3.2;
    for (int i = 0; i < 100; ++i) {
        disc.u.push_back(i * 0.2f);
        disc.v.push_back(i * 0.2f);
    }
    EXPECT_TRUE(CPolarMagnifier::Suits(disc, 20, 20));
    for (float& u : disc.u) {
        u *= 50.0f;
    }
    for (float& v : disc.v) {
        v *= 50.0f;
    }
    EXPECT_FALSE(CPolarMagnifier::Suits(disc, 1000, 1000));
}

// The prefilter's resampler: its vector code (weights from the table or the polynomial) and its
// plain code agree in 8 and 16 bits, gamma and linear light, on a widened disc over a corner (rows
// past the edge and rows inside); and at the plain radius it gives the magnifier's view.
TEST(PolarResamplerTest, VectorAndPlainCodeAgreeAndThePlainDiscIsTheMagnifiers) {
    const Picture& picture = Pictures()[0];
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(Named("ewa_lanczos").WithAntiring(0.5));
    const std::vector<float> profile = kernels::PolarProfile(kernel, kProfileEntries);
    for (const bool sixteen : {false, true}) {
        for (const bool linear : {false, true}) {
            SCOPED_TRACE(std::string(sixteen ? "16 bits" : "8 bits") +
                         (linear ? ", linear" : ", gamma"));
            CSeparableResampler::Picture input;
            input.rgba8 = sixteen ? nullptr : picture.rgba8.data();
            input.rgba16 = sixteen ? picture.rgba16.data() : nullptr;
            input.width = picture.width;
            input.height = picture.height;
            input.linearLight = linear;
            CPolarMagnifier::Disc disc;
            for (int px = 0; px < kViewWidth; ++px) {
                disc.u.push_back(CReferenceRenderer::FragmentS(kViews[1].zoom, px, kViewWidth) *
                                     static_cast<float>(picture.width) -
                                 0.5f);
            }
            for (int py = 0; py < kViewHeight; ++py) {
                disc.v.push_back(CReferenceRenderer::FragmentT(kViews[1].zoom, py, kViewHeight) *
                                     static_cast<float>(picture.height) -
                                 0.5f);
            }
            disc.profile = &profile;
            disc.antiring = kernel.antiring;
            const auto largest = [](const std::vector<float>& a, const std::vector<float>& b) {
                EXPECT_EQ(a.size(), b.size());
                float most = a.size() == b.size() && !a.empty() ? 0.0f : 1.0f;
                for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
                    most = std::max(most, std::abs(a[i] - b[i]));
                }
                return most;
            };
            // Widened: rows of 25 taps, most of them inside the picture.
            disc.radius = kernel.support * 3.7;
            CPolarResampler vector;
            CPolarResampler vectorTable;
            vectorTable.SetPolynomial(false);
            CPolarResampler plain;
            plain.SetVectorised(false);
            const std::vector<float> expected = plain.Run(input, disc, 1);
            EXPECT_LT(largest(vectorTable.Run(input, disc, 2), expected), 2e-6f);
            // The polynomial's weights stray from the table's by up to 1e-5.
            EXPECT_LT(largest(vector.Run(input, disc, 2), expected), 2e-5f);
            disc.radius = kernel.support;
            CPolarMagnifier magnifier;
            magnifier.SetPolynomial(false);
            EXPECT_LT(largest(vector.Run(input, disc, 2), magnifier.Run(input, disc, 2)), 1e-4f);
        }
    }
}

// Plain polar views go to the CPU on software rasterisers only, and not when the environment
// asks for the GPU.
TEST(PolarPlaceTest, SoftwareRasterisersAreToldByTheirRendererString) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.software, CPolarProgram::IsSoftwareRenderer(c.renderer))
            << (c.renderer != nullptr ? c.renderer : "null");
    }
    for (const char* value : {"1", "yes"}) {
        setenv("TEXELSCOPE_POLAR_ON_GPU", value, 1);
        EXPECT_TRUE(CPolarProgram::ForcedOnGpu()) << value;
    }
    for (const char* value : {"0", ""}) {
        setenv("TEXELSCOPE_POLAR_ON_GPU", value, 1);
        EXPECT_FALSE(CPolarProgram::ForcedOnGpu()) << value;
    }
    unsetenv("TEXELSCOPE_POLAR_ON_GPU");
    EXPECT_FALSE(CPolarProgram::ForcedOnGpu());
}

// The jinc-based entries fit one polynomial closely; the cubics, pieces in d, keep their table.
TEST(ProfilePolynomialTest, SmoothProfilesFitAndCubicsDoNot) {
    for (const char* name : {"ewa_jinc", "ewa_lanczos", "ewa_lanczos4sharpest", "ewa_hann",
                             "ewa_ginseng", "ewa_robidoux", "ewa_robidouxsharp"}) {
        const kernels::KernelDescription kernel = kernels::DescribeFamilyKernel(Named(name));
        const std::vector<float> profile = kernels::PolarProfile(kernel, kProfileEntries);
        const std::vector<float> fit = kernels::FitProfile(profile, 1e-5);
        const bool cubic = std::string(name).starts_with("ewa_robidoux");
        EXPECT_EQ(cubic, fit.empty()) << name;
        if (fit.empty()) {
            continue;
        }
        // Against the exact weights, between the table's entries too.
        double worst = 0.0;
        for (int s = 0; s < 10000; ++s) {
            const double q = s / 10000.0;
            worst = std::max(worst, std::abs(kernels::EvaluateProfile(fit, static_cast<float>(q)) -
                                             kernel.weight(kernel.support * std::sqrt(q))));
        }
        EXPECT_LT(worst, 1e-5) << name;
    }
}

}  // namespace
