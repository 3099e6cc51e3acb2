// A plain polar view drawn on the CPU, where the driver is a software rasteriser, against the same
// view drawn by the GPU's polar program: the whole main view as the scene reads it (the output
// stage's sRGB encoding, clipping marks, the background under a translucent picture, the grey past
// the picture and the frame line included) within a level; and one CPU copy of a picture for
// every view that filters it on the CPU.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CHeadlessScene.h"
#include "CPictureCopy.h"
#include "CPolarMagnifier.h"
#include "CPolarProgram.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "ColourSettings.h"
#include "CompareSettings.h"
#include "GLHeaders.h"
#include "MethodChoice.h"
#include "ZoomWindow.h"

namespace {

constexpr int kViewWidth = 40;
constexpr int kViewHeight = 30;

class PolarCpuGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<CHeadlessScene>();
        ASSERT_TRUE(scene->Init(kViewWidth, kViewHeight)) << scene->InitFailure();
        scene->SetOverviewDrawn(false);
        // Noise, partly translucent, so that the background shows through.
        QImage picture(24, 18, QImage::Format_ARGB32);
        std::mt19937 random(25);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(
                    x, y,
                    qRgba(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                          static_cast<int>(random() % 256), x < 12 ? 255 : 160));
            }
        }
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(picture.save(path));
        ASSERT_TRUE(scene->LoadPicture(path).isEmpty());
    }
    void TearDown() override {
        unsetenv("TEXELSCOPE_POLAR_ON_GPU");
        if (scene && scene->Setup().HasContext()) {
            scene->Setup().MakeCurrent();
        }
        scene.reset();
    }

    // The main view, and whether its polar view was drawn on the CPU.
    std::vector<std::uint8_t> Drawn(bool forcedOnGpu, bool& onCpu) {
        if (forcedOnGpu) {
            setenv("TEXELSCOPE_POLAR_ON_GPU", "1", 1);
        } else {
            unsetenv("TEXELSCOPE_POLAR_ON_GPU");
        }
        scene->DrawFrame();
        std::vector<std::uint8_t> view;
        EXPECT_TRUE(scene->ReadMainView(view));
        EXPECT_TRUE(scene->ShaderFailures().isEmpty()) << scene->ShaderFailures().toStdString();
        const auto* program =
            dynamic_cast<const CSeparableProgram*>(scene->Layout().Views().front()->Shader());
        onCpu = program != nullptr && program->LastDrawWasOnCpu();
        return view;
    }

    QTemporaryDir dir;
    std::unique_ptr<CHeadlessScene> scene;
};

TEST_F(PolarCpuGlTest, ThePlainViewOnTheCpuIsTheGpusWithinALevel) {
    if (!CPolarProgram::IsSoftwareRenderer(
            reinterpret_cast<const char*>(glGetString(GL_RENDERER))) ||
        !CPolarMagnifier::HasVectorCode()) {
        GTEST_SKIP() << "polar views stay on the GPU here";
    }
    const struct {
        const char* label;
        ColourSettings colour;
    } settings[] = {
        {"gamma", {false, false}},
        {"linear light with clipping shown", {true, true}},
    };
    for (const auto& setting : settings) {
        ASSERT_TRUE(scene->SetColour(setting.colour).isEmpty()) << setting.label;
        for (const char* name : {"ewa_lanczos", "ewa_lanczos4sharpest", "ewa_robidoux"}) {
            SCOPED_TRACE(std::string(name) + ", " + setting.label);
            const auto parse = ParseMethod(name);
            ASSERT_TRUE(parse.method.has_value());
            scene->SetMethod(*parse.method);
            // Over the lower-left corner, so the view shows what lies past the picture too.
            scene->SetZoomWindow({-0.05f, -0.05f, 0.4f, 0.4f});
            bool onCpu = false;
            const std::vector<std::uint8_t> gpu = Drawn(true, onCpu);
            EXPECT_FALSE(onCpu);
            const std::vector<std::uint8_t> cpu = Drawn(false, onCpu);
            EXPECT_TRUE(onCpu);
            ASSERT_EQ(gpu.size(), cpu.size());
            int worst = 0;
            for (std::size_t i = 0; i < gpu.size(); ++i) {
                worst = std::max(worst, std::abs(gpu[i] - cpu[i]));
            }
            EXPECT_LE(worst, 1);
        }
    }
}

// A polar method with the prefilter on reads one CPU copy of the picture however it is drawn:
// the widened disc of a view that shrinks it and the plain disc of one that magnifies it take the
// same copy, read back once.
TEST_F(PolarCpuGlTest, WidenedAndPlainViewsOfAPictureReadOneCopy) {
    if (!CPolarProgram::IsSoftwareRenderer(
            reinterpret_cast<const char*>(glGetString(GL_RENDERER))) ||
        !CPolarMagnifier::HasVectorCode()) {
        GTEST_SKIP() << "polar views stay on the GPU here";
    }
    QImage picture(200, 150, QImage::Format_RGB32);
    std::mt19937 random(24);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, static_cast<QRgb>(random()) | 0xff000000u);
        }
    }
    const QString path = dir.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(scene->LoadPicture(path).isEmpty());
    const auto parse = ParseMethod("ewa_lanczos");
    ASSERT_TRUE(parse.method.has_value());
    scene->SetMethod(*parse.method);
    scene->Layout().SetPrefilter(true);
    const int readBacks = CPictureCopy::ReadBacks();
    const std::size_t held = CPictureCopy::ReadBackBytesHeld();
    const std::size_t pictureBytes = 200 * 150 * 4;
    const struct {
        const char* label;
        ZoomWindow zoom;
        // Drawn by the prefilter's program, else by the method's own.
        bool prefiltered;
    } views[] = {
        {"shrunk 5 x", {0.0f, 0.0f, 1.0f, 1.0f}, true},
        {"magnified 2 x", {0.3f, 0.3f, 0.1f, 0.1f}, false},
        {"shrunk again", {0.0f, 0.0f, 1.0f, 1.0f}, true},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.label);
        scene->SetZoomWindow(view.zoom);
        scene->DrawFrame();
        EXPECT_TRUE(scene->ShaderFailures().isEmpty()) << scene->ShaderFailures().toStdString();
        const auto* program =
            view.prefiltered
                ? scene->Layout().WideProgram()
                : dynamic_cast<const CSeparableProgram*>(scene->Layout().CurrentShader());
        ASSERT_NE(nullptr, program);
        EXPECT_TRUE(program->LastDrawWasOnCpu());
        EXPECT_EQ(readBacks + 1, CPictureCopy::ReadBacks());
        EXPECT_EQ(held + pictureBytes, CPictureCopy::ReadBackBytesHeld());
    }
    // The switch lets the prefilter's hold go; the plain view still draws from the same copy.
    scene->Layout().SetPrefilter(false);
    scene->SetZoomWindow(views[1].zoom);
    scene->DrawFrame();
    EXPECT_EQ(readBacks + 1, CPictureCopy::ReadBacks());
    EXPECT_EQ(held + pictureBytes, CPictureCopy::ReadBackBytesHeld());

    // Two polar methods side by side, of the next picture: still one copy, and none of the last.
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    const QString next = dir.filePath(QStringLiteral("next.png"));
    ASSERT_TRUE(picture.save(next));
    ASSERT_TRUE(scene->LoadPicture(next).isEmpty());
    CompareSettings split;
    split.mode = CompareMode::Split;
    split.methodA = *parse.method;
    split.methodB = *ParseMethod("ewa_robidoux").method;
    scene->SetCompare(split);
    scene->Layout().SetPrefilter(true);
    for (const auto& view : views) {
        SCOPED_TRACE(std::string("compared, ") + view.label);
        scene->SetZoomWindow(view.zoom);
        scene->DrawFrame();
        EXPECT_TRUE(scene->ShaderFailures().isEmpty()) << scene->ShaderFailures().toStdString();
        EXPECT_EQ(readBacks + 2, CPictureCopy::ReadBacks());
        EXPECT_EQ(held + pictureBytes, CPictureCopy::ReadBackBytesHeld());
    }
}

}  // namespace
