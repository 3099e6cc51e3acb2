#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CFrameBuffer.h"
#include "CHeadlessScene.h"
#include "CPolarProgram.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "ImageBuffer.h"
#include "ZoomWindow.h"

// The prefilter of minified views in the scene: shader methods and family kernels drawn with
// their kernels widened, against the CPU reference; magnified views untouched; the two OpenGL
// methods through mipmaps; a grating the view cannot hold filtered away.
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kViewWidth = 40;
constexpr int kViewHeight = 30;

struct Loaded {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CHeadlessScene> scene;
    // The picture as the reference reads it: bottom-up BGR rows.
    Bytes texels;
    int width = 0;
    int height = 0;
};

// A scene with a 40 x 30 main view showing a width x height picture whose texel (x, y), y
// downwards, is fill(x, y).
void Load(Loaded& loaded, int width, int height, const std::function<QRgb(int, int)>& fill) {
    loaded.dir = std::make_unique<QTemporaryDir>();
    loaded.scene = std::make_unique<CHeadlessScene>();
    ASSERT_TRUE(loaded.scene->Init(kViewWidth, kViewHeight)) << loaded.scene->InitFailure();
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, fill(x, y));
        }
    }
    const QString path = loaded.dir->filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(loaded.scene->LoadPicture(path).isEmpty());
    loaded.width = width;
    loaded.height = height;
    loaded.texels.assign(static_cast<std::size_t>(RowSize(width) * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, height - 1 - y);
            std::uint8_t* p = &loaded.texels[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
            p[0] = static_cast<std::uint8_t>(qBlue(pixel));
            p[1] = static_cast<std::uint8_t>(qGreen(pixel));
            p[2] = static_cast<std::uint8_t>(qRed(pixel));
        }
    }
}

// The same with every texel's channels drawn at random from `seed`.
void LoadNoise(Loaded& loaded, int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Load(loaded, width, height, [&](int, int) {
        return qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                    static_cast<int>(random() % 256));
    });
}

Bytes Drawn(CHeadlessScene& scene) {
    scene.DrawFrame();
    Bytes view;
    EXPECT_TRUE(scene.ReadMainView(view));
    EXPECT_TRUE(scene.ShaderFailures().isEmpty()) << scene.ShaderFailures().toStdString();
    return view;
}

// Over every pixel but the frame line.
int WorstDifference(const Bytes& actual, const Bytes& expected, std::string& at) {
    int worst = 0;
    for (int y = 1; y + 1 < kViewHeight; ++y) {
        for (int x = 1; x + 1 < kViewWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + c);
                if (std::abs(actual[i] - expected[i]) > worst) {
                    worst = std::abs(actual[i] - expected[i]);
                    at = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return worst;
}

MethodChoice Method(const char* name) {
    return ParseMethod(name).method.value_or(MethodChoice{});
}

class PrefilterGlTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (loaded.scene && loaded.scene->Setup().HasContext()) {
            loaded.scene->Setup().MakeCurrent();
        }
        loaded.scene.reset();
    }
    Loaded loaded;
};

// A square region of `factor` texels per view pixel whose lower-left corner is at (x, y).
ZoomWindow Region(double factor, int pictureWidth, float x, float y) {
    const float width = static_cast<float>(factor * kViewWidth / pictureWidth);
    return {x, y, width, width};
}

struct FactorCase {
    const char* name;
    double factor;
    float x;
    float y;
};

// Inside the picture, the whole picture, and past every edge (the edge texels repeat under the
// widened taps, the grey beyond the picture stays).
const FactorCase kFactors[] = {
    {"2", 2.0, 0.31f, 0.27f},
    {"3.7", 3.7, 0.2f, 0.35f},
    {"7.5", 7.5, 0.0f, 0.0f},
    {"7.5-past-edges", 8.25, -0.05f, -0.05f},
};

const char* const kShaderMethods[] = {"bilinear",    "triangular", "bell",    "bspline",
                                      "catmull-rom", "lanczos3",   "mitchell"};

TEST_F(PrefilterGlTest, ShaderMethodsAreTheWidenedReferenceAtEachFactor) {
    LoadNoise(loaded, 300, 225, 17);
    CHeadlessScene& scene = *loaded.scene;
    scene.Layout().SetPrefilter(true);
    const CReferenceRenderer picture(loaded.width, loaded.height, loaded.texels.data());
    // The picture's own texture is filtered on the CPU from a copy; the GPU's two passes are
    // the same filter, for what the CPU does not take.
    for (const bool onCpu : {true, false}) {
        for (const char* name : kShaderMethods) {
            const MethodChoice method = Method(name);
            scene.SetMethod(method);
            for (const FactorCase& c : kFactors) {
                SCOPED_TRACE(std::string(name) + " at " + c.name + (onCpu ? " on the CPU" : ""));
                const ZoomWindow zoom = Region(c.factor, loaded.width, c.x, c.y);
                scene.SetZoomWindow(zoom);
                ASSERT_NE(nullptr, scene.Layout().WideProgram());
                scene.Layout().WideProgram()->SetCpuPasses(onCpu);
                const Bytes view = Drawn(scene);
                EXPECT_TRUE(scene.Layout().WideProgram()->LastDrawWasTwoPass());
                EXPECT_EQ(onCpu, scene.Layout().WideProgram()->LastDrawWasOnCpu());
                const CSeparableReference reference(picture, method.Description());
                std::string at;
                const int worst =
                    WorstDifference(view, reference.RenderBgr(zoom, kViewWidth, kViewHeight), at);
                EXPECT_LE(worst, 1) << "at " << at;
            }
        }
    }
}

// The shared prefilter program builds only the texts its draws run: on the CPU, the one pass that
// shows the CPU's result; the GPU's two passes once a view takes them.
TEST_F(PrefilterGlTest, ThePrefilterBuildsOnlyTheTextsItDraws) {
    LoadNoise(loaded, 300, 225, 29);
    CHeadlessScene& scene = *loaded.scene;
    scene.Layout().SetPrefilter(true);
    scene.SetMethod(Method("lanczos3"));
    scene.SetZoomWindow(Region(3.7, loaded.width, 0.2f, 0.35f));
    CSeparableProgram* wide = scene.Layout().WideProgram();
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(0, wide->BuiltTextCount()) << "nothing is built before a view draws";
    wide->SetCpuPasses(true);
    Drawn(scene);
    ASSERT_TRUE(wide->LastDrawWasOnCpu());
    EXPECT_EQ(1, wide->BuiltTextCount());
    if (wide->TwoPassAvailable()) {
        wide->SetCpuPasses(false);
        Drawn(scene);
        EXPECT_FALSE(wide->LastDrawWasOnCpu());
        EXPECT_EQ(3, wide->BuiltTextCount());
    }
    EXPECT_TRUE(wide->IsUsable());
}

// A view the prefilter draws never runs its method's own program, so it is not built, a polar
// kernel's neither; it is built, and drawn, once the view no longer shrinks the picture. A
// program never needed has not failed.
TEST_F(PrefilterGlTest, AViewThePrefilterDrawsLeavesItsOwnProgramUnbuilt) {
    LoadNoise(loaded, 300, 225, 37);
    CHeadlessScene& scene = *loaded.scene;
    scene.Layout().SetPrefilter(true);
    // The polar kernel first, so that its program is made for it.
    for (const auto& [name, polar] : {std::pair{"ewa_lanczos", true}, {"lanczos3", false}}) {
        SCOPED_TRACE(name);
        scene.SetMethod(Method(name));
        const auto* own = dynamic_cast<const CSeparableProgram*>(scene.Layout().CurrentShader());
        ASSERT_NE(nullptr, own);
        const int built = own->BuiltTextCount();
        EXPECT_TRUE(own->IsUsable());
        scene.SetZoomWindow(Region(3.7, loaded.width, 0.2f, 0.35f));
        Drawn(scene);
        EXPECT_EQ(built, own->BuiltTextCount());
        EXPECT_TRUE(scene.Layout().Views().front()->ProgramSkipped());
        scene.SetZoomWindow(Region(0.5, loaded.width, 0.2f, 0.35f));
        Drawn(scene);
        EXPECT_GT(own->BuiltTextCount(), built);
        EXPECT_FALSE(scene.Layout().Views().front()->ProgramSkipped());
        if (polar) {
            EXPECT_EQ(0, built) << "nothing is built before a view draws";
            EXPECT_EQ(1, own->Polar()->ProgramCount());
        }
    }
}

// In linear light the widened taps weigh decoded texels, on the CPU (which decodes its copy
// itself) as on the GPU (which reads the decoded picture), and the result is encoded back.
TEST_F(PrefilterGlTest, InLinearLightTheWidenedTapsWeighDecodedTexels) {
    LoadNoise(loaded, 300, 225, 23);
    CHeadlessScene& scene = *loaded.scene;
    scene.Layout().SetPrefilter(true);
    ASSERT_TRUE(scene.SetColour({true, false}).isEmpty());
    CReferenceRenderer picture(loaded.width, loaded.height, loaded.texels.data());
    picture.SetLinearLight(true);
    for (const bool onCpu : {true, false}) {
        for (const char* name : {"catmull-rom", "lanczos3"}) {
            SCOPED_TRACE(std::string(name) + (onCpu ? " on the CPU" : " on the GPU"));
            const MethodChoice method = Method(name);
            scene.SetMethod(method);
            const ZoomWindow zoom = Region(3.7, loaded.width, 0.2f, 0.35f);
            scene.SetZoomWindow(zoom);
            ASSERT_NE(nullptr, scene.Layout().WideProgram());
            scene.Layout().WideProgram()->SetCpuPasses(onCpu);
            const Bytes view = Drawn(scene);
            EXPECT_EQ(onCpu, scene.Layout().WideProgram()->LastDrawWasOnCpu());
            const CSeparableReference reference(picture, method.Description());
            std::string at;
            EXPECT_LE(WorstDifference(view, reference.RenderBgr(zoom, kViewWidth, kViewHeight), at),
                      1)
                << "at " << at;
        }
    }
}

// A 16-bit picture is read back and filtered at its 16 bits: the CPU's view is the GPU passes'
// within a quarter of an 8-bit level, and a new picture is read back anew.
TEST_F(PrefilterGlTest, A16BitPictureIsFilteredAtItsDepthOnTheCpuAsOnTheGpu) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto scene = std::make_unique<CHeadlessScene>();
    ASSERT_TRUE(scene->Init(kViewWidth, kViewHeight)) << scene->InitFailure();
    scene->Layout().SetPrefilter(true);
    scene->SetMethod(Method("catmull-rom"));
    std::mt19937 random(16);
    for (int picture = 0; picture < 2; ++picture) {
        QImage deep(170, 130, QImage::Format_RGBX64);
        for (int y = 0; y < deep.height(); ++y) {
            auto* row = reinterpret_cast<QRgba64*>(deep.scanLine(y));
            for (int x = 0; x < deep.width(); ++x) {
                row[x] = qRgba64(random() % 65536, random() % 65536, random() % 65536, 65535);
            }
        }
        const QString path = dir.filePath(QStringLiteral("deep%1.png").arg(picture));
        ASSERT_TRUE(deep.save(path));
        ASSERT_TRUE(scene->LoadPicture(path).isEmpty());
        if (scene->Layout().WideProgram() != nullptr) {
            EXPECT_FALSE(scene->Layout().WideProgram()->HoldsPictureCopy())
                << "the copy of the previous picture goes when a new one is loaded";
        }
        scene->SetZoomWindow(Region(3.7, deep.width(), 0.1f, 0.15f));
        ImageBuffer views[2];
        for (const bool onCpu : {true, false}) {
            ASSERT_NE(nullptr, scene->Layout().WideProgram());
            scene->Layout().WideProgram()->SetCpuPasses(onCpu);
            scene->DrawFrame();
            EXPECT_EQ(onCpu, scene->Layout().WideProgram()->LastDrawWasOnCpu());
            ASSERT_TRUE(scene->ReadMainView(views[onCpu ? 0 : 1]));
            ASSERT_EQ(PixelLayout::Bgr16, views[onCpu ? 0 : 1].layout);
        }
        int worst = 0;
        for (int y = 1; y + 1 < kViewHeight; ++y) {
            const auto* cpu = reinterpret_cast<const std::uint16_t*>(views[0].pixels.get() +
                                                                     views[0].RowBytes() * y);
            const auto* gpu = reinterpret_cast<const std::uint16_t*>(views[1].pixels.get() +
                                                                     views[1].RowBytes() * y);
            for (int i = 3; i < 3 * (kViewWidth - 1); ++i) {
                worst = std::max(worst, std::abs(int(cpu[i]) - int(gpu[i])));
            }
        }
        EXPECT_LE(worst, 64) << "picture " << picture;
        // The view holds the picture's full range, not its top 8 bits alone.
        int lowBits = 0;
        const auto* cpu = reinterpret_cast<const std::uint16_t*>(views[0].pixels.get() +
                                                                 views[0].RowBytes() * 10);
        for (int i = 3; i < 3 * (kViewWidth - 1); ++i) {
            lowBits |= cpu[i] & 0xff;
        }
        EXPECT_NE(0, lowBits);
    }
    scene->Layout().WideProgram()->SetCpuPasses(true);
    scene->DrawFrame();
    EXPECT_TRUE(scene->Layout().WideProgram()->HoldsPictureCopy());
    scene->Layout().SetPrefilter(false);
    EXPECT_FALSE(scene->Layout().WideProgram()->HoldsPictureCopy())
        << "the copy goes with the switch";
    scene->Setup().MakeCurrent();
}

TEST_F(PrefilterGlTest, MagnifiedViewsAreDrawnAsWithoutIt) {
    LoadNoise(loaded, 60, 45, 5);
    CHeadlessScene& scene = *loaded.scene;
    // 0.4 texels per pixel, and exactly 1.
    for (const double factor : {0.4, 1.0}) {
        scene.SetZoomWindow(Region(factor, loaded.width, 0.2f, 0.1f));
        for (const char* name : {"nearest", "linear", "bilinear", "catmull-rom", "lanczos3"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(factor));
            scene.SetMethod(Method(name));
            scene.Layout().SetPrefilter(false);
            const Bytes without = Drawn(scene);
            scene.Layout().SetPrefilter(true);
            EXPECT_EQ(without, Drawn(scene));
        }
    }
}

// Half the range the view's columns span, over the range of the picture's grating: how much of
// the grating survives. The outermost columns and rows are left out (the frame line).
double KeptAmplitude(const Bytes& view, double pictureRange) {
    int low = 255;
    int high = 0;
    for (int y = 2; y < kViewHeight - 2; ++y) {
        for (int x = 2; x < kViewWidth - 2; ++x) {
            const int green = view[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + 1)];
            low = std::min(low, green);
            high = std::max(high, green);
        }
    }
    return (high - low) / pictureRange;
}

// A grating of 0.5 cycles per texel, 0.5 + 0.4 cos(pi x), seen 7 texels to a pixel: far above
// what the view can hold (1/14 cycle per texel). Unfiltered, every view pixel samples one
// texel centre, and the grating comes through in full, aliased; prefiltered it is gone, through
// the widened kernel as through the mipmaps, which average it away exactly.
TEST_F(PrefilterGlTest, AGratingAboveTheViewsNyquistFrequencyIsFilteredAway) {
    Load(loaded, 280, 210, [](int x, int) {
        const int level = static_cast<int>(std::lround(255.0 * (0.5 + 0.4 * std::cos(M_PI * x))));
        return qRgb(level, level, level);
    });
    const double range = std::lround(255 * 0.9) - std::lround(255 * 0.1);
    CHeadlessScene& scene = *loaded.scene;
    scene.SetZoomWindow({0.0f, 0.0f, 1.0f, 1.0f});
    for (const char* name : {"nearest", "linear", "bilinear", "catmull-rom"}) {
        SCOPED_TRACE(name);
        scene.SetMethod(Method(name));
        scene.Layout().SetPrefilter(false);
        EXPECT_GT(KeptAmplitude(Drawn(scene), range), 0.8);
        scene.Layout().SetPrefilter(true);
        EXPECT_LT(KeptAmplitude(Drawn(scene), range), 0.05);
    }
}

TEST_F(PrefilterGlTest, TheOpenGlMethodsDrawThroughMipmapsBuiltOnce) {
    Load(loaded, 280, 210, [](int x, int y) { return qRgb(x % 256, y % 256, 128); });
    CHeadlessScene& scene = *loaded.scene;
    scene.SetZoomWindow({0.0f, 0.0f, 1.0f, 1.0f});
    scene.SetMethod(Method("linear"));
    // The small main view draws no overview, and nothing has asked for mipmaps yet.
    Drawn(scene);
    EXPECT_FALSE(scene.Texture().HasMipmaps());
    scene.Layout().SetPrefilter(true);
    Drawn(scene);
    ASSERT_TRUE(scene.Texture().HasMipmaps());
    scene.Texture().BindTexture();
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(35, width);
    EXPECT_EQ(26, height);
    // Left on the plain linear filter for whatever draws next.
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(GL_LINEAR, minFilter);
    // A new picture's mipmaps are built anew.
    Loaded other;
    const QString path = loaded.dir->filePath(QStringLiteral("other.png"));
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(small.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    EXPECT_FALSE(scene.Texture().HasMipmaps());
    const Bytes view = Drawn(scene);
    EXPECT_TRUE(scene.Texture().HasMipmaps());
    EXPECT_EQ(200, view[static_cast<std::size_t>(RowSize(kViewWidth) * 15 + 3 * 20 + 1)]);
}

// The overview is prefiltered whatever the switch says: a 700 x 525 grating of 0.5 cycles per
// texel in the 200 x 150 overview (3.5 texels a pixel) is the grating's mean grey there, where the
// plain linear filter would show half of it.
TEST_F(PrefilterGlTest, TheOverviewIsPrefilteredWithTheSwitchOff) {
    loaded.dir = std::make_unique<QTemporaryDir>();
    loaded.scene = std::make_unique<CHeadlessScene>();
    CHeadlessScene& scene = *loaded.scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    QImage picture(700, 525, QImage::Format_RGB32);
    for (int y = 0; y < 525; ++y) {
        for (int x = 0; x < 700; ++x) {
            const int level = x % 2 == 0 ? 230 : 25;
            picture.setPixel(x, y, qRgb(level, level, level));
        }
    }
    const QString path = loaded.dir->filePath(QStringLiteral("grating.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    EXPECT_FALSE(scene.Layout().Prefilter());
    // The whole picture, so that the region's marker runs along the overview's edge.
    scene.Fit();
    scene.DrawFrame();
    ASSERT_NE(nullptr, scene.Setup().Frame());
    // The overview's inside, clear of its frame and the marker.
    std::vector<std::uint8_t> overview(static_cast<std::size_t>(RowSize(160)) * 110);
    ASSERT_TRUE(scene.Setup().Frame()->ReadBgr(825, 30, 160, 110, overview.data()));
    int low = 255;
    int high = 0;
    for (int y = 0; y < 110; ++y) {
        for (int x = 0; x < 160; ++x) {
            const int green = overview[static_cast<std::size_t>(RowSize(160) * y + 3 * x + 1)];
            low = std::min(low, green);
            high = std::max(high, green);
        }
    }
    EXPECT_LT(high - low, 10) << "from " << low << " to " << high;
    // The mean of the stored levels 230 and 25, as the views see them.
    EXPECT_NEAR(128, (low + high) / 2, 3);
}

// A caller that reads the main view alone turns the overview off: the main view is the same to
// the byte, and neither the overview's reduced copy nor mipmaps are made, opaque picture or
// transparent.
TEST_F(PrefilterGlTest, WithoutTheOverviewTheMainViewIsTheSameAndNoCopyIsMade) {
    loaded.dir = std::make_unique<QTemporaryDir>();
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        QImage picture(700, 525, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < 525; ++y) {
            for (int x = 0; x < 700; ++x) {
                picture.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 40 + x % 200));
            }
        }
        const QString path = loaded.dir->filePath(QStringLiteral("picture%1.png").arg(transparent));
        ASSERT_TRUE(picture.save(path));
        Bytes views[2];
        for (const bool overview : {true, false}) {
            CHeadlessScene scene;
            ASSERT_TRUE(scene.Init()) << scene.InitFailure();
            scene.SetOverviewDrawn(overview);
            ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
            scene.SetMethod(Method("catmull-rom"));
            scene.Fit();
            scene.DrawFrame();
            ASSERT_TRUE(scene.ReadMainView(views[overview ? 0 : 1]));
            EXPECT_EQ(overview && !transparent, scene.Texture().HasOverviewCopy());
            EXPECT_EQ(overview && transparent, scene.Texture().HasMipmaps());
        }
        EXPECT_TRUE(views[0] == views[1]);
    }
}

// A 6000 x 4000 JPEG at the fit, prefiltered: filtered band by band as it is decoded, with no
// copy of the picture, the view is the one the picture's own texture gives, to the byte, for a
// family kernel and a fixed shader method; the rows held at once are a small part of the picture.
TEST_F(PrefilterGlTest, AStreamedFitIsThePicturesOwnViewToTheByte) {
    loaded.dir = std::make_unique<QTemporaryDir>();
    QImage picture(6000, 4000, QImage::Format_RGB32);
    std::mt19937 random(41);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = static_cast<int>(random() % 64);
            row[x] = qRgb((x / 24 + noise) % 256, (y / 16 + noise) % 256, (x + y) / 40 % 256);
        }
    }
    const QString path = loaded.dir->filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(picture.save(path, "JPEG", 90));
    for (const char* name : {"lanczos3", "catmull-rom"}) {
        SCOPED_TRACE(name);
        Bytes views[2];
        for (const bool streamed : {true, false}) {
            CHeadlessScene scene;
            ASSERT_TRUE(scene.Init()) << scene.InitFailure();
            scene.SetOverviewDrawn(false);
            scene.SetMethod(Method(name));
            if (streamed) {
                scene.StreamPrefilteredFit(Method(name));
            }
            ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
            ASSERT_EQ(streamed, scene.PictureStreamed());
            EXPECT_EQ(6000, scene.ImageWidth());
            EXPECT_EQ(4000, scene.ImageHeight());
            scene.Layout().SetPrefilter(true);
            scene.Fit();
            views[streamed ? 0 : 1] = Drawn(scene);
            ASSERT_NE(nullptr, scene.Layout().WideProgram());
            EXPECT_TRUE(scene.Layout().WideProgram()->LastDrawWasOnCpu());
            if (streamed) {
                EXPECT_FALSE(scene.Layout().WideProgram()->HoldsPictureCopy());
                EXPECT_GT(scene.StreamedRowsHeld(), 0);
                EXPECT_LT(scene.StreamedRowsHeld(), 4000 / 8);
            }
        }
        EXPECT_TRUE(views[0] == views[1]);
    }
}

// All In One's tiles, a third of the main view each way, shrink the picture more than the single
// view: each tile is its own method's widened reference at the tile's own factor (the labels'
// rows and the frame lines left out).
TEST_F(PrefilterGlTest, AllInOnesTilesArePrefilteredAtTheirOwnFactor) {
    loaded.dir = std::make_unique<QTemporaryDir>();
    loaded.scene = std::make_unique<CHeadlessScene>();
    CHeadlessScene& scene = *loaded.scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    std::mt19937 random(31);
    QImage picture(600, 450, QImage::Format_RGB32);
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 600; ++x) {
            picture.setPixel(
                x, y,
                qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                     static_cast<int>(random() % 256)));
        }
    }
    const QString path = loaded.dir->filePath(QStringLiteral("random.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    Bytes texels(static_cast<std::size_t>(RowSize(600) * 450));
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 600; ++x) {
            const QRgb pixel = picture.pixel(x, 449 - y);
            std::uint8_t* p = &texels[static_cast<std::size_t>(RowSize(600) * y + 3 * x)];
            p[0] = static_cast<std::uint8_t>(qBlue(pixel));
            p[1] = static_cast<std::uint8_t>(qGreen(pixel));
            p[2] = static_cast<std::uint8_t>(qRed(pixel));
        }
    }
    const TileSet tiles = {Method("catmull-rom"), Method("lanczos3"), Method("bilinear"),
                           Method("bell"),        Method("mitchell"), Method("bspline"),
                           Method("triangular")};
    scene.SetTiles(tiles);
    scene.SelectMethod(1008);
    scene.Layout().SetPrefilter(true);
    // The whole picture: 2.26 texels a tile pixel (0.75 in the single view).
    scene.SetZoomWindow({0.0f, 0.0f, 1.0f, 1.0f});
    const Bytes frame = Drawn(scene);
    const CReferenceRenderer source(600, 450, texels.data());
    for (const int tile : {0, 4}) {
        SCOPED_TRACE(tiles[static_cast<std::size_t>(tile)].Name());
        const Bytes expected =
            CSeparableReference(source, tiles[static_cast<std::size_t>(tile)].Description())
                .RenderBgr(scene.Region(), 266, 200);
        const int left = 266 * (tile % 3);
        const int bottom = 200 * (tile / 3);
        int worst = 0;
        for (int y = 25; y < 199; ++y) {
            for (int x = 1; x < 265; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int got = frame[static_cast<std::size_t>(RowSize(800) * (bottom + y) +
                                                                   3 * (left + x) + c)];
                    const int want =
                        expected[static_cast<std::size_t>(RowSize(266) * y + 3 * x + c)];
                    worst = std::max(worst, std::abs(got - want));
                }
            }
        }
        EXPECT_LE(worst, 1);
    }
}

TEST_F(PrefilterGlTest, TheComparisonTakesTheSwitch) {
    LoadNoise(loaded, 300, 225, 23);
    CHeadlessScene& scene = *loaded.scene;
    const ZoomWindow zoom = Region(3.7, loaded.width, 0.2f, 0.3f);
    scene.SetZoomWindow(zoom);
    CompareSettings settings;
    settings.mode = CompareMode::Split;
    settings.methodA = Method("catmull-rom");
    settings.methodB = Method("lanczos3");
    scene.SetCompare(settings);
    scene.Layout().SetPrefilter(true);
    scene.DrawFrame();
    Bytes a;
    Bytes b;
    ASSERT_TRUE(scene.ReadCompareViews(a, b));
    const CReferenceRenderer picture(loaded.width, loaded.height, loaded.texels.data());
    std::string at;
    EXPECT_LE(WorstDifference(a,
                              CSeparableReference(picture, settings.methodA.Description())
                                  .RenderBgr(zoom, kViewWidth, kViewHeight),
                              at),
              1)
        << "A at " << at;
    EXPECT_LE(WorstDifference(b,
                              CSeparableReference(picture, settings.methodB.Description())
                                  .RenderBgr(zoom, kViewWidth, kViewHeight),
                              at),
              1)
        << "B at " << at;
}

}  // namespace
