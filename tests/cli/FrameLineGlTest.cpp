#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <random>
#include <vector>

#include "CHeadlessScene.h"
#include "CViewProbe.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "MethodChoice.h"
#include "RenderProcess.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::array<int, 3> PixelAt(const std::vector<std::uint8_t>& view, int x, int yFromTop) {
    const std::uint8_t* p =
        &view[static_cast<std::size_t>(RowSize(kWidth) * (kHeight - 1 - yFromTop) + 3 * x)];
    return {p[2], p[1], p[0]};
}

// Pixels of the main view's outermost ring and a few inside it, from the top-left corner.
const std::vector<std::pair<int, int>>& RingAndInside() {
    static const std::vector<std::pair<int, int>> pixels = {
        {0, 0},   {0, 300},   {0, 599}, {799, 0},   {799, 311}, {799, 599}, {400, 0},
        {123, 0}, {400, 599}, {1, 1},   {798, 598}, {1, 300},   {400, 300}};
    return pixels;
}

bool OnRing(int x, int y) {
    return x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
}

// The frame line is no picture: the probe names its pixels "frame" and explains nothing. Without
// it, every pixel out to the edges is the method's, as the CPU explains it, and the pixels inside
// the ring are the very same as with it.
TEST(FrameLineGlTest, TheFrameIsNamedAsSuchAndWithoutItTheMethodDrawsTheRing) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    ASSERT_TRUE(scene.LoadStartPicture().isEmpty());
    std::vector<MethodChoice> methods(MethodPresets().begin(), MethodPresets().begin() + 7);
    methods.push_back(*ParseMethod("lanczos3").method);
    for (const MethodChoice& method : methods) {
        SCOPED_TRACE(method.Name());
        scene.SetMethod(method);
        scene.SetRegion(0.4, 0.3, 0.07);
        scene.Layout().SetFrameLine(true);
        scene.DrawFrame();
        std::vector<std::uint8_t> framed;
        ASSERT_TRUE(scene.ReadMainView(framed));
        scene.Layout().SetFrameLine(false);
        scene.DrawFrame();
        std::vector<std::uint8_t> bare;
        ASSERT_TRUE(scene.ReadMainView(bare));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (OnRing(x, y)) {
                    ASSERT_EQ((std::array<int, 3>{0, 0, 255}), PixelAt(framed, x, y))
                        << x << "," << y;
                } else {
                    ASSERT_EQ(PixelAt(framed, x, y), PixelAt(bare, x, y)) << x << "," << y;
                }
            }
        }
        for (const auto& [x, y] : RingAndInside()) {
            ProbeReading reading;
            ASSERT_TRUE(scene.Probe(method, x, y, reading));
            EXPECT_FALSE(reading.frame) << x << "," << y;
            EXPECT_FALSE(reading.explanation.taps.empty()) << x << "," << y;
            EXPECT_EQ(PixelAt(bare, x, y), reading.rendered) << x << "," << y;
            if (method.Type() != 0) {  // nearest may pick either texel on a border
                EXPECT_LE(CViewProbe::Disagreement(reading), CViewProbe::Tolerance(method))
                    << x << "," << y;
            }
        }
        scene.Layout().SetFrameLine(true);
        scene.DrawFrame();
        for (const auto& [x, y] : RingAndInside()) {
            ProbeReading reading;
            ASSERT_TRUE(scene.Probe(method, x, y, reading));
            EXPECT_EQ(OnRing(x, y), reading.frame) << x << "," << y;
            if (reading.frame) {
                EXPECT_TRUE(reading.explanation.taps.empty());
                EXPECT_EQ((std::array<int, 3>{0, 0, 255}), reading.rendered);
            }
        }
    }
}

// On the command line: --probe on a frame pixel prints "frame": true and no taps; --no-frame
// writes the method's pixels to the file's edges, as the probe then explains them.
TEST(FrameLineGlTest, TheCommandLineProbesTheFrameAndWritesTheViewWithoutIt) {
    QTemporaryDir dir;
    const QString framed = dir.filePath(QStringLiteral("framed.png"));
    const QString bare = dir.filePath(QStringLiteral("bare.png"));
    const auto probe = [](const QStringList& more) {
        QStringList arguments = {QStringLiteral("--method"), QStringLiteral("catmull-rom"),
                                 QStringLiteral("--probe"), QStringLiteral("0,300")};
        const RenderRun run = RenderProcess::Run(arguments + more);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
        return QJsonDocument::fromJson(run.standardOutput).array().at(0).toObject();
    };
    const QJsonObject onFrame = probe({QStringLiteral("--output"), framed});
    EXPECT_TRUE(onFrame[QStringLiteral("frame")].toBool());
    EXPECT_FALSE(onFrame.contains(QStringLiteral("taps")));
    EXPECT_FALSE(onFrame.contains(QStringLiteral("value")));
    EXPECT_EQ(255, onFrame[QStringLiteral("rendered")].toArray()[2].toInt());
    const QJsonObject without =
        probe({QStringLiteral("--no-frame"), QStringLiteral("--output"), bare});
    EXPECT_FALSE(without.contains(QStringLiteral("frame")));
    EXPECT_EQ(16, without[QStringLiteral("taps")].toArray().size());
    const QImage withLine(framed);
    const QImage withoutLine(bare);
    ASSERT_EQ(QSize(kWidth, kHeight), withoutLine.size());
    const QJsonArray rendered = without[QStringLiteral("rendered")].toArray();
    EXPECT_EQ(qRgb(rendered[0].toInt(), rendered[1].toInt(), rendered[2].toInt()),
              withoutLine.pixel(0, 300) | 0xff000000u);
    // Over the start region the chart has no pure blue along the top row and the left column.
    int blueRing = 0;
    for (int x = 0; x < kWidth; ++x) {
        blueRing += withoutLine.pixel(x, 0) == qRgb(0, 0, 255) ? 1 : 0;
        EXPECT_EQ(qRgb(0, 0, 255), withLine.pixel(x, 0));
        EXPECT_EQ(qRgb(0, 0, 255), withLine.pixel(x, kHeight - 1));
    }
    for (int y = 0; y < kHeight; ++y) {
        blueRing += withoutLine.pixel(0, y) == qRgb(0, 0, 255) ? 1 : 0;
        EXPECT_EQ(qRgb(0, 0, 255), withLine.pixel(0, y));
        EXPECT_EQ(qRgb(0, 0, 255), withLine.pixel(kWidth - 1, y));
    }
    EXPECT_EQ(0, blueRing) << "the ring is the method's, not the frame line";
    EXPECT_EQ(withLine.copy(1, 1, kWidth - 2, kHeight - 2),
              withoutLine.copy(1, 1, kWidth - 2, kHeight - 2));
}

}  // namespace
