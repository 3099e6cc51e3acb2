// The one separable program against the CPU reference, for every kernel of one list: the family's
// named kernels and kernels of supports the family does not have (1, 2.5, 4.5 and 8), plain (a
// magnified view, in two passes and in the direct pass) and widened (a view that shrinks the
// picture, on the GPU's passes and on the CPU's). The family's come from the kernel table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "CFrameComposer.h"
#include "CGLExtension.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "CWideKernelFilter.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

using kernels::KernelDescription;
using Passes = CSeparableProgram::Passes;

namespace {

// A sinc windowed by a sinc, of any real support: negative lobes, and taps that do not end at
// a whole texel.
KernelDescription WindowedSinc(double support) {
    const auto sinc = [](double x) {
        return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    const std::string name = "windowed sinc " + std::to_string(support);
    return {name,
            support,
            [sinc, support](double x) {
                return std::fabs(x) < support ? sinc(x) * sinc(x / support) : 0.0;
            },
            {},
            name};
}

// Every kernel the program is tested with, from this one place: every kernel of the family the
// table offers, some blurred and tapered (to the widest reach, 16), and kernels of other supports.
// The polar entries are drawn otherwise (PolarGlTest).
std::vector<KernelDescription> KernelsUnderTest() {
    std::vector<KernelDescription> list;
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        if (!preset.kernel.Polar()) {
            list.push_back(kernels::DescribeFamilyKernel(preset.kernel));
        }
    }
    for (const auto& [name, blur, taper] :
         {std::tuple{"lanczos3", 1.6, 0.5}, std::tuple{"mks2021", 0.7, 0.0},
          std::tuple{"kaiser:8", 2.0, 1.0}}) {
        const kernels::KernelParse parse = kernels::ParseKernelName(name);
        EXPECT_TRUE(parse.kernel.has_value()) << name;
        if (parse.kernel) {
            list.push_back(
                kernels::DescribeFamilyKernel(parse.kernel->WithBlur(blur).WithTaper(taper)));
        }
    }
    // Up to 8, and 32 for the widest kernel blurred by 4: 64 taps an axis unwidened.
    for (const double support : {1.0, 2.5, 4.5, 8.0, 32.0}) {
        list.push_back(WindowedSinc(support));
    }
    return list;
}

BgrImage RandomPicture(int width, int height) {
    BgrImage image(width, height);
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> level(0, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                image.Pixel(x, y)[c] = static_cast<std::uint8_t>(level(random));
            }
        }
    }
    return image;
}

// The largest difference in levels over every pixel but the view's frame line.
int MaxDifference(const BgrImage& actual, const BgrImage& expected) {
    int largest = 0;
    for (int y = 1; y + 1 < actual.height; ++y) {
        for (int x = 1; x + 1 < actual.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                largest =
                    std::max(largest, std::abs(actual.Pixel(x, y)[c] - expected.Pixel(x, y)[c]));
            }
        }
    }
    return largest;
}

class SeparableGlTest : public ::testing::Test {
protected:
    // The view's size; the widened views are smaller, their reference costs taps squared.
    int viewWidth = 200;
    int viewHeight = 150;

    static void SetUpTestSuite() {
        setup = HeadlessGL::Setup();
        if (setup == nullptr) {
            return;
        }
        std::wstring missing;
        CGLExtension::GetInstance().LoadEntryPoints(
            [](const char* name) { return setup->ResolveEntryPoint(name); }, missing);
        program = std::make_unique<CSeparableProgram>();
        program->Build([](const char* name) { return setup->ResolveEntryPoint(name); });
    }
    static void TearDownTestSuite() {
        if (setup != nullptr) {
            setup->MakeCurrent();
        }
        program.reset();
    }

    void SetUp() override {
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        ASSERT_TRUE(program->IsUsable()) << program->FailureText().toStdString();
        ASSERT_TRUE(program->TwoPassAvailable());
        fullQuad.SetFullQuad();
    }
    void TearDown() override {
        texture.DeleteTexture();
        program->SetPasses(Passes::Automatic);
        program->SetCpuPasses(true);
    }

    void Upload(const BgrImage& image) {
        ASSERT_TRUE(
            texture.CreateTexture(image.width, image.height, image.bytes.data(), GL_BGR, GL_RGB8));
    }

    // One frame of a viewWidth x viewHeight view of `zoom`: the kernel as the view's own
    // program, or as its prefilter when `widened`.
    BgrImage Draw(const BgrImage& image, const ZoomWindow& zoom, const KernelDescription& kernel,
                  bool widened) {
        zoomQuad.SetZoomQuad(zoom);
        CRenderView view;
        view.SetViewport(0, 0, viewWidth, viewHeight);
        view.SetImage(&texture, image.width, image.height, GL_NEAREST);
        view.SetQuad(&zoomQuad);
        // A prefiltered view has a program of its own, which draws it where it does not shrink
        // the picture.
        program->SetKernel(kernel);
        view.SetShader(program.get(), false);
        if (widened) {
            view.SetPrefilter(new CWideKernelFilter(program.get(), kernel));
        }
        setup->BindFrame();
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, zoom);
        glFinish();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        view.SetShader(nullptr, false);
        return ReadFrame(0, 0, viewWidth, viewHeight);
    }

    BgrImage Reference(const BgrImage& image, const ZoomWindow& zoom,
                       const KernelDescription& kernel) {
        const CReferenceRenderer source(image.width, image.height, image.bytes.data());
        BgrImage expected(viewWidth, viewHeight);
        expected.bytes = CSeparableReference(source, kernel).RenderBgr(zoom, viewWidth, viewHeight);
        return expected;
    }

    static inline CGLSetup* setup = nullptr;
    static inline std::unique_ptr<CSeparableProgram> program;
    CGLTexture texture;
    QuadTable fullQuad;
    QuadTable zoomQuad;
};

TEST_F(SeparableGlTest, EveryKernelPlainIsTheReferenceInTwoPassesAndDirectly) {
    const BgrImage image = RandomPicture(41, 31);
    Upload(image);
    // 20 texels across, so every kernel's taps reach past the picture's left and lower edges.
    const ZoomWindow zoom{-0.05f, -0.04f, 20.0f / 41.0f, 15.0f * 31.0f / (31.0f * 31.0f)};
    for (const KernelDescription& kernel : KernelsUnderTest()) {
        const BgrImage expected = Reference(image, zoom, kernel);
        for (const Passes passes : {Passes::Automatic, Passes::Direct}) {
            program->SetPasses(passes);
            const BgrImage actual = Draw(image, zoom, kernel, false);
            const bool twoPass = passes == Passes::Automatic;
            EXPECT_EQ(twoPass, program->LastDrawWasTwoPass()) << kernel.caption;
            const int difference = MaxDifference(actual, expected);
            std::cout << "[ measured ] " << kernel.caption << (twoPass ? " two passes" : " direct")
                      << ": max difference " << difference << " levels\n";
            EXPECT_LE(difference, 1) << kernel.caption << (twoPass ? " two passes" : " direct");
        }
    }
}

TEST_F(SeparableGlTest, EveryKernelWidenedIsTheReferenceOnTheGpuAndOnTheCpu) {
    const BgrImage image = RandomPicture(350, 260);
    Upload(image);
    viewWidth = 100;
    viewHeight = 75;
    // The whole picture and a little more in the view: 3.5 texels to a pixel along the rows,
    // about 3.8 along the columns.
    const ZoomWindow zoom{-0.02f, -0.05f, 1.0f, 1.1f};
    for (const KernelDescription& kernel : KernelsUnderTest()) {
        const BgrImage expected = Reference(image, zoom, kernel);
        for (const bool cpu : {false, true}) {
            program->SetCpuPasses(cpu);
            const BgrImage actual = Draw(image, zoom, kernel, true);
            EXPECT_TRUE(program->LastDrawWasTwoPass()) << kernel.caption;
            EXPECT_EQ(cpu, program->LastDrawWasOnCpu()) << kernel.caption;
            const int difference = MaxDifference(actual, expected);
            std::cout << "[ measured ] " << kernel.caption << " widened" << (cpu ? " cpu" : " gpu")
                      << ": max difference " << difference << " levels\n";
            EXPECT_LE(difference, 1) << kernel.caption << (cpu ? " cpu" : " gpu");
        }
    }
}

}  // namespace
