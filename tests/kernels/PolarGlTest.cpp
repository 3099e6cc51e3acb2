// Polar kernels on the GPU against the CPU reference in double precision, what a change of kernel
// costs the polar program, and anti-ringing of polar and separable kernels alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "CFrameComposer.h"
#include "CGLExtension.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CPolarProgram.h"
#include "CPolarReference.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "CWideKernelFilter.h"
#include "HeadlessGL.h"
#include "HeldOutPictures.h"
#include "ImageBuffer.h"
#include "KernelFamily.h"
#include "KernelTable.h"
#include "PictureTextureFormat.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

using kernels::KernelFamily;

namespace {

// The tests draw a picture through a CSeparableProgram into a headless frame, read the frame back
// and compare it with what a CPU reference renders from the same bytes, kernel and zoom window.
// Draw and Reference make the two images, and ExpectWithinOneLevel holds them to one level of
// difference in a channel. The GL setup and the program are built once and shared by the whole
// suite, so a setting made on the program lasts into later draws and later tests. The texture and
// the quads belong to one test, and Draw uploads a picture only when its address differs from that
// of the last one.
struct Picture {
    std::string name;
    BgrImage image;
};

// At gives red, green, blue as ints, and the bytes are stored blue first because the uploads pass
// GL_BGR. The clamp comes before the narrowing, which would otherwise wrap: 260 would become 4
// instead of 255.
Picture MakePicture(const HeldOutPicture& held) {
    Picture picture{held.name, BgrImage(held.width, held.height)};
    for (int y = 0; y < held.height; ++y) {
        for (int x = 0; x < held.width; ++x) {
            const std::array<int, 3>& rgb = held.At(x, y);
            std::uint8_t* p = picture.image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(std::clamp(rgb[2], 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(rgb[1], 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(rgb[0], 0, 255));
        }
    }
    return picture;
}

// Built once, on the first call, and kept to the end of the process, so each picture has one
// lasting address; Draw relies on that address to tell whether the texture already holds the
// picture. The order matters to the tests, which take entry 0 as the noise and entry 1 as the
// step.
const std::array<Picture, 3>& Pictures() {
    static const std::array<Picture, 3> pictures = {MakePicture(HeldOutPictures()[0]),
                                                    MakePicture(HeldOutPictures()[1]),
                                                    MakePicture(HeldOutPictures()[2])};
    return pictures;
}

// The name serves only for the labels of measurements and failure images; the zoom goes unchanged
// to both the GPU draw and the reference.
struct View {
    const char* name;
    ZoomWindow zoom;
};

// Close up inside, and over a corner, where the edge texels repeat.
const View kViews[] = {
    {"inside", {0.25f, 0.3f, 0.45f, 0.45f}},
    {"corner", {-0.05f, -0.05f, 0.4f, 0.4f}},
};
// MaxDifference leaves out the outermost pixels, so 70 x 52 of these 72 x 54 are compared.
constexpr int kViewWidth = 72;
constexpr int kViewHeight = 54;

// Google Test makes a new fixture object for each test, so the texture and the uploaded pointer
// start afresh while the static members carry over.
class PolarGlTest : public ::testing::Test {
protected:
    // Without a GL context this returns early and leaves the program null; SetUp then fails each
    // test before its body can use it.
    static void SetUpTestSuite() {
        setup = HeadlessGL::Setup();
        if (setup == nullptr) {
            return;
        }
        std::wstring missing;
        // The lambda needs no capture because setup is a static member. The entry points are
        // loaded before the program is built, since building calls GL.
        CGLExtension::GetInstance().LoadEntryPoints(
            [](const char* name) { return setup->ResolveEntryPoint(name); }, missing);
        program = std::make_unique<CSeparableProgram>();
        program->Build([](const char* name) { return setup->ResolveEntryPoint(name); });
        // These test the GPU's polar program; a software rasteriser's plain views would otherwise
        // be drawn on the CPU (PolarCpuGlTest compares the two).
        program->SetPlainPolarOnGpu(true);
    }
    // The context is made current first, so that the program is destroyed while GL calls can still
    // reach it and not during static destruction at exit.
    static void TearDownTestSuite() {
        if (setup != nullptr) {
            setup->MakeCurrent();
        }
        program.reset();
    }

    void SetUp() override {
        // A fatal failure here makes Google Test skip the test's body, so the tests may use setup
        // and program without checking them.
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        fullQuad.SetFullQuad();
    }
    void TearDown() override { texture.DeleteTexture(); }

    // Draws one frame of the picture with the given kernel and returns its pixels. Kernel and
    // passes are both set on every call because the program is shared: a Direct draw would
    // otherwise decide how the next Automatic one runs.
    BgrImage Draw(const Picture& picture, const ZoomWindow& zoom, const KernelFamily& kernel,
                  CSeparableProgram::Passes passes = CSeparableProgram::Passes::Automatic) {
        // The comparison is by address, not by content. A test that wants another texture format
        // creates the texture itself and sets uploaded to the same picture, and this branch then
        // leaves that texture in place.
        if (uploaded != &picture) {
            EXPECT_TRUE(texture.CreateTexture(picture.image.width, picture.image.height,
                                              picture.image.bytes.data(), GL_BGR, GL_RGB8));
            uploaded = &picture;
        }
        program->SetKernel(kernels::DescribeFamilyKernel(kernel));
        program->SetPasses(passes);
        // Linking follows SetKernel and SetPasses, so that it sees the settings this draw is meant
        // to use.
        EXPECT_TRUE(program->LinkProgram()) << program->FailureText().toStdString();
        zoomQuad.SetZoomQuad(zoom);
        CRenderView view;
        view.SetViewport(0, 0, kViewWidth, kViewHeight);
        view.SetImage(&texture, picture.image.width, picture.image.height, GL_NEAREST);
        view.SetShader(program.get(), false);
        view.SetQuad(&zoomQuad);
        // The frame is bound before drawing, so that the view lands where ReadFrame looks for it.
        setup->BindFrame();
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, zoom);
        glFinish();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        return ReadFrame(0, 0, kViewWidth, kViewHeight);
    }

    // Renders the same view on the CPU, choosing the polar or the separable reference by the
    // kernel itself, so that one helper serves entries of both kinds, and separable entries
    // switched to polar too.
    static BgrImage Reference(const Picture& picture, const ZoomWindow& zoom,
                              const KernelFamily& kernel) {
        const CReferenceRenderer source(picture.image.width, picture.image.height,
                                        picture.image.bytes.data());
        BgrImage expected(kViewWidth, kViewHeight);
        const kernels::KernelDescription description = kernels::DescribeFamilyKernel(kernel);
        expected.bytes =
            kernel.Polar()
                ? CPolarReference(source, description).RenderBgr(zoom, kViewWidth, kViewHeight)
                : CSeparableReference(source, description, false)
                      .RenderBgr(zoom, kViewWidth, kViewHeight);
        return expected;
    }

    // The largest difference of any channel of any pixel but the frame line.
    static int MaxDifference(const BgrImage& actual, const BgrImage& expected) {
        int most = 0;
        // The loops run from 1 to size - 2 to leave out the frame line. The sizes come from
        // actual, so expected must be at least as large.
        for (int y = 1; y + 1 < actual.height; ++y) {
            for (int x = 1; x + 1 < actual.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The bytes are promoted to int before the subtraction, so 3 - 5 is -2 and
                    // counts as 2 rather than wrapping to 254.
                    most =
                        std::max(most, std::abs(actual.Pixel(x, y)[c] - expected.Pixel(x, y)[c]));
                }
            }
        }
        return most;
    }

    // The difference is printed on success as well, which shows how near a case is to the limit.
    // The images are written only on failure, since Google Test evaluates the streamed operands
    // only then; the label should therefore be different for each case.
    void ExpectWithinOneLevel(
        const Picture& picture, const View& view, const KernelFamily& kernel,
        const std::string& label,
        CSeparableProgram::Passes passes = CSeparableProgram::Passes::Automatic) {
        const BgrImage actual = Draw(picture, view.zoom, kernel, passes);
        const BgrImage expected = Reference(picture, view.zoom, kernel);
        const int most = MaxDifference(actual, expected);
        std::cout << "[ measured ] " << label << ": max difference " << most << " levels\n";
        EXPECT_LE(most, 1) << label << "; images in "
                           << WriteFailureImages(label, actual, expected);
    }

    // Obtained from HeadlessGL and not deleted here; null when no context could be made.
    static CGLSetup* setup;
    static std::unique_ptr<CSeparableProgram> program;
    CGLTexture texture;
    // Only compared, never read through. It must be set whenever a test fills the texture without
    // Draw, or the next Draw would replace that texture.
    const Picture* uploaded = nullptr;
    QuadTable fullQuad;
    QuadTable zoomQuad;
};

CGLSetup* PolarGlTest::setup = nullptr;
std::unique_ptr<CSeparableProgram> PolarGlTest::program;

// ASSERT cannot be used in a function that returns a value, so an unknown name is recorded as a
// failure and a default kernel is returned to let the test run on.
KernelFamily Named(const char* name) {
    const auto parse = kernels::ParseKernelName(name);
    EXPECT_TRUE(parse.kernel) << name << ": " << parse.error;
    return parse.kernel.value_or(KernelFamily{});
}

// Eight entries, three pictures and two views make 48 comparisons.
TEST_F(PolarGlTest, EveryPolarEntryMatchesTheReferenceOnThreePictures) {
    int entries = 0;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        if (!entry.IsPolar()) {
            continue;
        }
        ++entries;
        const KernelFamily kernel = Named(entry.name);
        ASSERT_TRUE(kernel.Polar()) << entry.name;
        for (const Picture& picture : Pictures()) {
            for (const View& view : kViews) {
                ExpectWithinOneLevel(
                    picture, view, kernel,
                    std::string("polar-") + entry.name + "-" + picture.name + "-" + view.name);
            }
        }
    }
    // Without this count the test would also pass if the table offered no polar entry and the loop
    // compared nothing.
    EXPECT_EQ(8, entries);
}

// The window's and the command line's pictures are sRGB textures whose decoding is skipped for
// views in gamma: the polar program must weigh their stored values, which a texelFetch of such a
// texture does not hand over (it decodes sRGB whatever the texture's setting).
TEST_F(PolarGlTest, AnSrgbTextureWhoseDecodingIsSkippedIsWeighedAsStored) {
    if (!PictureTextureFormat::HasDecodeControl()) {
        GTEST_SKIP() << "no sRGB decode control";
    }
    const Picture& noise = Pictures()[0];
    ASSERT_TRUE(texture.CreateTexture(noise.image.width, noise.image.height,
                                      noise.image.bytes.data(), GL_BGR, GL_SRGB8));
    // Marks the sRGB texture as this picture's, so that Draw does not upload it again as GL_RGB8
    // and test the wrong format.
    uploaded = &noise;
    // The reference is given the plain bytes, so weighing decoded values would show up as a
    // difference of many levels.
    for (const char* name : {"ewa_jinc", "ewa_lanczos4sharpest"}) {
        ExpectWithinOneLevel(noise, kViews[1], Named(name),
                             std::string("polar-srgb-") + name + "-noise-corner");
    }
}

// Separable entries drawn polar, blurred and tapered, and three anti-ringing strengths.
TEST_F(PolarGlTest, ParametersAndStrengthsMatchTheReference) {
    // The last case turns off the strength that its entry brings along, while the two before it
    // add one to an entry that has none.
    const struct {
        const char* label;
        KernelFamily kernel;
    } cases[] = {
        {"lanczos3-polar", Named("lanczos3").WithPolar(true)},
        {"gaussian-polar", Named("gaussian").WithPolar(true)},
        {"ewa_lanczos-blur-1.3-taper-0.4", Named("ewa_lanczos").WithBlur(1.3).WithTaper(0.4)},
        {"ewa_lanczos-antiring-0.5", Named("ewa_lanczos").WithAntiring(0.5)},
        {"ewa_lanczos-antiring-1", Named("ewa_lanczos").WithAntiring(1.0)},
        {"ewa_lanczos4sharpest-antiring-0", Named("ewa_lanczos4sharpest").WithAntiring(0.0)},
    };
    for (const auto& c : cases) {
        for (const Picture& picture : Pictures()) {
            ExpectWithinOneLevel(picture, kViews[0], c.kernel,
                                 std::string(c.label) + "-" + picture.name);
        }
    }
}

TEST_F(PolarGlTest, AChangeOfKernelUploadsAProfileAndBuildsNoProgram) {
    const Picture& picture = Pictures()[2];
    // The first draw comes before Polar() is asked for and before the counters are read, so that
    // the cost of setting up is not counted against the changes of kernel.
    Draw(picture, kViews[0].zoom, Named("ewa_lanczos"));
    const CPolarProgram* polar = program->Polar();
    ASSERT_NE(nullptr, polar);
    const int programs = polar->ProgramCount();
    const int uploads = polar->ProfileUploads();
    // Each of the five differs from the one drawn before it, so the upload count must grow by
    // exactly five. A change of blur, taper or strength alone counts as well as a change of entry.
    const KernelFamily changes[] = {
        Named("ewa_lanczos").WithBlur(1.2),     Named("ewa_lanczos").WithTaper(0.5),
        Named("ewa_lanczos").WithAntiring(0.3), Named("lanczos:5").WithPolar(true),
        Named("ewa_lanczos4sharpest"),
    };
    for (const KernelFamily& kernel : changes) {
        Draw(picture, kViews[0].zoom, kernel);
    }
    EXPECT_EQ(programs, polar->ProgramCount());
    EXPECT_EQ(uploads + static_cast<int>(std::size(changes)), polar->ProfileUploads());
    // The same kernel again uploads nothing.
    Draw(picture, kViews[0].zoom, changes[4]);
    // changes[4] was the last kernel drawn in the loop, so the program still holds its profile and
    // the count stays at five above the start.
    EXPECT_EQ(uploads + static_cast<int>(std::size(changes)), polar->ProfileUploads());
}

// A view that shrinks the picture widens the disc by the texels a pixel spans: on the CPU from
// the picture's copy, and on the GPU where the CPU may not read it, both the reference's.
TEST_F(PolarGlTest, TheWidenedDiscIsTheReferenceOnTheCpuAndOnTheGpu) {
    // The seed is fixed so that runs repeat. The standard leaves the distribution's algorithm
    // open, so another library may give another red channel, but both sides of the comparison use
    // the same picture.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(0, 255);
    const Picture picture = MakePicture(FilledPicture("large", 96, 72, [&](int x, int y) {
        return std::array<int, 3>{level(random), (x * 5 + y * 3) % 256, (x * y) % 256};
    }));
    ASSERT_TRUE(texture.CreateTexture(picture.image.width, picture.image.height,
                                      picture.image.bytes.data(), GL_BGR, GL_RGB8));
    uploaded = &picture;
    const ZoomWindow zoom{0.0f, 0.0f, 1.0f, 1.0f};
    // 96 / 24 and 72 / 18 are both 4, so each pixel spans four texels along either axis, which is
    // the factor expected of the reference below.
    const int width = 24;
    const int height = 18;
    for (const char* name : {"ewa_lanczos", "ewa_lanczos4sharpest"}) {
        const kernels::KernelDescription kernel = kernels::DescribeFamilyKernel(Named(name));
        const CReferenceRenderer source(picture.image.width, picture.image.height,
                                        picture.image.bytes.data());
        const CPolarReference reference(source, kernel, true);
        EXPECT_DOUBLE_EQ(4.0, reference.FactorFor(zoom, width, height));
        BgrImage expected(width, height);
        expected.bytes = reference.RenderBgr(zoom, width, height);
        for (const bool cpu : {true, false}) {
            program->SetCpuPasses(cpu);
            zoomQuad.SetZoomQuad(zoom);
            CRenderView view;
            view.SetViewport(0, 0, width, height);
            view.SetImage(&texture, picture.image.width, picture.image.height, GL_NEAREST);
            view.SetQuad(&zoomQuad);
            program->SetKernel(kernel);
            view.SetShader(program.get(), false);
            view.SetPrefilter(new CWideKernelFilter(program.get(), kernel));
            setup->BindFrame();
            CFrameComposer::DrawFrame({&view}, texture, fullQuad, zoom);
            glFinish();
            EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
            // Confirms the route taken; if both rounds ran on the same side, the comparison would
            // still pass and leave the other untested.
            EXPECT_EQ(cpu, program->LastDrawWasOnCpu()) << name;
            view.SetShader(nullptr, false);
            const BgrImage actual = ReadFrame(0, 0, width, height);
            const std::string label = std::string("widened-") + name + (cpu ? "-cpu" : "-gpu");
            const int most = MaxDifference(actual, expected);
            std::cout << "[ measured ] " << label << ": max difference " << most << " levels\n";
            EXPECT_LE(most, 1) << label << "; images in "
                               << WriteFailureImages(label, actual, expected);
        }
        // The last round leaves the CPU passes off, and the program is shared, so they are
        // switched on again for the tests that follow.
        program->SetCpuPasses(true);
    }
}

// Separable kernels anti-ring in each pass, in two passes and in one, unrolled (up to 16 taps an
// axis) and not.
TEST_F(PolarGlTest, SeparableAntiringingMatchesTheReference) {
    // lanczos3 spans 6 texels an axis, and lanczos:8 at blur 1.5 spans 2 x 8 x 1.5 = 24, so the
    // cases lie on both sides of the limit of 16.
    const struct {
        const char* label;
        KernelFamily kernel;
    } cases[] = {
        {"lanczos3-antiring-0.5", Named("lanczos3").WithAntiring(0.5)},
        {"lanczos3-antiring-1", Named("lanczos3").WithAntiring(1.0)},
        {"lanczos8-blur-1.5-antiring-0.7", Named("lanczos:8").WithBlur(1.5).WithAntiring(0.7)},
    };
    for (const auto& c : cases) {
        for (const auto passes :
             {CSeparableProgram::Passes::Automatic, CSeparableProgram::Passes::Direct}) {
            for (const Picture& picture : Pictures()) {
                ExpectWithinOneLevel(
                    picture, kViews[1], c.kernel,
                    std::string(c.label) + "-" + picture.name +
                        (passes == CSeparableProgram::Passes::Direct ? "-direct" : "-two-pass"),
                    passes);
            }
        }
    }
}

// At full strength lanczos3 never leaves the range of the 2 x 2 texels around a sample (within
// a level of rounding), where without it it rings on both sides of the step.
TEST_F(PolarGlTest, Lanczos3AtFullStrengthStaysWithinTheNearestTexels) {
    const Picture& step = Pictures()[1];
    const ZoomWindow zoom = kViews[0].zoom;
    // Gives the largest number of levels by which a channel leaves the range of its four nearest
    // texels, or 0 if none does.
    const auto beyond = [&](const BgrImage& view) {
        int most = 0;
        for (int py = 1; py + 1 < kViewHeight; ++py) {
            const float t = CReferenceRenderer::FragmentT(zoom, py, kViewHeight);
            // Texel centres lie at half units, so taking off 0.5 before the floor finds the lower
            // of the two neighbours. At t * height = 10.3 this gives floor(9.8) = 9, and the
            // centres 9.5 and 10.5 enclose the sample.
            const int j = static_cast<int>(std::floor(t * step.image.height - 0.5f));
            for (int px = 1; px + 1 < kViewWidth; ++px) {
                const float s = CReferenceRenderer::FragmentS(zoom, px, kViewWidth);
                const int i = static_cast<int>(std::floor(s * step.image.width - 0.5f));
                for (int c = 0; c < 3; ++c) {
                    int lo = 255;
                    int hi = 0;
                    for (int dj = 0; dj < 2; ++dj) {
                        for (int di = 0; di < 2; ++di) {
                            // Indices past the picture fall back to the edge texel, as the edge
                            // repeats.
                            const int v =
                                step.image.Pixel(std::clamp(i + di, 0, step.image.width - 1),
                                                 std::clamp(j + dj, 0, step.image.height - 1))[c];
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                    }
                    const int v = view.Pixel(px, py)[c];
                    // Both differences are negative or 0 inside the range and leave most alone.
                    // With lo 20, hi 230 and v 236 they are -216 and 6, so the overshoot is 6.
                    most = std::max({most, lo - v, v - hi});
                }
            }
        }
        return most;
    };
    // The plain kernel has to ring visibly on this picture, or the two limits below would prove
    // nothing about anti-ringing.
    EXPECT_GT(beyond(Draw(step, zoom, Named("lanczos3"))), 5);
    EXPECT_LE(beyond(Draw(step, zoom, Named("lanczos3").WithAntiring(1.0))), 1);
    EXPECT_LE(beyond(Draw(step, zoom, Named("lanczos3").WithAntiring(1.0),
                          CSeparableProgram::Passes::Direct)),
              1);
}

// A strength of 0 is the plain view byte for byte, after a draw at full strength too: nothing of
// one draw's strength stays with the program.
TEST_F(PolarGlTest, NoStrengthIsThePlainViewByteForByte) {
    // The order counts: the plain draw comes first, then one at full strength whose pixels are
    // thrown away, then strength 0, which would differ if the program had kept anything of the
    // draw between.
    for (const char* name : {"lanczos3", "ewa_lanczos"}) {
        for (const Picture& picture : Pictures()) {
            const BgrImage plain = Draw(picture, kViews[0].zoom, Named(name));
            Draw(picture, kViews[0].zoom, Named(name).WithAntiring(1.0));
            const BgrImage none = Draw(picture, kViews[0].zoom, Named(name).WithAntiring(0.0));
            EXPECT_EQ(plain.bytes, none.bytes) << name << " " << picture.name;
        }
    }
    // The entry whose own strength is 0.8, at 0, is the unclamped kernel.
    const Picture& step = Pictures()[1];
    const KernelFamily sharpest = Named("ewa_lanczos4sharpest");
    // An explicit 0 must override the entry's own strength and not be taken for "not set", which
    // would give the same bytes twice.
    EXPECT_NE(Draw(step, kViews[0].zoom, sharpest).bytes,
              Draw(step, kViews[0].zoom, sharpest.WithAntiring(0.0)).bytes);
}

}  // namespace
