#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CCompareView.h"
#include "CFrameBuffer.h"
#include "CGLExtension.h"
#include "CGLSetup.h"
#include "CHeadlessScene.h"
#include "CompareImages.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of random texels, so that every pair of methods differs somewhere, magnified under a
// region that reaches past its left edge, so that the outside grey is compared too.
void LoadScene(CHeadlessScene& scene, const QTemporaryDir& dir) {
    std::mt19937 random(5);
    QImage picture(61, 47, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        }
    }
    const QString path = dir.filePath(QStringLiteral("random.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    ASSERT_TRUE(scene.SetRegion(-0.04, 0.2, 0.3).isEmpty());
}

// The main view of `method` alone, as --method would write it.
Bytes SingleView(CHeadlessScene& scene, const MethodChoice& method) {
    scene.SetCompare(CompareSettings{});
    scene.SetMethod(method);
    scene.DrawFrame();
    Bytes view;
    EXPECT_TRUE(scene.ReadMainView(view));
    return view;
}

CompareSettings Settings(CompareMode mode, const MethodChoice& a, const MethodChoice& b) {
    CompareSettings settings;
    settings.mode = mode;
    settings.methodA = a;
    settings.methodB = b;
    return settings;
}

Bytes DrawnMainView(CHeadlessScene& scene, const CompareSettings& settings) {
    scene.SetCompare(settings);
    scene.DrawFrame();
    Bytes view;
    EXPECT_TRUE(scene.ReadMainView(view));
    return view;
}

BgrImage AsImage(const Bytes& bytes, int width, int height) {
    BgrImage image(width, height);
    image.bytes = bytes;
    return image;
}

// Pixels of [x0, x1) x [y0, y1) (bottom-up rows) where the two views differ in any channel.
int Mismatches(const Bytes& actual, const Bytes& expected, int width, int x0, int x1, int y0,
               int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(RowSize(width) * y + 3 * x);
            if (actual[at] != expected[at] || actual[at + 1] != expected[at + 1] ||
                actual[at + 2] != expected[at + 2]) {
                ++count;
            }
        }
    }
    return count;
}

class CompareGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = std::make_unique<QTemporaryDir>();
        s_Scene = std::make_unique<CHeadlessScene>();
        ASSERT_TRUE(s_Scene->Init()) << s_Scene->InitFailure();
        LoadScene(*s_Scene, *s_Dir);
    }
    static void TearDownTestSuite() {
        s_Scene.reset();
        s_Dir.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_Scene != nullptr && s_Scene->Setup().HasContext());
        s_Scene->Setup().MakeCurrent();
    }

    static std::unique_ptr<QTemporaryDir> s_Dir;
    static std::unique_ptr<CHeadlessScene> s_Scene;
};

std::unique_ptr<QTemporaryDir> CompareGlTest::s_Dir;
std::unique_ptr<CHeadlessScene> CompareGlTest::s_Scene;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The compared views are the single views to the byte, and the figures are theirs; for family
// kernels too, whose views take a new kernel without a new program (lanczos3 to mitchell as A,
// spline36 to cubic:0:0.5 as B).
TEST_F(CompareGlTest, ViewsAndFiguresAreThoseOfTheTwoSingleViews) {
    CHeadlessScene& scene = *s_Scene;
    using kernels::KernelFamily;
    const MethodChoice lanczos3(KernelFamily::Lanczos(3));
    const MethodChoice mitchell(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0));
    const MethodChoice spline36(KernelFamily::Spline36());
    const MethodChoice catmullCubic(KernelFamily::Cubic(0.0, 0.5));
    const std::pair<MethodChoice, MethodChoice> pairs[] = {{0, 1},
                                                           {1, 2},
                                                           {3, 6},
                                                           {5, 4},
                                                           {0, 6},
                                                           {6, 2},
                                                           {lanczos3, spline36},
                                                           {mitchell, catmullCubic},
                                                           {lanczos3, 6},
                                                           {1, lanczos3}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a.Name() + " against " + b.Name());
        const Bytes viewA = SingleView(scene, a);
        const Bytes viewB = SingleView(scene, b);
        const CompareStats expected =
            CompareImages::Stats(viewA.data(), viewB.data(), kWidth, kHeight);
        // Random texels: every pair differs, the nearly equal linear pair included.
        EXPECT_GT(expected.differingPixels, 0);
        for (CompareMode mode : {CompareMode::Difference, CompareMode::Split}) {
            DrawnMainView(scene, Settings(mode, a, b));
            Bytes comparedA;
            Bytes comparedB;
            ASSERT_TRUE(scene.ReadCompareViews(comparedA, comparedB));
            EXPECT_EQ(0, Mismatches(comparedA, viewA, kWidth, 0, kWidth, 0, kHeight));
            EXPECT_EQ(0, Mismatches(comparedB, viewB, kWidth, 0, kWidth, 0, kHeight));
            CompareStats stats;
            ASSERT_TRUE(scene.CompareStatsOfLastFrame(stats));
            EXPECT_EQ(expected, stats);
        }
    }
}

// The difference picture drawn on the GPU, and by the path without programs, is |A - B| x G of
// the two single views (or the signed map) at every pixel.
TEST_F(CompareGlTest, DifferencePictureIsTheCpuDifferenceOfTheSingleViews) {
    CHeadlessScene& scene = *s_Scene;
    const int a = 1;
    const int b = 6;
    const Bytes viewA = SingleView(scene, a);
    const Bytes viewB = SingleView(scene, b);
    struct Case {
        int gain;
        bool isSigned;
    };
    const Case cases[] = {{1, false},   {4, false}, {16, false}, {64, false},
                          {255, false}, {1, true},  {16, true}};
    CCompareView* compare = nullptr;
    for (const Case& c : cases) {
        for (bool cpu : {false, true}) {
            SCOPED_TRACE("gain " + std::to_string(c.gain) + (c.isSigned ? " signed" : "") +
                         (cpu ? " cpu" : " gpu"));
            CompareSettings settings = Settings(CompareMode::Difference, a, b);
            settings.gain = c.gain;
            settings.signedDifference = c.isSigned;
            scene.SetCompare(settings);
            compare = scene.Layout().CompareView();
            ASSERT_NE(nullptr, compare);
            compare->SetForceCpuDifference(cpu);
            scene.DrawFrame();
            EXPECT_EQ(!cpu, compare->DifferenceOnGpu());
            Bytes drawn;
            ASSERT_TRUE(scene.ReadMainView(drawn));
            Bytes expected(drawn.size());
            CompareImages::Difference(viewA.data(), viewB.data(), kWidth, kHeight, c.gain,
                                      c.isSigned, expected.data());
            const int mismatches = Mismatches(drawn, expected, kWidth, 0, kWidth, 0, kHeight);
            EXPECT_EQ(0, mismatches) << WriteFailureImages(
                "difference-" + std::to_string(c.gain) + (cpu ? "-cpu" : "-gpu"),
                AsImage(drawn, kWidth, kHeight), AsImage(expected, kWidth, kHeight));
        }
    }
    compare->SetForceCpuDifference(false);
}

// Left of the divider A's pixels, right of it B's, the divider line between, each side
// labelled; at three places of the divider.
TEST_F(CompareGlTest, SplitShowsAToTheLeftAndBToTheRightOfTheDivider) {
    CHeadlessScene& scene = *s_Scene;
    const int a = 0;
    const int b = 6;
    const Bytes viewA = SingleView(scene, a);
    const Bytes viewB = SingleView(scene, b);
    constexpr int kHalf = CCompareView::kDividerHalfWidth;
    constexpr int kBand = CCompareView::kLabelBand;
    for (double divider : {0.1, 0.5, 0.83}) {
        SCOPED_TRACE("divider " + std::to_string(divider));
        CompareSettings settings = Settings(CompareMode::Split, a, b);
        settings.divider = divider;
        const Bytes drawn = DrawnMainView(scene, settings);
        const int x = CompareImages::DividerColumn(divider, kWidth);
        EXPECT_EQ(x, scene.Layout().CompareDividerX());
        EXPECT_EQ(0, Mismatches(drawn, viewA, kWidth, 0, x - kHalf, kBand, kHeight));
        EXPECT_EQ(0, Mismatches(drawn, viewB, kWidth, x + kHalf, kWidth, kBand, kHeight));
        // The line is there over the whole height, and the labels in the band.
        Bytes white(drawn.size(), 255);
        EXPECT_EQ(0, Mismatches(drawn, white, kWidth, x - 1, x + 1, 0, kHeight));
        EXPECT_GT(Mismatches(drawn, viewA, kWidth, 0, x - kHalf, 0, kBand), 0);
        EXPECT_GT(Mismatches(drawn, viewB, kWidth, x + kHalf, kWidth, 0, kBand), 0);
        // Apart from the line and the labels, the sides do differ: the split shows two methods.
        EXPECT_GT(Mismatches(drawn, viewB, kWidth, 0, x - kHalf, kBand, kHeight), 0);
    }
}

// Flicker shows A, then B, then A again, each labelled, as showingB says.
TEST_F(CompareGlTest, FlickerAlternatesBetweenTheTwoViews) {
    CHeadlessScene& scene = *s_Scene;
    const int a = 2;
    const int b = 5;
    const Bytes viewA = SingleView(scene, a);
    const Bytes viewB = SingleView(scene, b);
    constexpr int kBand = CCompareView::kLabelBand;
    CompareSettings settings = Settings(CompareMode::Flicker, a, b);
    for (bool showingB : {false, true, false, true}) {
        settings.showingB = showingB;
        const Bytes drawn = DrawnMainView(scene, settings);
        const Bytes& shown = showingB ? viewB : viewA;
        const Bytes& other = showingB ? viewA : viewB;
        EXPECT_EQ(0, Mismatches(drawn, shown, kWidth, 0, kWidth, kBand, kHeight)) << showingB;
        EXPECT_GT(Mismatches(drawn, other, kWidth, 0, kWidth, kBand, kHeight), 0) << showingB;
        EXPECT_GT(Mismatches(drawn, shown, kWidth, 0, kWidth, 0, kBand), 0) << "no label";
    }
}

// The overview beside the main view is the same in a comparison, and turning the comparison off
// gives back the layout's own view.
TEST_F(CompareGlTest, OverviewStaysAndOffRestoresTheSingleView) {
    CHeadlessScene& scene = *s_Scene;
    const Bytes single = SingleView(scene, 3);
    const int overviewWidth = CGLSetup::kRenderWidth - kWidth;
    Bytes overview(static_cast<std::size_t>(RowSize(overviewWidth) * kHeight));
    ASSERT_TRUE(scene.Setup().Frame()->ReadBgr(kWidth, 0, overviewWidth, kHeight, overview.data()));
    DrawnMainView(scene, Settings(CompareMode::Difference, 0, 6));
    Bytes comparedOverview(overview.size());
    ASSERT_TRUE(
        scene.Setup().Frame()->ReadBgr(kWidth, 0, overviewWidth, kHeight, comparedOverview.data()));
    EXPECT_EQ(overview, comparedOverview);
    const Bytes after = DrawnMainView(scene, CompareSettings{});
    EXPECT_EQ(0, Mismatches(after, single, kWidth, 0, kWidth, 0, kHeight));
    Bytes a;
    Bytes b;
    EXPECT_FALSE(scene.ReadCompareViews(a, b));
}

// A main view of another size, odd in width so rows are padded: the views are that size and the
// difference is still exact.
TEST(CompareSizeGlTest, DifferenceAtAnotherViewSize) {
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init(333, 201)) << scene.InitFailure();
    LoadScene(scene, dir);
    const Bytes viewA = SingleView(scene, 4);
    const Bytes viewB = SingleView(scene, 0);
    CompareSettings settings = Settings(CompareMode::Difference, 4, 0);
    settings.gain = 4;
    const Bytes drawn = DrawnMainView(scene, settings);
    ASSERT_EQ(static_cast<std::size_t>(RowSize(333) * 201), drawn.size());
    Bytes expected(drawn.size());
    CompareImages::Difference(viewA.data(), viewB.data(), 333, 201, 4, false, expected.data());
    EXPECT_EQ(0, Mismatches(drawn, expected, 333, 0, 333, 0, 201)) << WriteFailureImages(
        "difference-333x201", AsImage(drawn, 333, 201), AsImage(expected, 333, 201));
    Bytes a;
    Bytes b;
    ASSERT_TRUE(scene.ReadCompareViews(a, b));
    EXPECT_EQ(viewA, a);
    EXPECT_EQ(viewB, b);
}

// A driver without shader objects: the two OpenGL methods are still compared, the difference
// worked out on the CPU, to the same pixels.
TEST(CompareSizeGlTest, WithoutShaderObjectsTheOpenGlMethodsAreStillCompared) {
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    LoadScene(scene, dir);
    const Bytes viewA = SingleView(scene, 0);
    const Bytes viewB = SingleView(scene, 1);
    std::wstring missing;
    CGLSetup& setup = scene.Setup();
    const auto withoutShaders = [&setup](const char* name) -> void* {
        return std::string(name) == "glCreateProgramObjectARB" ? nullptr
                                                               : setup.ResolveEntryPoint(name);
    };
    ASSERT_FALSE(CGLExtension::GetInstance().LoadEntryPoints(withoutShaders, missing));
    CompareSettings settings = Settings(CompareMode::Difference, 0, 1);
    settings.gain = 64;
    const Bytes drawn = DrawnMainView(scene, settings);
    const bool onGpu = scene.Layout().CompareView()->DifferenceOnGpu();
    // The table goes back to the driver's own for the tests that follow.
    ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
        [&setup](const char* name) { return setup.ResolveEntryPoint(name); }, missing));
    EXPECT_FALSE(onGpu);
    Bytes expected(drawn.size());
    CompareImages::Difference(viewA.data(), viewB.data(), kWidth, kHeight, 64, false,
                              expected.data());
    EXPECT_EQ(0, Mismatches(drawn, expected, kWidth, 0, kWidth, 0, kHeight));
    CompareStats stats;
    ASSERT_TRUE(scene.CompareStatsOfLastFrame(stats));
    EXPECT_EQ(CompareImages::Stats(viewA.data(), viewB.data(), kWidth, kHeight), stats);
    EXPECT_GT(stats.differingPixels, 0);
}

}  // namespace
