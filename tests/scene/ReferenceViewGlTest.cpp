#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "CHeadlessScene.h"
#include "CReferenceImage.h"
#include "CViewProbe.h"
#include "ColourSettings.h"
#include "CompareSettings.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"

// A view of the reference shows each reference pixel as stored, as a block over the picture
// positions it covers: whether the reference is magnified or shrunk by the view, in gamma or in
// linear light, with the prefilter on or off.
namespace {

struct Case {
    int width;
    int height;
    bool linearLight;
    bool prefilter;
};

TEST(ReferenceViewGlTest, EveryViewPixelIsTheStoredReferencePixelItsSampleFallsIn) {
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    QTemporaryDir dir;
    std::mt19937 random(3);
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        }
    }
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    ASSERT_TRUE(scene.SetRegion(0.1, 0.1, 0.6).isEmpty());

    // 40 x 30 is magnified by the view (about 33 view pixels a reference pixel); 1600 x 1200 is
    // shrunk (0.6 of it across 800 pixels), where a filtering minification would blend.
    for (const Case& c :
         {Case{40, 30, false, false}, Case{40, 30, true, true}, Case{1600, 1200, false, false},
          Case{1600, 1200, true, true}, Case{1600, 1200, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " linear "
                                        << c.linearLight << " prefilter " << c.prefilter);
        // Whole 8-bit levels, bottom row first, so that the frame holds them exactly.
        auto planes = std::make_shared<CReferenceImage::Planes>();
        for (auto& plane : *planes) {
            plane.resize(std::size_t(c.width) * c.height);
            for (float& value : plane) {
                value = float(random() % 256) / 255.0f;
            }
        }
        CReferenceImage reference;
        ASSERT_TRUE(reference.Upload(planes, c.width, c.height));
        scene.Layout().SetReference(&reference);
        ColourSettings colour;
        colour.linearLight = c.linearLight;
        ASSERT_TRUE(scene.SetColour(colour).isEmpty());
        scene.Layout().SetPrefilter(c.prefilter);
        CompareSettings settings;
        settings.mode = CompareMode::Flicker;
        settings.methodA = MethodChoice::Reference();
        settings.methodB = InterpolationType::kNearest;
        scene.SetCompare(settings);
        scene.DrawFrame();
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(scene.ReadCompareViews(a, b));
        const int width = scene.MainWidth();
        const int height = scene.MainHeight();
        int checked = 0;
        int wrong = 0;
        // Inside the view's frame line.
        for (int y = 2; y < height - 2; ++y) {
            for (int x = 2; x < width - 2; ++x) {
                const CViewProbe::Sample sample =
                    CViewProbe::SampleOf(scene.Region(), width, height, x, height - 1 - y);
                // Where the sample lies on a block's edge, either side may be drawn.
                const auto onEdge = [](double at) { return std::abs(at - std::round(at)) < 1e-3; };
                if (!sample.inside || onEdge(double(sample.s) * c.width) ||
                    onEdge(double(sample.t) * c.height)) {
                    continue;
                }
                const CReferenceImage::Pixel pixel =
                    CReferenceImage::PixelAt(sample.s, sample.t, c.width, c.height);
                const std::array<float, 3> value = reference.Value(pixel.column, pixel.row);
                const std::uint8_t* bgr = &a[std::size_t(RowSize(width)) * y + 3 * x];
                ++checked;
                for (int channel = 0; channel < 3; ++channel) {
                    if (bgr[2 - channel] != std::lround(value[channel] * 255.0f)) {
                        ++wrong;
                        break;
                    }
                }
            }
        }
        EXPECT_GT(checked, width * height / 2);
        EXPECT_EQ(0, wrong) << "of " << checked;
        scene.SetCompare(CompareSettings{});
        scene.Layout().SetReference(nullptr);
        scene.Layout().SetPrefilter(false);
        ASSERT_TRUE(scene.SetColour(ColourSettings{}).isEmpty());
        reference.Delete();
    }
}

}  // namespace
