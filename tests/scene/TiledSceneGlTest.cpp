// A picture held in tiles draws what the same picture in one texture draws, for every method,
// across the joins and corners of the tiles. The tiles are made small (128 texels a side) so that
// a 300 x 200 picture is cut in 3 x 2 of them, joins at texels 116 and 232 along x and 116 along y.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CGLTexture.h"
#include "CHeadlessScene.h"
#include "CRoundTripScore.h"
#include "CTexelReader.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "KernelFamily.h"
#include "TileLayout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kernels::KernelFamily;

constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 200;
constexpr int kTileSide = 128;
constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;

// A region of the picture in texels: its lower-left corner and size. Every corner lies 1/32 of a
// texel off the texel grid and the samples step by simple fractions of a texel, so no sample
// falls where rounding decides between two texels.
struct Case {
    const char* name;
    double x, y, width, height;
};

const Case kCases[] = {
    // Eight pixels a texel over the corner where four tiles meet.
    {"four tiles' corner", 106.0 + 1.0 / 32, 108.5 + 1.0 / 32, 20.0, 15.0},
    // Over the second join along x and past the picture's top edge.
    {"join at the top edge", 222.0 + 1.0 / 32, 190.0 + 1.0 / 32, 20.0, 15.0},
    // Five pixels for four texels across a join each way (not one to one, where the fixed-function
    // filters choose between magnification and minification by a rounding).
    {"five to four", 40.0 + 1.0 / 32, 50.0 + 1.0 / 32, 128.0, 96.0},
    // Two texels a pixel: every join, and past every edge.
    {"whole picture", -10.0 + 1.0 / 32, -20.0 + 1.0 / 32, 320.0, 240.0},
};

struct Method {
    std::string name;
    std::function<void(CHeadlessScene&)> show;
};

std::vector<Method> Methods() {
    std::vector<Method> methods;
    const char* fixed[] = {"nearest", "linear",  "bilinear",   "triangular",
                           "bell",    "bspline", "catmull-rom"};
    for (int type = 0; type < 7; ++type) {
        methods.push_back({fixed[type], [type](CHeadlessScene& scene) { scene.SetMethod(type); }});
    }
    for (const KernelFamily& kernel : {KernelFamily::Lanczos(4), KernelFamily::Spline36(),
                                       KernelFamily::Cubic(1.0 / 3, 1.0 / 3)}) {
        methods.push_back({MethodChoice(kernel).Name(), [kernel](CHeadlessScene& scene) {
                               scene.SetMethod(MethodChoice(kernel));
                           }});
    }
    methods.push_back({"all in one", [](CHeadlessScene& scene) { scene.SelectMethod(1008); }});
    methods.push_back({"split lanczos3 | catmull-rom", [](CHeadlessScene& scene) {
                           CompareSettings compare;
                           compare.mode = CompareMode::Split;
                           compare.methodA = MethodChoice(KernelFamily::Lanczos(3));
                           compare.methodB = 6;
                           scene.SetCompare(compare);
                       }});
    return methods;
}

class TiledSceneGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = std::make_unique<QTemporaryDir>();
        s_Scene = std::make_unique<CHeadlessScene>();
        ASSERT_TRUE(s_Scene->Init(kViewWidth, kViewHeight)) << s_Scene->InitFailure();
        // Random texels, so that a tap taken from the wrong texel shows.
        std::mt19937 random(16);
        QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
            }
        }
        s_Path = s_Dir->filePath(QStringLiteral("random.png"));
        ASSERT_TRUE(picture.save(s_Path));
    }
    static void TearDownTestSuite() {
        s_Scene.reset();
        s_Dir.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_Scene != nullptr && s_Scene->Setup().HasContext());
        s_Scene->Setup().MakeCurrent();
    }
    void TearDown() override {
        CGLTexture::SetTileSideForTesting(0);
        CGLTexture::SetMemoryBudgetForTesting(0);
        s_Scene->SetCompare({});
    }

    // Every case drawn by every method, in that order.
    static std::vector<Bytes> DrawAll(const std::vector<Method>& methods) {
        std::vector<Bytes> views;
        CHeadlessScene& scene = *s_Scene;
        for (const Method& method : methods) {
            scene.SetCompare({});
            method.show(scene);
            for (const Case& c : kCases) {
                scene.SetZoomWindow({static_cast<float>(c.x / kPictureWidth),
                                     static_cast<float>(c.y / kPictureHeight),
                                     static_cast<float>(c.width / kPictureWidth),
                                     static_cast<float>(c.height / kPictureHeight)});
                scene.DrawFrame();
                Bytes view;
                EXPECT_TRUE(scene.ReadMainView(view));
                EXPECT_TRUE(scene.ShaderFailures().isEmpty()) << method.name;
                views.push_back(std::move(view));
            }
        }
        return views;
    }

    static std::unique_ptr<QTemporaryDir> s_Dir;
    static std::unique_ptr<CHeadlessScene> s_Scene;
    static QString s_Path;
};

std::unique_ptr<QTemporaryDir> TiledSceneGlTest::s_Dir;
std::unique_ptr<CHeadlessScene> TiledSceneGlTest::s_Scene;
QString TiledSceneGlTest::s_Path;

// The worst difference in levels between two views, and the pixel where it lies.
int WorstDifference(const Bytes& a, const Bytes& b, std::string& at) {
    int worst = 0;
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = static_cast<std::size_t>(RowSize(kViewWidth) * y + 3 * x + c);
                const int difference = std::abs(int{a[i]} - int{b[i]});
                if (difference > worst) {
                    worst = difference;
                    at = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return worst;
}

TEST_F(TiledSceneGlTest, EveryMethodDrawsTheTiledPictureAsTheWholeOne) {
    CHeadlessScene& scene = *s_Scene;
    const std::vector<Method> methods = Methods();
    ASSERT_TRUE(scene.LoadPicture(s_Path).isEmpty());
    ASSERT_FALSE(scene.Texture().IsTiled());
    const std::vector<Bytes> whole = DrawAll(methods);

    CGLTexture::SetTileSideForTesting(kTileSide);
    ASSERT_TRUE(scene.LoadPicture(s_Path).isEmpty());
    ASSERT_TRUE(scene.Texture().IsTiled());
    EXPECT_LT(1u, scene.Texture().Layout().Columns().size());
    EXPECT_LT(1u, scene.Texture().Layout().Rows().size());
    const std::vector<Bytes> tiled = DrawAll(methods);

    ASSERT_EQ(whole.size(), tiled.size());
    std::size_t i = 0;
    for (const Method& method : methods) {
        for (const Case& c : kCases) {
            std::string at;
            // The tiles' coordinates are the same points measured from another origin: the
            // weights may round a level apart, the taps never differ.
            EXPECT_LE(WorstDifference(tiled[i], whole[i], at), 1)
                << method.name << ", " << c.name << ", at " << at;
            ++i;
        }
    }
}

// The probe reads the texels a view pixel weighs from whichever tile holds them.
TEST_F(TiledSceneGlTest, TexelsAreReadFromTheTileThatHoldsThem) {
    CHeadlessScene& scene = *s_Scene;
    const QImage picture(s_Path);
    CGLTexture::SetTileSideForTesting(kTileSide);
    ASSERT_TRUE(scene.LoadPicture(s_Path).isEmpty());
    ASSERT_TRUE(scene.Texture().IsTiled());
    CTexelReader reader;
    ASSERT_TRUE(reader.Create(
        [&scene](const char* name) { return scene.Setup().ResolveEntryPoint(name); }));
    // 8 x 8 blocks, the widest kernel's taps, on and around every join and corner.
    for (const int column : {0, 108, 112, 116, 120, 224, 228, 232, 292}) {
        for (const int row : {0, 108, 112, 116, 192}) {
            std::vector<CTexelReader::Rgb> block;
            ASSERT_TRUE(reader.ReadBlock(scene.Texture(), column, row, 8, 8, block))
                << column << "," << row;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const QRgb want = picture.pixel(column + x, kPictureHeight - 1 - (row + y));
                    const CTexelReader::Rgb& got = block[static_cast<std::size_t>(8 * y + x)];
                    ASSERT_EQ(qRed(want), got[0]) << column + x << "," << row + y;
                    ASSERT_EQ(qGreen(want), got[1]) << column + x << "," << row + y;
                    ASSERT_EQ(qBlue(want), got[2]) << column + x << "," << row + y;
                }
            }
        }
    }
    reader.Delete();
}

// The round-trip score reads the tiled picture back whole, each texel from its tile's core.
TEST_F(TiledSceneGlTest, TheScoreReadsTheTiledPictureBackWhole) {
    CHeadlessScene& scene = *s_Scene;
    const auto lookup = [&scene](const char* name) {
        return scene.Setup().ResolveEntryPoint(name);
    };
    ASSERT_TRUE(scene.LoadPicture(s_Path).isEmpty());
    RoundTrip::Picture whole;
    ASSERT_TRUE(CRoundTripScore::ReadTexture(lookup, scene.Texture(), kPictureWidth, kPictureHeight,
                                             whole));
    CGLTexture::SetTileSideForTesting(kTileSide);
    ASSERT_TRUE(scene.LoadPicture(s_Path).isEmpty());
    ASSERT_TRUE(scene.Texture().IsTiled());
    RoundTrip::Picture tiled;
    ASSERT_TRUE(CRoundTripScore::ReadTexture(lookup, scene.Texture(), kPictureWidth, kPictureHeight,
                                             tiled));
    EXPECT_TRUE(whole.bytes == tiled.bytes);
    EXPECT_EQ(whole.bytes.size(), static_cast<std::size_t>(kPictureWidth) * 3 * kPictureHeight);
}

// A picture whose tiles would not fit the memory is refused with its size, and the picture on
// screen stays.
TEST_F(TiledSceneGlTest, APicturePastTheMemoryIsRefusedWithItsSize) {
    CHeadlessScene& scene = *s_Scene;
    ASSERT_TRUE(scene.LoadStartPicture().isEmpty());
    CGLTexture::SetTileSideForTesting(kTileSide);
    CGLTexture::SetMemoryBudgetForTesting(kPictureWidth * kPictureHeight * 2);
    EXPECT_EQ(QStringLiteral("Memory Allocation failed.\nrandom.png\nnot enough memory for a "
                             "picture of 300 x 200"),
              scene.LoadPicture(s_Path));
    EXPECT_EQ(1024, scene.ImageWidth());
    EXPECT_FALSE(scene.Texture().IsTiled());
}

}  // namespace
