/*
 * Checks the status probe on a real rendered scene by getting each value a second way: the
 * reported texel must equal the picture's own bytes, and the reported view colour the pixel in the
 * captured frame. The fixture shares one scene and one navigator with the probe. Draw moves both
 * to the same zoom window, renders, notifies the probe and captures the frame; after that a test
 * sets a pointer and compares what Describe returns.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "CHeadlessScene.h"
#include "CImageIO.h"
#include "CStatusProbe.h"
#include "ImageBuffer.h"
#include "ZoomNavigator.h"

namespace {

// The probe on a real context: the texel's value comes back from the texture, the view's from
// the frame, each the same as read another way.
class StatusProbeGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.Init()) << scene.InitFailure();
        ASSERT_TRUE(scene.LoadStartPicture().isEmpty());
        CImageIO io;
        ASSERT_TRUE(io.LoadBmpResource(129, width, height, chart, false));
        navigator.SetPicture(width, height);
    }

    // Draws the frame for `zoom` and tells the probe so.
    void Draw(const ZoomWindow& zoom) {
        scene.SetZoomWindow(zoom);
        navigator.SetZoomWindow(zoom);
        scene.DrawFrame();
        probe.FrameDrawn();
        ASSERT_TRUE(scene.ReadMainView(frame));
    }

    StatusInfo::Rgb ChartTexel(int column, int rowFromTop) const {
        // Rows are stored bottom first and padded to RowSize, and pixels are blue, green, red. In
        // a picture 768 high, row 0 from the top is stored row 767.
        const std::uint8_t* p = chart.get() +
                                static_cast<size_t>(RowSize(width)) * (height - 1 - rowFromTop) +
                                column * 3;
        return {p[2], p[1], p[0]};
    }

    StatusInfo::Rgb FramePixel(QPoint pointer) const {
        // The pointer counts from the top of an 800 x 600 view, the frame from the bottom: (790,
        // 590) is stored row 9, byte 2370 of that row.
        const std::uint8_t* p = frame.data() +
                                static_cast<size_t>(RowSize(800)) * (599 - pointer.y()) +
                                pointer.x() * 3;
        return {p[2], p[1], p[0]};
    }

    CHeadlessScene scene;
    ZoomNavigator navigator;
    // Must stay below scene and navigator: members initialise in declaration order, and the probe
    // is built from both.
    CStatusProbe probe{scene.Setup(), scene.Texture(), scene.Layout(), navigator};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> chart;
    std::vector<std::uint8_t> frame;
};

TEST_F(StatusProbeGlTest, ReadsTheTexelFromTheTextureAndThePixelFromTheFrame) {
    // The probe is constructed with the fixture, before SetUp has initialised the scene, so Create
    // has to wait until here.
    ASSERT_TRUE(probe.Create());
    for (unsigned method : {1001u, 1005u, 1008u}) {
        scene.SelectMethod(method);
        Draw(ZoomWindow{0.375f, 0.125f, 0.125f, 0.125f});
        for (const QPoint pointer : {QPoint(5, 5), QPoint(400, 300), QPoint(790, 590),
                                     QPoint(123, 456), QPoint(700, 150)}) {
            probe.SetPointer(pointer);
            const StatusInfo info = probe.Describe();
            // Of these pointers only (700, 150) gets here, under 1008: with 266 x 200 tiles it
            // falls in column 2 of the third row from the bottom, which holds just the seventh
            // tile.
            if (!info.overView) {
                // Only the empty slots of the side-by-side layout are no view.
                EXPECT_EQ(1008u, method);
                continue;
            }
            ASSERT_TRUE(info.onPicture);
            ASSERT_TRUE(info.texelKnown) << method;
            ASSERT_TRUE(info.viewKnown) << method;
            EXPECT_EQ(ChartTexel(info.column, info.row), info.texel)
                << method << " at " << pointer.x() << "," << pointer.y();
            EXPECT_EQ(FramePixel(pointer), info.view)
                << method << " at " << pointer.x() << "," << pointer.y();
            if (method == 1001) {
                EXPECT_EQ(info.texel, info.view) << "nearest shows the texel itself";
            }
        }
    }
    // Past the picture's edge: no texel, and the view's grey.
    scene.SelectMethod(1002);
    // The pointer's pixel centre lies at -0.1 + 10.5 / 800 * 0.3, about -0.096, left of the
    // picture.
    Draw(ZoomWindow{-0.1f, 0.2f, 0.3f, 0.3f});
    probe.SetPointer(QPoint(10, 300));
    const StatusInfo outside = probe.Describe();
    EXPECT_FALSE(outside.onPicture);
    EXPECT_FALSE(outside.texelKnown);
    EXPECT_EQ((StatusInfo::Rgb{64, 64, 64}), outside.view);
    probe.Delete();
}

// A 16-bit picture's texel and view pixel are read at 16 bits: nearest, magnified, shows each
// texel's own value, low byte included.
TEST_F(StatusProbeGlTest, ReadsA16BitPictureAt16Bits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kSide = 8;
    QImage deep(kSide, kSide, QImage::Format_RGBX64);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgba64*>(deep.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            // Low bytes differ from high ones, so a reading at 8 bits would show: red at x = 1 is
            // 8194, which would come back as 8224.
            row[x] = qRgba64(static_cast<quint16>(x * 8191 + 3), static_cast<quint16>(y * 7919 + 5),
                             static_cast<quint16>(40000 + x * 101 + y), 65535);
        }
    }
    const QString path = dir.filePath(QStringLiteral("deep.png"));
    ASSERT_TRUE(deep.save(path));
    ASSERT_TRUE(scene.LoadPicture(path).isEmpty());
    // SetUp gave the navigator the chart's size; columns and rows must now be counted in an 8 x 8
    // picture.
    navigator.SetPicture(kSide, kSide);
    ASSERT_TRUE(probe.Create());
    scene.SelectMethod(1001);
    Draw(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f});
    // 100 x 75 view pixels a texel; the middle of a few of them.
    for (const QPoint pointer : {QPoint(150, 110), QPoint(450, 340), QPoint(750, 560)}) {
        probe.SetPointer(pointer);
        const StatusInfo info = probe.Describe();
        ASSERT_TRUE(info.onPicture && info.texelKnown && info.viewKnown);
        EXPECT_TRUE(info.wide);
        const QRgba64 file = deep.pixelColor(info.column, info.row).rgba64();
        EXPECT_EQ((StatusInfo::Rgb{file.red(), file.green(), file.blue()}), info.texel)
            << info.column << "," << info.row;
        EXPECT_EQ(info.texel, info.view) << "nearest shows the texel itself";
    }
    probe.Delete();
}

}  // namespace
