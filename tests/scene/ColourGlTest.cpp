#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CGLExtension.h"
#include "CHeadlessScene.h"
#include "CReferenceRenderer.h"
#include "CSeparableReference.h"
#include "CViewColourStages.h"
#include "ClipRule.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "KernelFamily.h"

// Linear light and clipping drawn on the GPU against the CPU reference, every method.
namespace {

using Bytes = std::vector<std::uint8_t>;
using kernels::KernelFamily;

constexpr int kViewWidth = 200;
constexpr int kViewHeight = 150;

struct Picture {
    int width = 0;
    int height = 0;
    Bytes bgr;  // bottom-up rows of RowSize(width)
};

// Saves `image` and loads it into the scene; the picture's texels as the reference takes them.
Picture Load(CHeadlessScene& scene, const QTemporaryDir& dir, const QImage& image) {
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    EXPECT_TRUE(image.save(path));
    EXPECT_TRUE(scene.LoadPicture(path).isEmpty());
    Picture picture{image.width(), image.height(), {}};
    picture.bgr.assign(static_cast<std::size_t>(RowSize(image.width()) * image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, image.height() - 1 - y);
            std::uint8_t* p =
                &picture.bgr[static_cast<std::size_t>(RowSize(image.width()) * y + 3 * x)];
            p[0] = static_cast<std::uint8_t>(qBlue(pixel));
            p[1] = static_cast<std::uint8_t>(qGreen(pixel));
            p[2] = static_cast<std::uint8_t>(qRed(pixel));
        }
    }
    return picture;
}

QImage RandomImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        }
    }
    return image;
}

// The reference's view of `method` as unclamped floats (encoded back in linear light).
std::vector<float> ReferenceRgb(const Picture& picture, const MethodChoice& method,
                                const ZoomWindow& region, bool linearLight) {
    CReferenceRenderer reference(picture.width, picture.height, picture.bgr.data());
    reference.SetLinearLight(linearLight);
    if (method.IsFamily()) {
        return CSeparableReference(reference, method.Description(), false)
            .RenderRgb(region, kViewWidth, kViewHeight);
    }
    return reference.RenderRgb(method.Type(), region, kViewWidth, kViewHeight);
}

Bytes Drawn(CHeadlessScene& scene) {
    scene.DrawFrame();
    Bytes view;
    EXPECT_TRUE(scene.ReadMainView(view));
    EXPECT_TRUE(scene.ShaderFailures().isEmpty()) << scene.ShaderFailures().toStdString();
    return view;
}

BgrImage AsImage(const Bytes& bytes) {
    BgrImage image(kViewWidth, kViewHeight);
    image.bytes = bytes;
    return image;
}

Bytes ToBgr(const std::vector<float>& rgb) {
    Bytes bgr(static_cast<std::size_t>(RowSize(kViewWidth) * kViewHeight), 0);
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            const float* c = &rgb[(static_cast<std::size_t>(y) * kViewWidth + x) * 3];
            std::uint8_t* p = &bgr[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x)];
            p[0] = CReferenceRenderer::ToUnorm8(c[2]);
            p[1] = CReferenceRenderer::ToUnorm8(c[1]);
            p[2] = CReferenceRenderer::ToUnorm8(c[0]);
        }
    }
    return bgr;
}

// Over the view within its blue frame line.
int WorstDifference(const Bytes& a, const Bytes& b, std::string& at) {
    int worst = 0;
    for (int y = 1; y < kViewHeight - 1; ++y) {
        for (int x = 3; x < 3 * (kViewWidth - 1); ++x) {
            const std::size_t i = static_cast<std::size_t>(RowSize(kViewWidth) * y + x);
            const int difference = std::abs(int(a[i]) - int(b[i]));
            if (difference > worst) {
                worst = difference;
                at = std::to_string(x / 3) + "," + std::to_string(y);
            }
        }
    }
    return worst;
}

struct MethodCase {
    const char* name;
    MethodChoice method;
    int tolerance;
    // The OpenGL filters' results encoded by the sRGB target, as without shaders.
    bool srgbTarget = false;
    // No linear-light picture, as for a picture too large: the programs decode each texel.
    bool withoutLinearPicture = false;
};

std::string CaseName(const ::testing::TestParamInfo<MethodCase>& info) {
    return info.param.name;
}

// Every method, the two OpenGL ones (the sRGB texture decoding before the fixed-function filter,
// the frame encoding), the five shaders and the family in one pass and in two.
const MethodCase kMethods[] = {
    {"Nearest", MethodChoice(0), 1},
    {"Linear", MethodChoice(1), 2},
    {"BiLinear", MethodChoice(2), 1},
    {"Triangular", MethodChoice(3), 1},
    {"Bell", MethodChoice(4), 1},
    {"BSpline", MethodChoice(5), 1},
    {"CatmullRom", MethodChoice(6), 1},
    {"Mitchell", MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)), 1},
    {"Lanczos3", MethodChoice(KernelFamily::Lanczos(3)), 1},
    {"NearestThroughSrgbTarget", MethodChoice(0), 1, true},
    {"LinearThroughSrgbTarget", MethodChoice(1), 2, true},
    {"LinearDecodingTexture", MethodChoice(1), 2, false, true},
    {"CatmullRomDecodingItself", MethodChoice(6), 1, false, true},
    {"MitchellDecodingItself", MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)), 1, false,
     true},
};

class LinearLightGlTest : public ::testing::TestWithParam<MethodCase> {};

// In linear light each method agrees with the reference that weighs decoded texels and encodes
// the result; and the view differs from the same method in gamma, so the switch did something.
TEST_P(LinearLightGlTest, AgreesWithTheReferenceInLinearLight) {
    const MethodCase& c = GetParam();
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(kViewWidth, kViewHeight)) << scene.InitFailure();
    const Picture picture = Load(scene, dir, RandomImage(37, 29, 3));
    // Past the left and lower edges: the clamped edge texels and the grey outside count too.
    ASSERT_TRUE(scene.SetRegion(-0.05, -0.04, 0.3).isEmpty());
    scene.SetMethod(c.method);
    const Bytes gamma = Drawn(scene);
    auto* stages = dynamic_cast<CViewColourStages*>(scene.Layout().ColourStages());
    ASSERT_NE(nullptr, stages);
    stages->SetEncodeProgramAllowed(!c.srgbTarget);
    stages->SetLinearPictureAllowed(!c.withoutLinearPicture);
    ASSERT_TRUE(scene.SetColour({true, false}).isEmpty());
    const Bytes drawn = Drawn(scene);
    const Bytes expected = ToBgr(ReferenceRgb(picture, c.method, scene.Region(), true));
    std::string at;
    EXPECT_LE(WorstDifference(drawn, expected, at), c.tolerance)
        << "at " << at << " "
        << WriteFailureImages(std::string("linear-") + c.name, AsImage(drawn), AsImage(expected));
    if (c.method.Type() != 0) {
        EXPECT_GT(WorstDifference(drawn, gamma, at), 8) << "linear light changed nothing";
    }
    EXPECT_EQ(-1, scene.ClippedPixels()) << "clipping is not shown";
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, LinearLightGlTest, ::testing::ValuesIn(kMethods), CaseName);

// A sharp edge: a white band between dark grey and black, so that a kernel with negative lobes
// overshoots above 1 beside it and below 0 on the dark side.
QImage EdgeImage() {
    QImage image(12, 9, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int level = x < 4 ? 40 : (x < 8 ? 255 : 0);
            image.setPixel(x, y, qRgb(level, level, level / 2));
        }
    }
    return image;
}

struct ClipCase {
    const char* name;
    MethodChoice method;
    bool linearLight;
    // Whether the reference leaves the range anywhere in the view.
    bool clips;
};

std::string ClipCaseName(const ::testing::TestParamInfo<ClipCase>& info) {
    return info.param.name;
}

const ClipCase kClipCases[] = {
    {"CatmullRom", MethodChoice(6), false, true},
    {"CatmullRomLinearLight", MethodChoice(6), true, true},
    {"Lanczos3", MethodChoice(KernelFamily::Lanczos(3)), false, true},
    {"BSpline", MethodChoice(5), false, false},
    {"Linear", MethodChoice(1), false, false},
};

class ClippingGlTest : public ::testing::TestWithParam<ClipCase> {};

// Magenta exactly where the reference's unclamped value lies above 1, cyan where below 0, the
// reference's pixel elsewhere; the count is that of the painted pixels.
TEST_P(ClippingGlTest, PaintsExactlyWhereTheReferenceLeavesTheRange) {
    const ClipCase& c = GetParam();
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(kViewWidth, kViewHeight)) << scene.InitFailure();
    const Picture picture = Load(scene, dir, EdgeImage());
    ASSERT_TRUE(scene.SetRegion(0.1, 0.1, 0.8).isEmpty());
    scene.SetMethod(c.method);
    ASSERT_TRUE(scene.SetColour({c.linearLight, true}).isEmpty());
    const Bytes drawn = Drawn(scene);
    const std::vector<float> rgb = ReferenceRgb(picture, c.method, scene.Region(), c.linearLight);
    Bytes expected = ToBgr(rgb);
    int above = 0;
    int below = 0;
    int unsure = 0;
    Bytes sure(expected.size(), 1);
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            const float* v = &rgb[(static_cast<std::size_t>(y) * kViewWidth + x) * 3];
            std::uint8_t* p = &expected[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x)];
            const int side = kernels::ClipSide(v[0], v[1], v[2]);
            // Values within a hair of the rule's edge may fall either way on the GPU.
            constexpr float kHair = 2e-4f;
            if (kernels::ClipSide(v[0] + kHair, v[1] + kHair, v[2] + kHair) !=
                kernels::ClipSide(v[0] - kHair, v[1] - kHair, v[2] - kHair)) {
                ++unsure;
                sure[static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x)] = 0;
                continue;
            }
            if (side != 0) {
                p[0] = 255;
                p[1] = side > 0 ? 0 : 255;
                p[2] = side > 0 ? 255 : 0;
                (side > 0 ? above : below) += 1;
            }
        }
    }
    int wrong = 0;
    std::string at;
    for (int y = 1; y < kViewHeight - 1; ++y) {
        for (int x = 1; x < kViewWidth - 1; ++x) {
            const std::size_t i = static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x);
            if (sure[i] == 0) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                if (std::abs(int(drawn[i + k]) - int(expected[i + k])) > 1) {
                    ++wrong;
                    at = std::to_string(x) + "," + std::to_string(y);
                    break;
                }
            }
        }
    }
    EXPECT_EQ(0, wrong) << "last at " << at << " "
                        << WriteFailureImages(std::string("clip-") + c.name, AsImage(drawn),
                                              AsImage(expected));
    EXPECT_EQ(c.clips, above > 0 && below > 0) << above << " above, " << below << " below";
    // The grey past the picture is none here, so every view pixel is the picture's.
    EXPECT_GE(scene.ClippedPixels(), above + below);
    EXPECT_LE(scene.ClippedPixels(), above + below + unsure);
}

INSTANTIATE_TEST_SUITE_P(Methods, ClippingGlTest, ::testing::ValuesIn(kClipCases), ClipCaseName);

}  // namespace

namespace {

// A driver without shader objects: the two OpenGL methods keep linear light (the sRGB texture
// and an sRGB target need no program), to the same pixels as with them.
TEST(LinearLightWithoutShadersGlTest, TheOpenGlMethodsKeepLinearLight) {
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(kViewWidth, kViewHeight)) << scene.InitFailure();
    const Picture picture = Load(scene, dir, RandomImage(37, 29, 8));
    ASSERT_TRUE(scene.SetRegion(0.2, 0.2, 0.3).isEmpty());
    ASSERT_TRUE(scene.SetColour({true, false}).isEmpty());
    Bytes withShaders[2];
    for (int method = 0; method < 2; ++method) {
        scene.SetMethod(MethodChoice(method));
        withShaders[method] = Drawn(scene);
    }
    CGLSetup& setup = scene.Setup();
    std::wstring missing;
    const auto withoutShaders = [&setup](const char* name) -> void* {
        return std::string(name) == "glCreateProgramObjectARB" ? nullptr
                                                               : setup.ResolveEntryPoint(name);
    };
    ASSERT_FALSE(CGLExtension::GetInstance().LoadEntryPoints(withoutShaders, missing));
    Bytes without[2];
    for (int method = 0; method < 2; ++method) {
        scene.SetMethod(MethodChoice(method));
        without[method] = Drawn(scene);
    }
    ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
        [&setup](const char* name) { return setup.ResolveEntryPoint(name); }, missing));
    for (int method = 0; method < 2; ++method) {
        EXPECT_EQ(withShaders[method], without[method]) << method;
        const Bytes expected =
            ToBgr(ReferenceRgb(picture, MethodChoice(method), scene.Region(), true));
        std::string at;
        EXPECT_LE(WorstDifference(without[method], expected, at), method == 0 ? 1 : 2)
            << method << " at " << at;
    }
}

}  // namespace

namespace {

// The decoded copy follows the picture: a picture loaded while linear light is on is drawn as
// itself, by a program and by a fixed-function filter alike.
TEST(LinearLightPictureGlTest, ANewPictureIsDecodedAnew) {
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(kViewWidth, kViewHeight)) << scene.InitFailure();
    Load(scene, dir, RandomImage(37, 29, 3));
    ASSERT_TRUE(scene.SetColour({true, false}).isEmpty());
    scene.SetMethod(MethodChoice(6));
    Drawn(scene);
    const Picture second = Load(scene, dir, RandomImage(41, 31, 4));
    ASSERT_TRUE(scene.SetRegion(0.2, 0.2, 0.3).isEmpty());
    for (const MethodChoice& method : {MethodChoice(6), MethodChoice(1)}) {
        scene.SetMethod(method);
        const Bytes drawn = Drawn(scene);
        const Bytes expected = ToBgr(ReferenceRgb(second, method, scene.Region(), true));
        std::string at;
        EXPECT_LE(WorstDifference(drawn, expected, at), method.Type() == 1 ? 2 : 1)
            << method.Type() << " at " << at;
    }
}

}  // namespace

namespace {

// The comparison's two views are the single views of their methods, in linear light and with the
// clipping painted, and it counts the clipped pixels of both.
TEST(ColourCompareGlTest, TheComparedViewsAreTheSingleViews) {
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(kViewWidth, kViewHeight)) << scene.InitFailure();
    Load(scene, dir, EdgeImage());
    ASSERT_TRUE(scene.SetRegion(0.1, 0.1, 0.8).isEmpty());
    ASSERT_TRUE(scene.SetColour({true, true}).isEmpty());
    const MethodChoice a(6);
    const MethodChoice b(KernelFamily::Lanczos(3));
    long long clipped = 0;
    Bytes single[2];
    for (int side = 0; side < 2; ++side) {
        scene.SetMethod(side == 0 ? a : b);
        single[side] = Drawn(scene);
        ASSERT_GT(scene.ClippedPixels(), 0);
        clipped += scene.ClippedPixels();
    }
    CompareSettings compare;
    compare.mode = CompareMode::Split;
    compare.methodA = a;
    compare.methodB = b;
    scene.SetCompare(compare);
    scene.DrawFrame();
    Bytes viewA;
    Bytes viewB;
    ASSERT_TRUE(scene.ReadCompareViews(viewA, viewB));
    EXPECT_EQ(single[0], viewA);
    EXPECT_EQ(single[1], viewB);
    EXPECT_EQ(clipped, scene.ClippedPixels());
}

}  // namespace
