#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CGLSLShader.h"
#include "CHeadlessScene.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"

// Family kernels in the scene: the single view, All In One's tiles, a change of kernel without a
// new program, and the fixed methods' programs linked once however often they draw.
namespace {

using Bytes = std::vector<std::uint8_t>;
using kernels::KernelFamily;

// The largest difference, in levels, of the views' pixels [x0, x1) x [y0, y1) (bottom-up rows);
// `at` is where it lies.
int WorstDifference(const Bytes& actual, int actualWidth, int ax, int ay, const Bytes& expected,
                    int width, int x0, int x1, int y0, int y1, std::string& at) {
    int worst = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int got = actual[static_cast<std::size_t>(RowSize(actualWidth) * (ay + y) +
                                                                3 * (ax + x) + c)];
                const int want = expected[static_cast<std::size_t>(RowSize(width) * y + 3 * x + c)];
                if (std::abs(got - want) > worst) {
                    worst = std::abs(got - want);
                    at = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
    }
    return worst;
}

class FamilySceneGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = std::make_unique<QTemporaryDir>();
        s_Scene = std::make_unique<CHeadlessScene>();
        ASSERT_TRUE(s_Scene->Init()) << s_Scene->InitFailure();
        // Random texels, so that every kernel's every tap counts, and a region past the left and
        // lower edges, so that the clamped edge texels and the outside grey are compared too.
        std::mt19937 random(9);
        QImage picture(53, 41, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
            }
        }
        const QString path = s_Dir->filePath(QStringLiteral("random.png"));
        ASSERT_TRUE(picture.save(path));
        ASSERT_TRUE(s_Scene->LoadPicture(path).isEmpty());
        ASSERT_TRUE(s_Scene->SetRegion(-0.05, -0.04, 0.35).isEmpty());
        s_Texels.assign(static_cast<std::size_t>(RowSize(53) * 41), 0);
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 53; ++x) {
                const QRgb pixel = picture.pixel(x, 40 - y);
                std::uint8_t* p = &s_Texels[static_cast<std::size_t>(RowSize(53) * y + 3 * x)];
                p[0] = static_cast<std::uint8_t>(qBlue(pixel));
                p[1] = static_cast<std::uint8_t>(qGreen(pixel));
                p[2] = static_cast<std::uint8_t>(qRed(pixel));
            }
        }
    }
    static void TearDownTestSuite() {
        s_Scene.reset();
        s_Dir.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_Scene != nullptr && s_Scene->Setup().HasContext());
        s_Scene->Setup().MakeCurrent();
        s_Scene->SetTiles(DefaultTiles());
    }

    static Bytes Expected(const KernelFamily& kernel, int width, int height) {
        const CReferenceRenderer picture(53, 41, s_Texels.data());
        return CSeparableReference(picture, kernels::DescribeFamilyKernel(kernel), false)
            .RenderBgr(s_Scene->Region(), width, height);
    }

    static Bytes Drawn() {
        s_Scene->DrawFrame();
        Bytes view;
        EXPECT_TRUE(s_Scene->ReadMainView(view));
        EXPECT_TRUE(s_Scene->ShaderFailures().isEmpty()) << s_Scene->ShaderFailures().toStdString();
        return view;
    }

    static std::unique_ptr<QTemporaryDir> s_Dir;
    static std::unique_ptr<CHeadlessScene> s_Scene;
    static Bytes s_Texels;
};

std::unique_ptr<QTemporaryDir> FamilySceneGlTest::s_Dir;
std::unique_ptr<CHeadlessScene> FamilySceneGlTest::s_Scene;
Bytes FamilySceneGlTest::s_Texels;

const KernelFamily kKernels[] = {
    KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0),
    KernelFamily::Cubic(0.0, 0.0),
    KernelFamily::Cubic(0.37821575509399867, 0.31089212245300067),
    KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929),
    KernelFamily::Cubic(-1.0, 2.0),
    KernelFamily::Lanczos(2),
    KernelFamily::Lanczos(3),
    KernelFamily::Lanczos(4),
    KernelFamily::Spline16(),
    KernelFamily::Spline36(),
};

// Each family kernel's single view is CSeparableReference's within a level, one program serving
// them all: a change of kernel or parameters builds no program and no view.
TEST_F(FamilySceneGlTest, TheSingleViewOfEachKernelIsTheReferenceAndKeepsItsProgram) {
    CHeadlessScene& scene = *s_Scene;
    scene.SetMethod(MethodChoice(kKernels[0]));
    IFragmentProgram* const program = scene.Layout().CurrentShader();
    ASSERT_NE(nullptr, dynamic_cast<CSeparableProgram*>(program));
    const int builds = scene.Layout().BuildCount();
    for (const KernelFamily& kernel : kKernels) {
        const MethodChoice method(kernel);
        SCOPED_TRACE(method.Name());
        scene.SetMethod(method);
        EXPECT_EQ(program, scene.Layout().CurrentShader());
        EXPECT_EQ(builds, scene.Layout().BuildCount());
        EXPECT_EQ(method, scene.Layout().Method());
        EXPECT_EQ(GL_NEAREST, scene.Layout().MagFilter());
        const Bytes view = Drawn();
        std::string at;
        // Inside the blue frame line.
        EXPECT_LE(
            WorstDifference(view, 800, 0, 0, Expected(kernel, 800, 600), 800, 1, 799, 1, 599, at),
            1)
            << "at " << at;
    }
    // A fixed method in between builds its own program; the family's next is a new one.
    scene.SetMethod(6);
    EXPECT_EQ(nullptr, dynamic_cast<CSeparableProgram*>(scene.Layout().CurrentShader()));
    scene.SetMethod(MethodChoice(KernelFamily::Lanczos(3)));
    EXPECT_NE(nullptr, dynamic_cast<CSeparableProgram*>(scene.Layout().CurrentShader()));
}

// The family's cubic:1:0 and cubic:0:0.5 draw what the fixed B-spline and Catmull-Rom shaders
// draw, within a level.
TEST_F(FamilySceneGlTest, TheFamilysBSplineAndCatmullRomDrawAsTheFixedMethods) {
    CHeadlessScene& scene = *s_Scene;
    const std::pair<KernelFamily, int> pairs[] = {{KernelFamily::Cubic(1.0, 0.0), 5},
                                                  {KernelFamily::Cubic(0.0, 0.5), 6}};
    for (const auto& [kernel, type] : pairs) {
        scene.SetMethod(type);
        const Bytes fixed = Drawn();
        scene.SetMethod(MethodChoice(kernel));
        const Bytes family = Drawn();
        std::string at;
        EXPECT_LE(WorstDifference(family, 800, 0, 0, fixed, 800, 0, 800, 0, 600, at), 1)
            << MethodChoice(kernel).Name() << " at " << at;
    }
}

// All In One shows the seven methods SetTiles chose, each tile labelled with its method and
// drawing what that method's reference draws at the tile's size (its parameters left out where
// they would not fit); a tile whose kernel changes to another family kernel keeps its program.
TEST_F(FamilySceneGlTest, TilesShowTheChosenMethodsLabelled) {
    CHeadlessScene& scene = *s_Scene;
    TileSet tiles = {6,
                     MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)),
                     MethodChoice(KernelFamily::Lanczos(2)),
                     MethodChoice(KernelFamily::Lanczos(3)),
                     MethodChoice(KernelFamily::Lanczos(4)),
                     MethodChoice(KernelFamily::Spline36()),
                     MethodChoice(KernelFamily::Cubic(0.37821575509399867, 0.31089212245300067))};
    scene.SetTiles(tiles);
    scene.SelectMethod(1008);
    ASSERT_TRUE(scene.Layout().IsAllInOne());
    const auto check = [&](const TileSet& shown) {
        const Bytes view = Drawn();
        const std::vector<CRenderView*>& views = scene.Layout().Views();
        ASSERT_EQ(7u, views.size());
        for (std::size_t i = 0; i < 7; ++i) {
            SCOPED_TRACE("tile " + std::to_string(i) + " " + shown[i].Name());
            ASSERT_NE(nullptr, views[i]->Label());
            // Too wide for the tile, robidoux-sharp's parameters go.
            const bool wide = shown[i] == *ParseMethod("robidoux-sharp").method;
            EXPECT_EQ(wide ? shown[i].ShortLabel() : shown[i].Label(), views[i]->Label()->Text());
            EXPECT_EQ(shown[i].MagFilter(), views[i]->MagFilter());
            if (!shown[i].IsFamily()) {
                continue;
            }
            const int x0 = 266 * static_cast<int>(i % 3);
            const int y0 = 200 * static_cast<int>(i / 3);
            std::string at;
            // Inside the frame line and above the label's rows.
            EXPECT_LE(WorstDifference(view, 800, x0, y0, Expected(shown[i].Kernel(), 266, 200), 266,
                                      1, 265, 20, 199, at),
                      1)
                << "at " << at;
        }
    };
    check(tiles);
    const IFragmentProgram* lanczos3Program = scene.Layout().Views()[3]->Shader();
    const int builds = scene.Layout().BuildCount();
    tiles[3] = MethodChoice(KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929));
    scene.SetTiles(tiles);
    EXPECT_EQ(builds, scene.Layout().BuildCount());
    EXPECT_EQ(lanczos3Program, scene.Layout().Views()[3]->Shader());
    check(tiles);
    // A fixed method in place of a family kernel rebuilds the tiles.
    tiles[3] = 2;
    scene.SetTiles(tiles);
    EXPECT_EQ(builds + 1, scene.Layout().BuildCount());
    check(tiles);
    // The default seven come back with their table labels.
    scene.SetTiles(DefaultTiles());
    check(DefaultTiles());
}

// A view that draws again and again links its program once: CRenderView asks before every draw.
TEST_F(FamilySceneGlTest, TheFixedProgramsLinkOnceWhateverTheFrames) {
    CHeadlessScene& scene = *s_Scene;
    for (int type : {2, 6}) {
        scene.SetMethod(type);
        for (int frame = 0; frame < 4; ++frame) {
            Drawn();
        }
        const auto* shader = dynamic_cast<const CGLSLShader*>(scene.Layout().CurrentShader());
        ASSERT_NE(nullptr, shader);
        EXPECT_TRUE(shader->IsUsable());
        EXPECT_EQ(1, shader->LinkCount()) << MethodChoice(type);
    }
    scene.SelectMethod(1008);
    Drawn();
    Drawn();
    for (const CRenderView* view : scene.Layout().Views()) {
        if (const auto* shader = dynamic_cast<const CGLSLShader*>(view->Shader())) {
            EXPECT_EQ(1, shader->LinkCount());
        }
    }
}

}  // namespace
