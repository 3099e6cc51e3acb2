/*
 * Draws pictures on the GPU, one frame for a picture, zoom window and sampling method, and checks
 * the pixels read back against a reference computed on the CPU from the same bytes. A picture is
 * uploaded into the fixture's texture, the view is drawn through fixed-function filtering or a
 * newly created shader, and the comparison counts the colour channels that differ by more than a
 * tolerance. The parameterised tests use regions chosen for one effect each, such as an edge, a
 * corner or the grey past the picture. Further tests exercise the shader class itself: uniforms,
 * resources, compile errors, warnings and deletion. The GL entry points have to be loaded before a
 * shader is created, which SetUp does.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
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
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "KernelWeights.h"
#include "LastError.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

using namespace kernels;

namespace {

// A picture as the texture receives it: bottom-up BGR rows of RowSize(width) bytes.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    // Holds RowSize(width) * height bytes, with row 0 at the bottom. A row can be longer than its
    // 3 * width colour bytes, so offsets must go through RowSize.
    std::vector<std::uint8_t> bytes;

    // Takes red, green, blue but stores blue first, to suit the GL_BGR upload. Nothing is range
    // checked: x and y must lie inside the picture, and a level outside 0 to 255 would wrap in the
    // cast.
    void Set(int x, int y, int r, int g, int b) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
    }
};

// Calls fill(x, y) once for each texel, with y counted from the bottom, and expects red, green,
// blue back. The vector starts zeroed, so padding bytes at the end of a row stay 0.
template <typename Fill>
Picture MakePicture(const std::string& name, int width, int height, Fill fill) {
    Picture picture{name, width, height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(RowSize(width) * height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> rgb = fill(x, y);
            picture.Set(x, y, rgb[0], rgb[1], rgb[2]);
        }
    }
    return picture;
}

// Loaded from the bitmap resource on first use and shared by the tests after that. If loading
// fails the width stays 0 and the bytes stay empty, so callers must check the width before
// drawing.
const Picture& StartPicture() {
    static const Picture picture = [] {
        Picture result;
        result.name = "start";
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::unique_ptr<std::uint8_t[]> pixels;
        if (CImageIO().LoadBmpResource(129, width, height, pixels, false) && pixels) {
            result.width = width;
            result.height = height;
            result.bytes.assign(pixels.get(), pixels.get() + RowSize(width) * height);
        }
        return result;
    }();
    return picture;
}

// One texel in the middle of a flat ground, so the blot it makes on screen is the kernel's own
// shape. The step differs by channel (255, 230 and 200 levels), which would also expose swapped
// channels.
Picture SingleBrightTexel() {
    return MakePicture("single-texel", 9, 9, [](int x, int y) {
        return (x == 4 && y == 4) ? std::array<int, 3>{255, 240, 220}
                                  : std::array<int, 3>{0, 10, 20};
    });
}

// The inequality of the two tests gives four blocks in a checkerboard: at (0, 0) both hold, so the
// result is the second colour; at (0, 5) only the first holds, which gives the first colour.
Picture HardEdge() {
    return MakePicture("hard-edge", 16, 12, [](int x, int y) {
        // A vertical and a horizontal edge, different in every channel.
        return (x < 8) != (y < 5) ? std::array<int, 3>{230, 200, 15}
                                  : std::array<int, 3>{20, 45, 250};
    });
}

// Any weighted mean of equal texels is that same colour, so a deviation here means weights that do
// not add up to 1.
Picture ConstantColour() {
    return MakePicture("constant", 7, 5, [](int, int) { return std::array<int, 3>{93, 150, 211}; });
}

Picture EdgeColumnsAndRows() {
    // The last column and the last row stand out, so clamping at the upper right shows.
    return MakePicture("last-column-row", 12, 10, [](int x, int y) {
        // The levels stay within a byte: at y = 9 the blue is 240 - 90 = 150, and the red and
        // green of the inner texels are held down by the remainders.
        if (x == 11 || y == 9) {
            return std::array<int, 3>{250, 20 * (x % 4), 240 - 10 * y};
        }
        return std::array<int, 3>{(x * 19 + y * 7) % 200, (x * 5 + y * 23) % 256, 30 + x * 9};
    });
}

// Only the fixed-function linear method wants the hardware to blend. The shader methods get
// GL_NEAREST, so that a texture read gives them one unblended texel to weight themselves.
GLint FilterOf(int method) {
    return method == kLinear ? GL_LINEAR : GL_NEAREST;
}

struct Comparison {
    int maxDifference = 0;
    // Counts channels, three to a pixel. An 800 x 600 view without its border has 798 x 598
    // pixels, so 1431612 channels when none is left out.
    long compared = 0;
    // Counts whole pixels, unlike the two channel counts beside it.
    long excluded = 0;
    long overTolerance = 0;
};

// The view draws a frame line one pixel wide over its outermost pixels, which the reference
// comparison must not judge.
bool OnBorder(int x, int y, int width, int height) {
    return x == 0 || y == 0 || x == width - 1 || y == height - 1;
}

// How close the texel-space position is to the nearest texel boundary, in texels.
double DistanceToTexelBorder(float s, int size) {
    // Texel boundaries are the whole numbers once the coordinate is scaled by the size: s = 0.25
    // in a picture 9 texels wide gives 2.25, a distance of 0.25. The result is at most 0.5, at a
    // texel's centre.
    const double u = static_cast<double>(s) * size;
    return std::fabs(u - std::round(u));
}

// Creates the directory with any missing parents first, because QImage::save does not create
// directories.
std::string ArtefactPath(const std::string& name) {
    const QString directory = QStringLiteral(TEXELSCOPE_KERNEL_TEST_ARTEFACTS);
    QDir().mkpath(directory);
    return (directory + QLatin1Char('/') + QString::fromStdString(name)).toStdString();
}

// Turns the bottom-up BGR rows into a top-down image. The scale makes small differences visible
// and is clamped: with 32, a difference of 3 becomes 96, and 8 would be 256 and becomes 255.
QImage ToQImage(const std::vector<std::uint8_t>& bgr, int width, int height, int scale = 1) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &bgr[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
            const auto c = [&](int i) { return std::min(255, p[i] * scale); };
            image.setPixel(x, height - 1 - y, qRgb(c(2), c(1), c(0)));
        }
    }
    return image;
}

// Actual, expected and difference (scaled by 32) as PNG files; returns the common path prefix.
std::string WriteImages(const std::string& name, const std::vector<std::uint8_t>& actual,
                        const std::vector<std::uint8_t>& expected, int width, int height) {
    const std::string base = ArtefactPath(name);
    // Starts at zero, so if expected is shorter than actual the bytes without a counterpart show
    // as no difference.
    std::vector<std::uint8_t> difference(actual.size(), 0);
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        difference[i] = static_cast<std::uint8_t>(std::abs(actual[i] - expected[i]));
    }
    ToQImage(actual, width, height).save(QString::fromStdString(base + "-actual.png"));
    ToQImage(expected, width, height).save(QString::fromStdString(base + "-expected.png"));
    ToQImage(difference, width, height, 32).save(QString::fromStdString(base + "-difference.png"));
    return base;
}

// GoogleTest makes a new fixture object for each test, so the texture and quads are not carried
// from one test to the next.
class ShaderGlTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a context
    // and on loaded entry points. The names that could not be resolved are put in the message.
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        std::wstring missing;
        ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
            [this](const char* name) { return setup->ResolveEntryPoint(name); }, missing))
            << std::string(missing.begin(), missing.end());
        fullQuad.SetFullQuad();
    }

    // Uploads the picture, draws one frame with a single tile of viewW x viewH through `method`,
    // and reads the tile back.
    std::vector<std::uint8_t> Render(const Picture& picture, const ZoomWindow& zoom, int method,
                                     int viewW = 800, int viewH = 600) {
        // The upload goes into the fixture's one texture, so a second Render replaces the picture
        // of the first.
        EXPECT_TRUE(texture.CreateTexture(picture.width, picture.height, picture.bytes.data(),
                                          GL_BGR, GL_RGB8));
        return RenderWithTexture(picture, zoom, method, viewW, viewH);
    }

    // Draws whatever the fixture's texture already holds. The picture argument only supplies the
    // size, so it must be the picture that was uploaded last.
    std::vector<std::uint8_t> RenderWithTexture(const Picture& picture, const ZoomWindow& zoom,
                                                int method, int viewW, int viewH) {
        // Declared before the view that points to it: locals are destroyed in reverse order, so
        // the shader outlives the view. It stays null for the nearest and linear methods.
        std::unique_ptr<CGLSLShader> shader;
        if (IsShaderMethod(method)) {
            // Shader resources are numbered by method: methods 2 to 6 give 130 to 134.
            shader = std::make_unique<CGLSLShader>();
            EXPECT_TRUE(shader->CreateProgram(static_cast<std::uint16_t>(128 + method),
                                              GL_FRAGMENT_SHADER_ARB));
        }
        zoomQuad.SetZoomQuad(zoom);
        CRenderView view;
        view.SetViewport(0, 0, viewW, viewH);
        view.SetImage(&texture, picture.width, picture.height, FilterOf(method));
        view.SetShader(shader.get(), false);
        view.SetQuad(&zoomQuad);
        setup->BindFrame();
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, zoom);
        glFinish();
        // Nothing in this function calls LinkProgram, so whether the shader works is asked only
        // after the frame has been drawn.
        if (shader) {
            EXPECT_TRUE(shader->IsUsable()) << shader->FailureText().toStdString();
        }
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(RowSize(viewW) * viewH), 0);
        EXPECT_TRUE(setup->Frame()->ReadBgr(0, 0, viewW, viewH, frame.data()));
        // Padding bytes are not part of the picture.
        for (int y = 0; y < viewH; ++y) {
            for (std::int64_t i = 3 * viewW; i < RowSize(viewW); ++i) {
                frame[static_cast<std::size_t>(RowSize(viewW) * y + i)] = 0;
            }
        }
        return frame;
    }

    // Compares inside the blue border; for the nearest filter, fragments within `borderBand`
    // texels of a texel boundary may land on either texel and are left out.
    Comparison Compare(const std::vector<std::uint8_t>& actual,
                       const std::vector<std::uint8_t>& expected, const Picture& picture,
                       const ZoomWindow& zoom, int method, int viewW, int viewH, int tolerance,
                       double borderBand = 2e-4) {
        Comparison result;
        for (int y = 0; y < viewH; ++y) {
            // The vertical coordinate depends on the row alone, so it is computed once for each
            // row.
            const float t = CReferenceRenderer::FragmentT(zoom, y, viewH);
            for (int x = 0; x < viewW; ++x) {
                if (OnBorder(x, y, viewW, viewH)) {
                    continue;
                }
                // A nearest sample jumps by a whole texel's colour at a boundary, where rounding
                // in the last bits picks the side. The blending methods change gradually there, so
                // none of their pixels are left out.
                if (method == kNearest) {
                    const float s = CReferenceRenderer::FragmentS(zoom, x, viewW);
                    if (DistanceToTexelBorder(s, picture.width) < borderBand ||
                        DistanceToTexelBorder(t, picture.height) < borderBand) {
                        ++result.excluded;
                        continue;
                    }
                }
                for (int c = 0; c < 3; ++c) {
                    const std::size_t at = static_cast<std::size_t>(RowSize(viewW) * y + 3 * x + c);
                    const int difference = std::abs(actual[at] - expected[at]);
                    result.maxDifference = std::max(result.maxDifference, difference);
                    // The comparison adds 0 or 1. A difference equal to the tolerance still
                    // passes.
                    result.overTolerance += difference > tolerance;
                    ++result.compared;
                }
            }
        }
        return result;
    }

    // Renders on the GPU and on the CPU and checks they agree within `tolerance` levels.
    void ExpectMatchesReference(const Picture& picture, const ZoomWindow& zoom, int method,
                                int tolerance, int viewW = 800, int viewH = 600) {
        // Catches a picture that did not load. The assertion leaves only this helper, so the
        // calling test carries on with its next line.
        ASSERT_GT(picture.width, 0) << picture.name;
        const auto actual = Render(picture, zoom, method, viewW, viewH);
        // Reads the same bytes as the texture upload, so both sides start from identical texels.
        const CReferenceRenderer reference(picture.width, picture.height, picture.bytes.data());
        const auto expected = reference.RenderBgr(method, zoom, viewW, viewH);
        const Comparison c =
            Compare(actual, expected, picture, zoom, method, viewW, viewH, tolerance);
        const std::string label = picture.name + "-method" + std::to_string(method) + "-" +
                                  std::to_string(viewW) + "x" + std::to_string(viewH);
        std::cout << "[ measured ] " << label << ": max difference " << c.maxDifference
                  << " levels, " << c.overTolerance << " of " << c.compared << " channels over "
                  << tolerance << ", " << c.excluded << " pixels on texel borders left out\n";
        // The operands streamed into a failed expectation are evaluated only on failure, so the
        // image files are not written for a passing comparison.
        EXPECT_EQ(0, c.overTolerance)
            << label << ": max difference " << c.maxDifference << "; images written to "
            << WriteImages(label, actual, expected, viewW, viewH);
        // Guard against comparing nothing.
        EXPECT_GT(c.compared, static_cast<long>(viewW) * viewH);
    }

    // Borrowed from HeadlessGL; the fixture does not delete it.
    CGLSetup* setup = nullptr;
    CGLTexture texture;
    QuadTable fullQuad;
    QuadTable zoomQuad;
};

// The tolerance per method, in 8-bit levels: the shaders repeat the reference's arithmetic;
// the nearest filter is exact away from texel boundaries; the fixed-function linear filter
// works with 8 fractional bits of the texel position on this driver.
constexpr int kTolerance[] = {0, 2, 1, 1, 1, 1, 1};

// The four numbers are left, bottom, width and height as fractions of the picture. This region
// shows about a seventh of each side, the next one about an eightieth, a much stronger
// magnification.
constexpr ZoomWindow kStartRegion{0.46193072f, 0.24252957f, 0.14254469f, 0.14254469f};
constexpr ZoomWindow kCloseRegion{0.5012f, 0.3021f, 0.0123f, 0.0123f};
constexpr ZoomWindow kWholePicture{0.0f, 0.0f, 1.0f, 1.0f};

// The parameter is the method number, which also indexes kTolerance and the names in MethodName.
class MethodTest : public ShaderGlTest, public ::testing::WithParamInterface<int> {};

TEST_P(MethodTest, StartPictureMatchesTheReference) {
    const int method = GetParam();
    ASSERT_GT(StartPicture().width, 0) << "the start picture did not load";
    ExpectMatchesReference(StartPicture(), kStartRegion, method, kTolerance[method]);
    ExpectMatchesReference(StartPicture(), kCloseRegion, method, kTolerance[method]);
}

// The second window runs from texel 2.7 to 6.3 both ways, centred on 4.5, the middle of the bright
// texel.
TEST_P(MethodTest, SingleBrightTexelShowsTheKernel) {
    const int method = GetParam();
    ExpectMatchesReference(SingleBrightTexel(), kWholePicture, method, kTolerance[method]);
    ExpectMatchesReference(SingleBrightTexel(), ZoomWindow{0.3f, 0.3f, 0.4f, 0.4f}, method,
                           kTolerance[method], 266, 200);
}

// The window covers columns 4.8 to 11.2 and rows 2.4 to 7.2, so both edges, at column 8 and row 5,
// cross the view.
TEST_P(MethodTest, HardEdgeMatchesTheReference) {
    const int method = GetParam();
    ExpectMatchesReference(HardEdge(), ZoomWindow{0.3f, 0.2f, 0.4f, 0.4f}, method,
                           kTolerance[method]);
}

// The window lies wholly inside the picture, so no grey enters, and the tolerance is 0 for all
// methods: rounding in the weights must not move a single level.
TEST_P(MethodTest, ConstantColourIsExact) {
    const int method = GetParam();
    ExpectMatchesReference(ConstantColour(), ZoomWindow{0.1f, 0.2f, 0.5f, 0.5f}, method, 0);
}

// In this 12 x 10 picture the first window covers columns 9 to 12 and rows 7.5 to 10, the second
// columns 0 to 2.4 and rows 0 to 2. Within half a texel of an edge even linear blending asks for a
// neighbour outside the picture.
TEST_P(MethodTest, LastColumnAndRowAreClampedAtTheEdge) {
    const int method = GetParam();
    // The upper right corner: the kernels reach past the last column and row.
    ExpectMatchesReference(EdgeColumnsAndRows(), ZoomWindow{0.75f, 0.75f, 0.25f, 0.25f}, method,
                           kTolerance[method]);
    // The lower left corner: positions left of and below the first texel centres.
    ExpectMatchesReference(EdgeColumnsAndRows(), ZoomWindow{0.0f, 0.0f, 0.2f, 0.2f}, method,
                           kTolerance[method], 266, 200);
}

// A 4:1 strip with a bright column near each end, so that clamped edge texels would show if they
// leaked past the picture.
const Picture& Panorama() {
    static const Picture picture = MakePicture("panorama", 40, 10, [](int x, int y) {
        const int edge = x == 0 || x == 39 ? 255 : 0;
        return std::array<int, 3>{edge, 40 + 5 * y, 200 - 4 * x};
    });
    return picture;
}

// The first window spans heights -1 to 2 of the picture over 600 rows, 200 rows to each unit:
// below it rows 0 to 199, the picture itself 200 to 399, above it 400 to 599.
TEST_P(MethodTest, PastThePictureTheViewIsGreyAndInsideItIsUnchanged) {
    const int method = GetParam();
    // At the fit a 4:1 picture fills the view's width and a third of its height.
    ExpectMatchesReference(Panorama(), ZoomWindow{0.0f, -1.0f, 1.0f, 3.0f}, method,
                           kTolerance[method]);
    // Zoomed out past a corner of a 4:3 picture, in a tile.
    ExpectMatchesReference(HardEdge(), ZoomWindow{-0.3f, -0.45f, 1.5f, 1.5f}, method,
                           kTolerance[method], 266, 200);
    // Checks the grey against a literal level too, so a mistake shared by the shader and the
    // reference would still show.
    const auto frame = Render(Panorama(), ZoomWindow{0.0f, -1.0f, 1.0f, 3.0f}, method);
    // Rows 0 to 199 lie below the picture: grey, not the bottom row's colours.
    for (const int y : {1, 100, 199, 400, 598}) {
        // The sample points keep off the frame line: rows 1 and 598 and column 1 are the nearest
        // to it that are still inside.
        for (const int x : {1, 3, 400, 797}) {
            const std::uint8_t* pixel = &frame[static_cast<std::size_t>(RowSize(800) * y + 3 * x)];
            EXPECT_EQ(64, pixel[0]) << x << "," << y;
            EXPECT_EQ(64, pixel[1]) << x << "," << y;
            EXPECT_EQ(64, pixel[2]) << x << "," << y;
        }
    }
}

// The array must follow the method numbers, since the parameter indexes it directly. GoogleTest
// needs each name to be unique and free of spaces and punctuation.
std::string MethodName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Nearest",           "Linear",      "BiLinear",
                                        "BiCubicTriangular", "BiCubicBell", "BiCubicBSpline",
                                        "BiCubicCatmullRom"};
    return names[info.param];
}

// A method added here also needs an entry in the names above and in kTolerance; neither lookup
// checks its range.
INSTANTIATE_TEST_SUITE_P(AllMethods, MethodTest,
                         ::testing::Values(kNearest, kLinear, kBiLinear, kBiCubicTriangular,
                                           kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom),
                         MethodName);

// Compares two GPU results with each other, without the CPU reference. A shader that placed texel
// centres half a texel off would agree with neither region. Two levels are allowed for the coarser
// texel position of the fixed-function filter.
TEST_F(ShaderGlTest, BiLinearShaderLinesUpWithTheLinearFilter) {
    for (const ZoomWindow& zoom : {kStartRegion, kCloseRegion}) {
        const auto filter = Render(StartPicture(), zoom, kLinear);
        const auto shader = Render(StartPicture(), zoom, kBiLinear);
        const Comparison c = Compare(shader, filter, StartPicture(), zoom, kBiLinear, 800, 600, 2);
        std::cout << "[ measured ] bilinear shader against linear filter: max difference "
                  << c.maxDifference << " levels\n";
        EXPECT_EQ(0, c.overTolerance)
            << "max difference " << c.maxDifference << "; images in "
            << WriteImages("bilinear-vs-linear", shader, filter, 800, 600);
    }
}

TEST_F(ShaderGlTest, SamplerReadsUnitZeroWhateverTheTextureName) {
    // Take a few names first, so that the picture's texture is not name 1.
    GLuint spare[3] = {};
    // Generating a name only reserves it; binding it is what creates the texture object.
    glGenTextures(3, spare);
    for (const GLuint name : spare) {
        glBindTexture(GL_TEXTURE_2D, name);
    }
    // Uploaded here and not through Render, so that the uniform check and the frame drawn at the
    // end use the same texture name.
    const Picture picture = HardEdge();
    ASSERT_TRUE(texture.CreateTexture(picture.width, picture.height, picture.bytes.data(), GL_BGR,
                                      GL_RGB8));
    // With name 1 or lower the test would prove less: a sampler must hold a texture unit, and a
    // name mistaken for a unit should be clearly different from 0.
    ASSERT_GT(texture.Name(), 1u);

    CGLSLShader shader;
    ASSERT_TRUE(shader.CreateProgram(130, GL_FRAGMENT_SHADER_ARB));
    shader.LinkProgram();
    // GL keeps errors until they are read and can hold several, so earlier ones are drained before
    // the calls under test.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_TRUE(shader.SetTexture("ImageTexture", texture.Name()));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(texture.Name()), bound);
    auto getUniform =
        reinterpret_cast<PFNGLGETUNIFORMIVARBPROC>(setup->GetProcAddress("glGetUniformivARB"));
    ASSERT_NE(nullptr, getUniform);
    // Starts at -1, so a query that writes nothing cannot pass for unit 0.
    GLint sampler = -1;
    getUniform(
        shader.ProgramHandle(),
        CGLExtension::GetInstance().glGetUniformLocationARB(shader.ProgramHandle(), "ImageTexture"),
        &sampler);
    EXPECT_EQ(0, sampler);
    shader.DisableShader();

    // And the view drawn with that texture is the picture.
    const auto actual = RenderWithTexture(picture, kWholePicture, kBiLinear, 800, 600);
    const CReferenceRenderer reference(picture.width, picture.height, picture.bytes.data());
    const auto expected = reference.RenderBgr(kBiLinear, kWholePicture, 800, 600);
    const Comparison c = Compare(actual, expected, picture, kWholePicture, kBiLinear, 800, 600, 1);
    EXPECT_EQ(0, c.overTolerance) << "max difference " << c.maxDifference << "; images in "
                                  << WriteImages("texture-name", actual, expected, 800, 600);
    glDeleteTextures(3, spare);
}

// A linker may drop uniforms that a shader does not use, so the two accepted names also show that
// this shader really uses its width and height.
TEST_F(ShaderGlTest, UniformsTheShaderLacksAreRefused) {
    CGLSLShader shader;
    ASSERT_TRUE(shader.CreateProgram(134, GL_FRAGMENT_SHADER_ARB));
    shader.LinkProgram();
    ASSERT_TRUE(shader.IsUsable()) << shader.FailureText().toStdString();
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_FALSE(shader.SetParam("fDepth", 1.0f));
    EXPECT_FALSE(shader.SetTexture("OtherTexture", 1));
    EXPECT_TRUE(shader.SetParam("fWidth", 1024.0f));
    EXPECT_TRUE(shader.SetParam("fHeight", 768.0f));
    shader.DisableShader();
}

TEST_F(ShaderGlTest, EveryShaderResourceCompilesLinksAndLogsItsSize) {
    // Static because a Qt message handler is a plain function pointer: the lambda may not capture,
    // but it can reach a static. It is cleared because it survives a repeated run in the same
    // process.
    static std::vector<std::string> messages;
    messages.clear();
    // The sizes are debug lines, off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("texelscope.shader.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            // While this handler is installed, messages of other categories are dropped.
            if (context.category != nullptr &&
                std::string(context.category) == "texelscope.shader") {
                messages.push_back(text.toStdString());
            }
        });
    for (int resource = 130; resource <= 134; ++resource) {
        // Reset for each resource, so a log left by one shader is not blamed on the next.
        g_csLastError = L"No Error";
        CGLSLShader shader;
        EXPECT_TRUE(
            shader.CreateProgram(static_cast<std::uint16_t>(resource), GL_FRAGMENT_SHADER_ARB));
        EXPECT_NE(0u, shader.ProgramHandle());
        EXPECT_NE(0u, shader.ShaderHandle());
        shader.LinkProgram();
        EXPECT_TRUE(shader.IsUsable()) << resource << ": " << shader.FailureText().toStdString();
        EXPECT_TRUE(shader.FailureText().isEmpty());
        // A clean compile leaves no log, so the last error stays untouched.
        EXPECT_EQ(L"No Error", g_csLastError) << resource;
    }
    // The handler is put back before the first ASSERT, which would otherwise leave the function
    // with it still installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // One message for each resource, in loop order. The count must hold before the messages are
    // indexed below.
    ASSERT_EQ(5u, messages.size());
    for (int resource = 130; resource <= 134; ++resource) {
        QFile file(CGLSLShader::ResourcePath(static_cast<std::uint16_t>(resource)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The logged size is the resource file's length in bytes: a file of 1200 bytes must give
        // "LOG 1200".
        EXPECT_EQ("LOG " + std::to_string(file.size()), messages[resource - 130]);
    }
}

TEST_F(ShaderGlTest, MissingResourceLeavesAProgramWithoutShader) {
    g_csLastError = L"No Error";
    CGLSLShader shader;
    // The program object is created even though the resource is not found, so the program handle
    // is set while the shader handle stays 0.
    EXPECT_FALSE(shader.CreateProgram(999, GL_FRAGMENT_SHADER_ARB));
    EXPECT_EQ(L"FindResource returns NULL for shader ID.", g_csLastError);
    EXPECT_NE(0u, shader.ProgramHandle());
    EXPECT_EQ(0u, shader.ShaderHandle());
    shader.LinkProgram();
    // An empty program links, but it must not pass for a working method.
    EXPECT_FALSE(shader.IsUsable());
    EXPECT_EQ(QStringLiteral("FindResource returns NULL for shader ID."), shader.FailureText());
    shader.DisableShader();
    EXPECT_TRUE(shader.DeleteShader());
    EXPECT_EQ(0u, shader.ProgramHandle());
    // Deleting again with the handle already 0 still reports success, so cleanup may run twice.
    EXPECT_TRUE(shader.DeleteShader());
}

TEST_F(ShaderGlTest, TextThatDoesNotCompileIsReportedAndUnusable) {
    g_csLastError = L"No Error";
    CGLSLShader shader;
    const QByteArray text =
        "uniform sampler2D ImageTexture;\r\n"
        "void main()\r\n{\r\n    gl_FragColor = undeclaredColour;\r\n}\r\n";
    // The shader object exists and is attached, so creation reports success; the status tells.
    EXPECT_TRUE(shader.CreateProgramFromText(text));
    const std::wstring prefix = L"Shader Compilation failed.\n Error:\n";
    // Longer than the prefix means that the compiler's own text follows it. The checks below look
    // for the undeclared name in that text and hold it to fewer than 800 characters.
    ASSERT_GT(g_csLastError.size(), prefix.size());
    EXPECT_EQ(prefix, g_csLastError.substr(0, prefix.size()));
    EXPECT_NE(std::wstring::npos, g_csLastError.find(L"undeclaredColour"));
    EXPECT_LT(g_csLastError.size(), prefix.size() + 800);
    shader.LinkProgram();
    EXPECT_FALSE(shader.IsUsable());
    EXPECT_TRUE(shader.FailureText().contains(QStringLiteral("undeclaredColour")))
        << shader.FailureText().toStdString();
    // Without a working program no uniform can be set.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_FALSE(shader.SetParam("fWidth", 4.0f));
    shader.DisableShader();
    // Drains the errors this broken program may have raised, so they do not reach the next test
    // that reads glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(ShaderGlTest, TextThatCompilesWithWarningsStillWorks) {
    g_csLastError = L"No Error";
    CGLSLShader shader;
    // Asking for an unknown extension with "warn" is a warning, never an error. Mesa keeps
    // compiled shaders in a disk cache and skips the compiler (and its log) for a text it has
    // seen before, so the text is made unique.
    const QByteArray text = "#extension GL_TEXELSCOPE_no_such_extension : warn\r\n// " +
                            QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + " " +
                            QByteArray::number(QCoreApplication::applicationPid()) +
                            "\r\nvoid main()\r\n{\r\n    gl_FragColor = vec4(1.0);\r\n}\r\n";
    EXPECT_TRUE(shader.CreateProgramFromText(text));
    shader.LinkProgram();
    EXPECT_TRUE(shader.IsUsable()) << shader.FailureText().toStdString();
    // The warning is kept as the last error text, as a log of errors would be.
    const std::wstring prefix = L"Shader Compilation failed.\n Error:\n";
    // The prefix speaks of failure even for a mere warning, so the error text alone does not tell
    // whether a shader works; IsUsable does.
    EXPECT_EQ(prefix, g_csLastError.substr(0, prefix.size()));
    EXPECT_NE(std::wstring::npos, g_csLastError.find(L"warning"));
}

}  // namespace
