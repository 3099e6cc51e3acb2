// The kernel family's GPU program against the CPU reference, directly and in two passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CFrameBuffer.h"
#include "CFrameComposer.h"
#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CImageIO.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "KernelFamily.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

using kernels::KernelFamily;
using Passes = CSeparableProgram::Passes;

namespace {

// The name ends up in the labels of measurements and failure images, so it should be usable in a
// file name.
struct Picture {
    std::string name;
    BgrImage image;
};

// Calls fill(x, y) row by row from y = 0 and expects {red, green, blue}, each from 0 to 255. The
// order of calls matters to a fill that draws from a random generator.
template <typename Fill>
Picture MakePicture(const std::string& name, int width, int height, Fill fill) {
    Picture picture{name, BgrImage(width, height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> rgb = fill(x, y);
            std::uint8_t* p = picture.image.Pixel(x, y);
            // Stored as blue, green, red, the order that Upload announces as GL_BGR: {255, 0, 10}
            // becomes the bytes 10, 0, 255.
            p[0] = static_cast<std::uint8_t>(rgb[2]);
            p[1] = static_cast<std::uint8_t>(rgb[1]);
            p[2] = static_cast<std::uint8_t>(rgb[0]);
        }
    }
    return picture;
}

const Picture& RandomPicture() {
    // Made once and kept until the program ends. The constant address matters, because Upload
    // recognises a picture by its address.
    static const Picture picture = [] {
        // A fixed seed, so that a failure can be repeated with the same pixels.
        std::mt19937 random(20261221);
        std::uniform_int_distribution<int> level(0, 255);
        return MakePicture("random", 37, 29, [&](int, int) {
            return std::array<int, 3>{level(random), level(random), level(random)};
        });
    }();
    return picture;
}

// Black and white stripes and a white border column: every kernel with negative lobes overshoots
// past 0 and 1 along the rows, which a clamped intermediate would cut off.
const Picture& HardStripes() {
    static const Picture picture = MakePicture("stripes", 20, 15, [](int x, int y) {
        // At (0, 0) the sum is 0, even, so v is 255; at (4, 0) it is 1, so v is 0. Column 19 is
        // the last one and is white in red and blue. Green is the inverse, so it undershoots where
        // the others overshoot.
        const int v = ((x / 3) + (y / 4)) % 2 == 0 || x == 19 ? 255 : 0;
        return std::array<int, 3>{v, 255 - v, v};
    });
    return picture;
}

// The built-in test chart.
const Picture& TestChart() {
    static const Picture picture = [] {
        Picture result;
        result.name = "chart";
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::unique_ptr<std::uint8_t[]> pixels;
        // If the resource cannot be loaded the picture keeps its default image, and the width
        // check in Upload is what reports it.
        if (CImageIO().LoadBmpResource(129, width, height, pixels, false) && pixels) {
            result.image = BgrImage(width, height);
            std::copy(pixels.get(), pixels.get() + RowSize(width) * height,
                      result.image.bytes.begin());
        }
        return result;
    }();
    return picture;
}

// Counts colour values, not pixels: each pixel adds three to compared.
struct Comparison {
    int maxDifference = 0;
    long compared = 0;
    long overTolerance = 0;
};

// Compares all pixels but the tile's frame line.
Comparison Compare(const BgrImage& actual, const BgrImage& expected, int tolerance) {
    // Leaves out the outermost line on all four sides: a 400 x 300 tile gives 398 * 298 * 3 =
    // 355,812 comparisons. The sizes are taken from actual, so expected must be at least as large.
    Comparison result;
    for (int y = 1; y + 1 < actual.height; ++y) {
        for (int x = 1; x + 1 < actual.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(actual.Pixel(x, y)[c] - expected.Pixel(x, y)[c]);
                result.maxDifference = std::max(result.maxDifference, d);
                // The comparison adds 1 or 0; a difference equal to the tolerance still passes.
                result.overTolerance += d > tolerance;
                ++result.compared;
            }
        }
    }
    return result;
}

// A view of viewW x viewH pixels placed at (viewX, viewY) of the frame.
struct Tile {
    // The defaults describe a view of 800 x 600 in the frame's corner, which the chart test uses
    // as it is.
    int x = 0;
    int y = 0;
    int width = 800;
    int height = 600;
};

// Draws kernels on the GPU and renders the same view on the CPU for comparison. The GL context and
// the program are shared by a whole suite, since building them for each test would be wasteful;
// the texture and the quads belong to a single test. Draw relies on the context from
// SetUpTestSuite and on the full quad from SetUp.
class FamilyGlTest : public ::testing::Test {
protected:
    // The order is fixed: a context first, then the entry points looked up in it, then the program
    // that calls them. Without a context it returns early and program stays null, which SetUp
    // reports. It runs again for the suite of a derived fixture.
    static void SetUpTestSuite() {
        setup = HeadlessGL::Setup();
        if (setup == nullptr) {
            return;
        }
        std::wstring missing;
        CGLExtension::GetInstance().LoadEntryPoints(
            [](const char* name) { return setup->ResolveEntryPoint(name); }, missing);
        // One program for every kernel: a kernel change is a change of uniforms.
        program = std::make_unique<CSeparableProgram>();
        // The result is not looked at here; SetUp asks IsUsable and shows the failure text.
        program->Build([](const char* name) { return setup->ResolveEntryPoint(name); });
    }
    static void TearDownTestSuite() {
        if (setup != nullptr) {
            // GL calls act on the current context, so it is made current before the program is
            // destroyed.
            setup->MakeCurrent();
        }
        program.reset();
    }

    void SetUp() override {
        // Must stay ahead of the program check: without a context program is null, and the next
        // line would dereference it.
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        ASSERT_TRUE(program->IsUsable()) << program->FailureText().toStdString();
        fullQuad.SetFullQuad();
    }
    void TearDown() override { texture.DeleteTexture(); }

    // Uploads only when the picture differs from the last one, judged by address, so several views
    // of one picture share one upload. A picture must therefore outlive the draws that use it.
    void Upload(const Picture& picture) {
        ASSERT_GT(picture.image.width, 0) << picture.name;
        if (uploaded != &picture) {
            ASSERT_TRUE(texture.CreateTexture(picture.image.width, picture.image.height,
                                              picture.image.bytes.data(), GL_BGR, GL_RGB8));
            // Set only after the texture was made, so a failed upload is tried again next time.
            uploaded = &picture;
        }
    }

    // Draws one frame with the tile through `shader` and reads the tile back.
    BgrImage Draw(const Picture& picture, const ZoomWindow& zoom, IFragmentProgram* shader,
                  const Tile& tile) {
        Upload(picture);
        zoomQuad.SetZoomQuad(zoom);
        CRenderView view;
        view.SetViewport(tile.x, tile.y, tile.width, tile.height);
        // GL_NEAREST hands the shader unblended texels, so the filtering in the result is the
        // shader's own.
        view.SetImage(&texture, picture.image.width, picture.image.height, GL_NEAREST);
        view.SetShader(shader, false);
        view.SetQuad(&zoomQuad);
        // Bound before drawing so that the output goes to the frame ReadFrame takes the tile from.
        setup->BindFrame();
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, zoom);
        glFinish();
        // Expected, not asserted: the function still has to return an image for the caller to
        // compare.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        return ReadFrame(tile.x, tile.y, tile.width, tile.height);
    }

    // Kernel and passes stay set on the shared program, so both are set before each draw and
    // nothing carries over from an earlier one. Right after it, LastDrawWasTwoPass speaks of this
    // draw.
    BgrImage DrawKernel(const Picture& picture, const ZoomWindow& zoom, const KernelFamily& kernel,
                        Passes passes, const Tile& tile = {}) {
        program->SetKernel(kernels::DescribeFamilyKernel(kernel));
        program->SetPasses(passes);
        return Draw(picture, zoom, program.get(), tile);
    }

    BgrImage Reference(const Picture& picture, const ZoomWindow& zoom, const KernelFamily& kernel,
                       const Tile& tile) {
        // Reads the same bytes that Upload sends to the GPU. Only the tile's size is used, not its
        // position, since where a view lies in the frame must not change its pixels.
        const CReferenceRenderer source(picture.image.width, picture.image.height,
                                        picture.image.bytes.data());
        BgrImage expected(tile.width, tile.height);
        expected.bytes = CSeparableReference(source, kernels::DescribeFamilyKernel(kernel), false)
                             .RenderBgr(zoom, tile.width, tile.height);
        return expected;
    }

    // Passes when no colour value differs by more than tolerance levels. The measured maximum is
    // printed either way, so drift shows up before it becomes a failure.
    void ExpectWithin(const BgrImage& actual, const BgrImage& expected, int tolerance,
                      const std::string& label) {
        const Comparison c = Compare(actual, expected, tolerance);
        std::cout << "[ measured ] " << label << ": max difference " << c.maxDifference
                  << " levels\n";
        // gtest evaluates the streamed message only on failure, so the images are written only
        // then.
        EXPECT_EQ(0, c.overTolerance)
            << label << ": max difference " << c.maxDifference << "; images in "
            << WriteFailureImages(label, actual, expected);
        // Makes sure the comparison was not empty. For 400 x 300 it asks for more than 355,811,
        // which means all 355,812; for a 0 x 0 image it asks for more than 11 while 0 were
        // compared, so that fails.
        EXPECT_GT(c.compared, 3L * (actual.width - 2) * (actual.height - 2) - 1);
    }

    static CGLSetup* setup;
    static std::unique_ptr<CSeparableProgram> program;
    CGLTexture texture;
    // The picture now in texture, or null before the first upload.
    const Picture* uploaded = nullptr;
    QuadTable fullQuad;
    QuadTable zoomQuad;
};

CGLSetup* FamilyGlTest::setup = nullptr;
std::unique_ptr<CSeparableProgram> FamilyGlTest::program;

const char* const kKernelNames[] = {"mitchell",  "hermite",     "robidoux",   "robidoux-sharp",
                                    "cubic:1:0", "cubic:0:0.5", "cubic:-1:2", "cubic:2:-1",
                                    "lanczos2",  "lanczos3",    "lanczos4",   "spline16",
                                    "spline36"};

// A name that does not parse gives a default-made KernelFamily and no failure.
KernelFamily Named(const char* name) {
    return kernels::ParseKernelName(name).kernel.value_or(KernelFamily{});
}

// Inside the picture, at each of its four edges, past all of them, close up and far.
struct View {
    const char* name;
    ZoomWindow zoom;
    Tile tile;
};

// The zoom is x, y, width and height as fractions of the picture, with y counted from the bottom.
// "left" starts at -0.02 with a width of 0.12, so about 67 of the 400 columns lie outside; "right"
// ends at 0.9 + 0.12 = 1.02.
const View kViews[] = {
    {"inside", {0.3f, 0.35f, 0.25f, 0.25f}, {0, 0, 400, 300}},
    {"left", {-0.02f, 0.4f, 0.12f, 0.12f}, {0, 0, 400, 300}},
    {"right", {0.9f, 0.3f, 0.12f, 0.12f}, {0, 0, 400, 300}},
    {"bottom", {0.45f, -0.02f, 0.12f, 0.12f}, {0, 0, 400, 300}},
    {"top", {0.2f, 0.9f, 0.12f, 0.12f}, {0, 0, 400, 300}},
    {"past-all-edges", {-0.1f, -0.1f, 1.2f, 1.2f}, {0, 0, 400, 300}},
    // A tile away from the frame's corner, as All In One places them.
    {"tile", {0.1f, 0.2f, 0.5f, 0.5f}, {266, 200, 266, 200}},
};

// Adds only the parameter interface, because FamilyGlTest already brings in ::testing::Test.
class KernelTest : public FamilyGlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KernelTest, MatchesTheReferenceInsideAndAtEveryEdge) {
    const KernelFamily kernel = Named(GetParam());
    for (const Picture* picture : {&RandomPicture(), &HardStripes()}) {
        for (const View& view : kViews) {
            const BgrImage actual =
                DrawKernel(*picture, view.zoom, kernel, Passes::Automatic, view.tile);
            // Ties the comparison to the two-pass path: had Automatic chosen the direct one, the
            // images could agree without testing it.
            EXPECT_TRUE(program->LastDrawWasTwoPass()) << view.name;
            ExpectWithin(
                actual, Reference(*picture, view.zoom, kernel, view.tile), 1,
                std::string("family-") + GetParam() + "-" + picture->name + "-" + view.name);
        }
    }
}

// The start-up region of the window, 10 and 50 view pixels per texel, and the whole chart.
const ZoomWindow kChartZooms[] = {
    {0.46193072f, 0.24252957f, 0.14254469f, 0.14254469f},
    {0.5f, 0.4f, 80.0f / 1024.0f, 60.0f / 768.0f},
    {0.3f, 0.6f, 16.0f / 1024.0f, 12.0f / 768.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
};

TEST_P(KernelTest, MatchesTheReferenceOnTheTestChart) {
    const KernelFamily kernel = Named(GetParam());
    const Tile tile;
    for (const ZoomWindow& zoom : kChartZooms) {
        const BgrImage actual = DrawKernel(TestChart(), zoom, kernel, Passes::Automatic, tile);
        // The label carries the zoom's width in 1024ths to tell the four views apart: 145, 80, 16
        // and 1024.
        ExpectWithin(actual, Reference(TestChart(), zoom, kernel, tile), 1,
                     std::string("family-") + GetParam() + "-chart-" +
                         std::to_string(static_cast<int>(1024 * zoom.width)));
    }
}

// gtest accepts only letters, digits and underscores here, and the results must stay distinct:
// "cubic:0:0.5" becomes cubic_0_0_5 and "cubic:-1:2" becomes cubic__1_2.
std::string TestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// The direct drawing is held against the reference first and then serves as the yardstick for two
// passes, so a failure shows which of the two is off.
TEST_P(KernelTest, TwoPassesEqualOne) {
    const KernelFamily kernel = Named(GetParam());
    ASSERT_TRUE(program->TwoPassAvailable());
    for (const View& view : kViews) {
        const BgrImage direct =
            DrawKernel(RandomPicture(), view.zoom, kernel, Passes::Direct, view.tile);
        EXPECT_FALSE(program->LastDrawWasTwoPass());
        ExpectWithin(direct, Reference(RandomPicture(), view.zoom, kernel, view.tile), 1,
                     std::string("direct-") + GetParam() + "-" + view.name);
        const BgrImage twoPass =
            DrawKernel(RandomPicture(), view.zoom, kernel, Passes::Automatic, view.tile);
        EXPECT_TRUE(program->LastDrawWasTwoPass());
        ExpectWithin(twoPass, direct, 1, std::string("two-pass-") + GetParam() + "-" + view.name);
    }
}

// 13 kernels times the three TEST_P bodies make 39 tests, which share one context and one program.
INSTANTIATE_TEST_SUITE_P(Family, KernelTest, ::testing::ValuesIn(kKernelNames), TestName);

TEST_F(FamilyGlTest, FamilyCubicsDrawWhatTheFixedShadersDraw) {
    const struct {
        const char* name;
        int resource;
    } pairs[] = {{"cubic:1:0", 133}, {"cubic:0:0.5", 134}};
    for (const auto& pair : pairs) {
        // Made anew for each pair and destroyed at the end of the round, while the context still
        // exists.
        CGLSLShader shader;
        ASSERT_TRUE(shader.CreateProgram(static_cast<std::uint16_t>(pair.resource),
                                         GL_FRAGMENT_SHADER_ARB));
        for (const Picture* picture : {&TestChart(), &RandomPicture()}) {
            for (const View& view : kViews) {
                const BgrImage fixed = Draw(*picture, view.zoom, &shader, view.tile);
                const BgrImage family =
                    DrawKernel(*picture, view.zoom, Named(pair.name), Passes::Automatic, view.tile);
                ExpectWithin(
                    family, fixed, 1,
                    std::string("fixed-") + pair.name + "-" + picture->name + "-" + view.name);
            }
        }
    }
}

// Drives the program by hand, without CRenderView, so that nothing else can change or restore GL
// state between the two readings.
TEST_F(FamilyGlTest, TwoPassesLeaveTheStateAsTheyFoundIt) {
    Upload(RandomPicture());
    program->SetKernel(kernels::DescribeFamilyKernel(Named("lanczos4")));
    program->SetPasses(Passes::Automatic);
    zoomQuad.SetZoomQuad(ZoomWindow{0.1f, 0.1f, 0.5f, 0.5f});
    setup->BindFrame();
    // Deliberately not at the corner and not the size of the frame, so a viewport put back to some
    // default would be noticed.
    glViewport(266, 200, 266, 200);
    GLint before[4] = {};
    GLint drawBefore = 0;
    GLint readBefore = 0;
    glGetIntegerv(GL_VIEWPORT, before);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    // If framebuffer 0 were bound, code that simply binds 0 afterwards would pass unnoticed.
    ASSERT_NE(0, drawBefore);
    glEnable(GL_TEXTURE_2D);
    ASSERT_TRUE(program->SetTexture("ImageTexture", texture.Name()));
    // The size of RandomPicture in texels, 37 x 29; it must match the texture uploaded above.
    program->SetParam("fWidth", 37.0f);
    program->SetParam("fHeight", 29.0f);
    program->DrawQuad(zoomQuad);
    program->DisableShader();
    // Without this the test could pass on a direct draw, which has no intermediate target to clean
    // up after.
    ASSERT_TRUE(program->LastDrawWasTwoPass());
    GLint after[4] = {};
    GLint drawAfter = 0;
    GLint readAfter = 0;
    GLint textureAfter = 0;
    GLint unitAfter = 0;
    glGetIntegerv(GL_VIEWPORT, after);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawAfter);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readAfter);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureAfter);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unitAfter);
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    EXPECT_EQ(drawBefore, drawAfter);
    EXPECT_EQ(readBefore, readAfter);
    // The picture's own texture must be bound again, not the one that held the result of the first
    // pass.
    EXPECT_EQ(static_cast<GLint>(texture.Name()), textureAfter);
    EXPECT_EQ(GL_TEXTURE0, unitAfter);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(FamilyGlTest, AViewThatShrinksThePictureALotIsDrawnDirectly) {
    // 600 rows of picture in a view 40 pixels high: the rows pass would filter more than it saves.
    const Picture tall = MakePicture("tall", 50, 600, [](int x, int y) {
        // Red reaches at most 49 * 5 = 245 and does not wrap; green does, so row 256 starts again
        // at 0 and leaves a hard edge for the kernel.
        return std::array<int, 3>{(x * 5) % 256, y % 256, 100};
    });
    const KernelFamily kernel = Named("lanczos3");
    // 600 rows on 40 pixels are 15 rows to a pixel, while the 50 columns are slightly enlarged to
    // 60, so the shrinking is in the height alone.
    const Tile tile{0, 0, 60, 40};
    const ZoomWindow zoom{0.0f, 0.0f, 1.0f, 1.0f};
    const BgrImage actual = DrawKernel(tall, zoom, kernel, Passes::Automatic, tile);
    // Automatic itself must choose the direct way here; the comparison below then shows that the
    // choice costs no accuracy.
    EXPECT_FALSE(program->LastDrawWasTwoPass());
    ExpectWithin(actual, Reference(tall, zoom, kernel, tile), 1, "family-shrunk");
}

}  // namespace
