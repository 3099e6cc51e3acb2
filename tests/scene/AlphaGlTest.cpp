#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Background.h"
#include "CAlphaReference.h"
#include "CFrameBuffer.h"
#include "CGLExtension.h"
#include "CHeadlessScene.h"
#include "CViewProbe.h"
#include "ColourSettings.h"
#include "GLHeaders.h"
#include "ImageBuffer.h"
#include "PixelLayout.h"

// Pictures with transparency in every method's view: interpolated premultiplied, so no colour of
// a transparent texel shows, and over the chosen background as the CPU reference composites it.
namespace {

using Bytes = std::vector<std::uint8_t>;
using kernels::KernelFamily;

constexpr int kViewWidth = 96;
constexpr int kViewHeight = 72;

// The seven methods and family kernels of every shape: negative lobes, wide support.
const MethodChoice kMethods[] = {
    MethodChoice(0),
    MethodChoice(1),
    MethodChoice(2),
    MethodChoice(3),
    MethodChoice(4),
    MethodChoice(5),
    MethodChoice(6),
    MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)),
    MethodChoice(KernelFamily::Lanczos(3)),
    MethodChoice(KernelFamily::Spline36()),
};

const Background kBackgrounds[] = {Background::Checker, Background::Black, Background::White};

class AlphaGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = std::make_unique<QTemporaryDir>();
        s_Scene = std::make_unique<CHeadlessScene>();
        ASSERT_TRUE(s_Scene->Init(kViewWidth, kViewHeight)) << s_Scene->InitFailure();
    }
    static void TearDownTestSuite() {
        s_Scene.reset();
        s_Dir.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_Scene != nullptr && s_Scene->Setup().HasContext());
        s_Scene->Setup().MakeCurrent();
    }

    static void Load(const QImage& picture, const char* name) {
        const QString path = s_Dir->filePath(QString::fromLatin1(name));
        ASSERT_TRUE(picture.save(path));
        ASSERT_TRUE(s_Scene->LoadPicture(path).isEmpty());
    }

    static Bytes Drawn(const MethodChoice& method, Background background) {
        s_Scene->SetMethod(method);
        s_Scene->Layout().SetBackground(background);
        s_Scene->DrawFrame();
        Bytes view;
        EXPECT_TRUE(s_Scene->ReadMainView(view));
        EXPECT_TRUE(s_Scene->ShaderFailures().isEmpty()) << s_Scene->ShaderFailures().toStdString();
        return view;
    }

    static std::unique_ptr<QTemporaryDir> s_Dir;
    static std::unique_ptr<CHeadlessScene> s_Scene;
};

std::unique_ptr<QTemporaryDir> AlphaGlTest::s_Dir;
std::unique_ptr<CHeadlessScene> AlphaGlTest::s_Scene;

// A fully transparent field of pure red around an opaque white square: the red is stored, but
// weighted by its alpha of 0 it must never reach a view, whatever the kernel's lobes do.
TEST_F(AlphaGlTest, NoColourOfATransparentFieldReachesAnyView) {
    QImage picture(24, 18, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 0));
    for (int y = 6; y < 12; ++y) {
        for (int x = 8; x < 16; ++x)
            picture.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    Load(picture, "red-field.png");
    ASSERT_EQ(PixelLayout::Bgra8, s_Scene->PictureLayout());
    // The square and its surroundings at four view pixels a texel: every kernel's edge is seen.
    ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
    for (const MethodChoice& method : kMethods) {
        for (const Background background : kBackgrounds) {
            SCOPED_TRACE(method.Name() + " over " + std::string(Backgrounds::Name(background)));
            const Bytes view = Drawn(method, background);
            int worstRed = 0;
            int whitest = 0;
            for (int y = 0; y < kViewHeight; ++y) {
                for (int x = 0; x < kViewWidth; ++x) {
                    const std::uint8_t* p =
                        &view[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x)];
                    worstRed = std::max(worstRed, p[2] - std::min(p[0], p[1]));
                    whitest = std::max<int>(whitest, std::min({p[0], p[1], p[2]}));
                }
            }
            EXPECT_LE(worstRed, 1);
            // The square itself is there.
            EXPECT_GE(whitest, 250);
        }
    }
}

// The same field shrunk with the prefilter: the widened kernels and the mipmaps filter alpha
// with the colour, so the red stays out of every minified view too.
TEST_F(AlphaGlTest, NoColourOfATransparentFieldReachesAPrefilteredView) {
    QImage picture(240, 180, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 0));
    for (int y = 60; y < 120; ++y) {
        for (int x = 80; x < 160; ++x)
            picture.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    Load(picture, "red-field-large.png");
    s_Scene->Fit();
    s_Scene->Layout().SetPrefilter(true);
    for (const MethodChoice& method : kMethods) {
        SCOPED_TRACE(method.Name());
        const Bytes view = Drawn(method, Background::Black);
        int worstRed = 0;
        int whitest = 0;
        for (int y = 0; y < kViewHeight; ++y) {
            for (int x = 0; x < kViewWidth; ++x) {
                const std::uint8_t* p =
                    &view[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x)];
                worstRed = std::max(worstRed, p[2] - std::min(p[0], p[1]));
                whitest = std::max<int>(whitest, std::min({p[0], p[1], p[2]}));
            }
        }
        EXPECT_LE(worstRed, 1);
        EXPECT_GE(whitest, 250);
    }
    s_Scene->Layout().SetPrefilter(false);
}

// Linear light and clipping draw the picture into targets of their own before the view: a
// transparent picture there must show its background, not what the targets held from the
// picture before it.
TEST_F(AlphaGlTest, ATransparentPictureAfterAnotherShowsNothingOfItInLinearLightOrClipping) {
    const MethodChoice methods[] = {MethodChoice(4), MethodChoice(1)};
    for (const ColourSettings colour :
         {ColourSettings{true, false}, ColourSettings{false, true}, ColourSettings{true, true}}) {
        SCOPED_TRACE(std::string(colour.linearLight ? "linear light" : "gamma") +
                     (colour.showClipping ? ", clipping" : ""));
        ASSERT_TRUE(s_Scene->SetColour(colour).isEmpty());
        for (const MethodChoice& method : methods) {
            SCOPED_TRACE(method.Name());
            QImage green(24, 18, QImage::Format_RGB32);
            green.fill(qRgb(0, 255, 0));
            Load(green, "green.png");
            ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
            Drawn(method, Background::Black);
            QImage clear(24, 18, QImage::Format_ARGB32);
            clear.fill(qRgba(0, 0, 0, 0));
            Load(clear, "clear.png");
            ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
            const Bytes view = Drawn(method, Background::Black);
            int greenest = 0;
            for (std::size_t i = 1; i < view.size(); i += 3) {
                greenest = std::max<int>(greenest, view[i]);
            }
            EXPECT_LE(greenest, 1) << "the previous picture shows through";
        }
    }
    ASSERT_TRUE(s_Scene->SetColour(ColourSettings{}).isEmpty());
}

// Random colours and coverage, fully transparent and opaque texels among them, over a region
// reaching past the picture's lower-left corner: each method's view is the reference's.
TEST_F(AlphaGlTest, EachMethodOverEachBackgroundIsTheReference) {
    std::mt19937 random(15);
    QImage picture(29, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int roll = static_cast<int>(random() % 4);
            const int alpha = roll == 0 ? 0 : roll == 1 ? 255 : static_cast<int>(random() % 256);
            picture.setPixel(x, y, qRgba(random() % 256, random() % 256, random() % 256, alpha));
        }
    }
    Load(picture, "random-alpha.png");
    ASSERT_EQ(PixelLayout::Bgra8, s_Scene->PictureLayout());
    ASSERT_TRUE(s_Scene->SetRegion(-0.1, -0.1, 0.6).isEmpty());

    // The texture's own premultiplied texels, bottom-up.
    ImageBuffer texels;
    texels.width = picture.width();
    texels.height = picture.height();
    texels.layout = PixelLayout::Bgra8;
    texels.pixels.reset(new std::uint8_t[static_cast<std::size_t>(texels.ByteCount())]);
    for (int y = 0; y < texels.height; ++y) {
        std::memcpy(texels.pixels.get() + texels.RowBytes() * y,
                    picture.constScanLine(texels.height - 1 - y),
                    static_cast<std::size_t>(texels.width) * 4);
    }
    PixelLayouts::Premultiply(texels);
    const CAlphaReference reference(texels.width, texels.height, texels.pixels.get());

    for (const MethodChoice& method : kMethods) {
        for (const Background background : kBackgrounds) {
            SCOPED_TRACE(method.Name() + " over " + std::string(Backgrounds::Name(background)));
            const Bytes view = Drawn(method, background);
            const Bytes expected =
                method.IsFamily() ? reference.RenderFamilyBgr(method.Kernel(), s_Scene->Region(),
                                                              kViewWidth, kViewHeight, background)
                                  : reference.RenderBgr(method.Type(), s_Scene->Region(),
                                                        kViewWidth, kViewHeight, background);
            ASSERT_EQ(expected.size(), view.size());
            int worst = 0;
            std::string at;
            // Inside the view's frame line.
            for (int y = 1; y < kViewHeight - 1; ++y) {
                for (int x = 1; x < kViewWidth - 1; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        const auto i =
                            static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + c);
                        const int difference = std::abs(view[i] - expected[i]);
                        if (difference > worst) {
                            worst = difference;
                            at = std::to_string(x) + "," + std::to_string(y);
                        }
                    }
                }
            }
            // The fixed-function linear filter weighs in its own fixed point; the shaders and
            // the blend round once each.
            EXPECT_LE(worst, method.Type() == 1 ? 3 : 2) << "at " << at;
        }
    }
}

// The probe's view alpha, the CPU's method run on the texels' alpha, is what the GPU draws at
// that pixel: each view drawn without its background (as an opaque picture is drawn, no blend)
// leaves its own alpha in the frame, which the probe's must match within the method's
// tolerance, in linear light and with the prefilter too. Drawn over a background, the probe's
// check of the frame raises no alarm.
TEST_F(AlphaGlTest, TheProbesViewAlphaIsWhatTheViewDrawsWithoutItsBackground) {
    std::mt19937 random(41);
    const auto randomPicture = [&random](int width, int height) {
        QImage picture(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int roll = static_cast<int>(random() % 4);
                const int alpha = roll == 0   ? 0
                                  : roll == 1 ? 255
                                              : static_cast<int>(random() % 256);
                picture.setPixel(x, y,
                                 qRgba(random() % 256, random() % 256, random() % 256, alpha));
            }
        }
        return picture;
    };
    const auto parse = [](const char* key) {
        return ParseMethodKey(key).method.value_or(MethodChoice{});
    };
    const struct {
        MethodChoice method;
        bool linearLight;
        // A picture 4 times the view's size at its fit: the prefilter widens the shader methods.
        bool minifiedAndPrefiltered;
    } cases[] = {
        {MethodChoice(0), false, false},
        {MethodChoice(1), false, false},
        {MethodChoice(2), false, false},
        {MethodChoice(3), false, false},
        {MethodChoice(4), false, false},
        {MethodChoice(5), false, false},
        {MethodChoice(6), false, false},
        {parse("lanczos3"), false, false},
        {parse("spline36 antiring 1"), false, false},
        {parse("ewa_lanczossharp"), false, false},
        {MethodChoice(6), true, false},
        {parse("lanczos3"), true, false},
        {MethodChoice(6), false, true},
        {parse("lanczos3"), false, true},
    };
    CFrameBuffer* frame = s_Scene->Setup().Frame();
    ASSERT_NE(nullptr, frame);
    // The frame's alpha is read here, which nothing of the command line does.
    frame->SetAlphaRead(true);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kViewWidth) * kViewHeight * 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.Name() + (c.linearLight ? " in linear light" : "") +
                     (c.minifiedAndPrefiltered ? " prefiltered" : ""));
        if (c.minifiedAndPrefiltered) {
            Load(randomPicture(4 * kViewWidth, 4 * kViewHeight), "probe-alpha-large.png");
            s_Scene->Fit();
        } else {
            Load(randomPicture(29, 23), "probe-alpha.png");
            ASSERT_TRUE(s_Scene->SetRegion(-0.1, -0.1, 0.6).isEmpty());
        }
        ASSERT_TRUE(s_Scene->SetColour(ColourSettings{c.linearLight, false}).isEmpty());
        s_Scene->Layout().SetPrefilter(c.minifiedAndPrefiltered);
        s_Scene->SetMethod(c.method);
        s_Scene->Layout().SetPictureAlpha(false);
        s_Scene->DrawFrame();
        ASSERT_TRUE(s_Scene->ShaderFailures().isEmpty());
        frame->Bind();
        glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        s_Scene->Layout().SetPictureAlpha(true);
        int compared = 0;
        int between = 0;
        int worst = 0;
        std::string at;
        // Inside the frame line.
        for (int py = 1; py < kViewHeight - 1; py += 3) {
            for (int px = 1; px < kViewWidth - 1; px += 3) {
                ProbeReading reading;
                ASSERT_TRUE(s_Scene->Probe(c.method, px, py, reading));
                if (reading.outside) {
                    EXPECT_FALSE(reading.viewAlpha);
                    continue;
                }
                ASSERT_TRUE(reading.viewAlpha) << px << "," << py;
                const int drawn =
                    rgba[(static_cast<std::size_t>(kViewHeight - 1 - py) * kViewWidth + px) * 4 +
                         3];
                const int probed = static_cast<int>(std::lround(*reading.viewAlpha * 255.0f));
                ++compared;
                between += probed > 8 && probed < 247 ? 1 : 0;
                if (std::abs(drawn - probed) > worst) {
                    worst = std::abs(drawn - probed);
                    at = std::to_string(px) + "," + std::to_string(py);
                }
            }
        }
        EXPECT_LE(worst, CViewProbe::Tolerance(c.method)) << "at " << at;
        EXPECT_GT(compared, 50);
        EXPECT_GT(between, 10);
        // Drawn over a background, the frame holds the view over it: the CPU's value over the
        // same background, by the view's alpha, agrees with it as an opaque picture's does.
        const Background background = kBackgrounds[(&c - cases) % 3];
        s_Scene->Layout().SetBackground(background);
        s_Scene->DrawFrame();
        int worstShown = 0;
        for (int py = 1; py < kViewHeight - 1; py += 3) {
            for (int px = 1; px < kViewWidth - 1; px += 3) {
                ProbeReading reading;
                ASSERT_TRUE(s_Scene->Probe(c.method, px, py, reading));
                if (!reading.outside) {
                    EXPECT_EQ(std::max(CViewProbe::Tolerance(c.method), 1),
                              CViewProbe::Tolerance(reading));
                    worstShown = std::max(worstShown, CViewProbe::Disagreement(reading));
                }
            }
        }
        // The blend rounds once more than the method.
        EXPECT_LE(worstShown, std::max(CViewProbe::Tolerance(c.method), 1))
            << "over " << Backgrounds::Name(background);
    }
    s_Scene->Layout().SetPrefilter(false);
    ASSERT_TRUE(s_Scene->SetColour(ColourSettings{}).isEmpty());
    frame->SetAlphaRead(false);
}

// An 8-bit picture with alpha loses no colour level on its way into the texture: every method's
// view is within a level of exact premultiplied compositing, over white and black alike, where
// premultiplying into 8 bits would leave a texel of alpha a only a + 1 levels.
TEST_F(AlphaGlTest, EveryMethodIsWithinALevelOfExactCompositing) {
    std::mt19937 random(29);
    QImage picture(31, 25, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Low alphas most, where 8-bit premultiplying loses the most.
            const int alpha = 1 + static_cast<int>(random() % 64) * static_cast<int>(random() % 4);
            picture.setPixel(x, y, qRgba(random() % 256, random() % 256, random() % 256, alpha));
        }
    }
    Load(picture, "levels-alpha.png");
    ASSERT_EQ(PixelLayout::Bgra8, s_Scene->PictureLayout());
    ASSERT_TRUE(s_Scene->SetRegion(0.1, 0.1, 0.4).isEmpty());
    std::vector<std::uint8_t> straight(static_cast<std::size_t>(picture.width()) *
                                       picture.height() * 4);
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(straight.data() + static_cast<std::size_t>(y) * picture.width() * 4,
                    picture.constScanLine(picture.height() - 1 - y),
                    static_cast<std::size_t>(picture.width()) * 4);
    }
    const CAlphaReference exact =
        CAlphaReference::Exact(picture.width(), picture.height(), straight.data());
    for (const MethodChoice& method : kMethods) {
        for (const Background background : {Background::White, Background::Black}) {
            SCOPED_TRACE(method.Name() + " over " + std::string(Backgrounds::Name(background)));
            const Bytes view = Drawn(method, background);
            const Bytes expected = method.IsFamily()
                                       ? exact.RenderFamilyBgr(method.Kernel(), s_Scene->Region(),
                                                               kViewWidth, kViewHeight, background)
                                       : exact.RenderBgr(method.Type(), s_Scene->Region(),
                                                         kViewWidth, kViewHeight, background);
            ASSERT_EQ(expected.size(), view.size());
            int worst = 0;
            for (int y = 1; y < kViewHeight - 1; ++y) {
                for (int x = 1; x < kViewWidth - 1; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        const auto i =
                            static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + c);
                        worst = std::max(worst, std::abs(view[i] - expected[i]));
                    }
                }
            }
            EXPECT_LE(worst, 1);
        }
    }
}

// An opaque picture has nothing behind it: the background changes no pixel of any view.
TEST_F(AlphaGlTest, AnOpaquePictureIgnoresTheBackground) {
    std::mt19937 random(3);
    QImage picture(19, 13, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
    }
    Load(picture, "opaque.png");
    ASSERT_EQ(PixelLayout::Bgr8, s_Scene->PictureLayout());
    ASSERT_TRUE(s_Scene->SetRegion(0.1, 0.1, 0.5).isEmpty());
    for (const MethodChoice& method : kMethods) {
        SCOPED_TRACE(method.Name());
        const Bytes black = Drawn(method, Background::Black);
        EXPECT_EQ(black, Drawn(method, Background::White));
        EXPECT_EQ(black, Drawn(method, Background::Checker));
    }
}

// A driver without shader objects: the two OpenGL methods still draw a transparent picture
// premultiplied over its background, from the same texture, as the reference does.
TEST_F(AlphaGlTest, WithoutShaderObjectsTheOpenGlMethodsKeepTheirTransparency) {
    QImage picture(24, 18, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 0));
    for (int y = 4; y < 14; ++y) {
        for (int x = 6; x < 18; ++x)
            picture.setPixel(x, y, qRgba(40 * (x - 6), 255, 90, 20 * (y - 3)));
    }
    Load(picture, "without-shaders.png");
    ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
    CGLSetup& setup = s_Scene->Setup();
    std::wstring missing;
    const auto withoutShaders = [&setup](const char* name) -> void* {
        return std::string(name) == "glCreateProgramObjectARB" ? nullptr
                                                               : setup.ResolveEntryPoint(name);
    };
    ASSERT_FALSE(CGLExtension::GetInstance().LoadEntryPoints(withoutShaders, missing));
    std::vector<Bytes> views;
    for (const int method : {0, 1}) {
        views.push_back(Drawn(MethodChoice(method), Background::Checker));
    }
    // The table goes back to the driver's own for the tests that follow.
    ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
        [&setup](const char* name) { return setup.ResolveEntryPoint(name); }, missing));

    ImageBuffer texels;
    texels.width = picture.width();
    texels.height = picture.height();
    texels.layout = PixelLayout::Bgra8;
    texels.pixels.reset(new std::uint8_t[static_cast<std::size_t>(texels.ByteCount())]);
    for (int y = 0; y < texels.height; ++y) {
        std::memcpy(texels.pixels.get() + texels.RowBytes() * y,
                    picture.constScanLine(texels.height - 1 - y),
                    static_cast<std::size_t>(texels.width) * 4);
    }
    PixelLayouts::Premultiply(texels);
    const CAlphaReference reference(texels.width, texels.height, texels.pixels.get());
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        const Bytes expected = reference.RenderBgr(method, s_Scene->Region(), kViewWidth,
                                                   kViewHeight, Background::Checker);
        const Bytes& view = views[static_cast<std::size_t>(method)];
        int worst = 0;
        for (int y = 1; y < kViewHeight - 1; ++y) {
            for (int x = 1; x < kViewWidth - 1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const auto i = static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + c);
                    worst = std::max(worst, std::abs(view[i] - expected[i]));
                }
            }
        }
        EXPECT_LE(worst, method == 1 ? 3 : 2);
    }
}

}  // namespace
