#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CFrameBuffer.h"
#include "CImageIO.h"
#include "CProbePanel.h"
#include "CTexelscopeDlg.h"
#include "CViewProbe.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"

namespace {

// The built-in picture's texel (column, row from the top), read from the resource itself.
std::array<int, 3> ChartTexel(int column, int row) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
    CImageIO().LoadBmpResource(129, width, height, pixels, false);
    const std::uint8_t* p = pixels.get() + RowSize(width) * (height - 1 - row) + 3 * column;
    return {p[2], p[1], p[0]};
}

int CountRed(const std::vector<std::uint8_t>& view) {
    int red = 0;
    for (std::size_t i = 0; i + 2 < view.size(); i += 3) {
        red += view[i] == 0 && view[i + 1] == 0 && view[i + 2] == 217 ? 1 : 0;
    }
    return red;
}

class ProbeGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        ClickControl(dialog, 1007);  // Catmull-Rom
        // 16 texels across: 50 view pixels a texel.
        dialog.SetZoomWindow(ZoomWindow{0.5f, 0.5f, 16.0f / 1024, 12.0f / 768});
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }

    const CProbePanel& Panel() { return *dialog.ProbePanel(); }

    CTexelscopeDlg dialog;
};

// A click pins the probe: the panel explains that view pixel with the method's 16 taps, the
// taps carry the picture's own texels, the result agrees with what the view shows, and the
// cross-hair marks the pixel on screen but stays out of what Save Image writes.
TEST_F(ProbeGuiTest, AClickPinsTheProbeAndThePanelExplainsThePixel) {
    // View pixel (125, 75), where the press was: its centre lies 125.5 / 50 texels right of the
    // region's left edge (texel 512) and 75.5 / 50 below its top (row 372 from the top).
    MoveOverRenderArea(dialog, {125, 75}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {126, 76}, Qt::LeftButton);  // a jitter, not a drag
    MoveOverRenderArea(dialog, {126, 76}, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsProbePinned() && !Panel().Readings().empty(); }));
    EXPECT_FLOAT_EQ(0.5f, dialog.CurrentZoomWindow().x) << "a click must not pan";
    // The pointer goes elsewhere; the pinned probe stays where it was clicked.
    MoveOverRenderArea(dialog, {600, 500}, Qt::NoButton);
    ASSERT_TRUE(WaitForFrames(dialog, 2));

    EXPECT_TRUE(Panel().IsPinned());
    EXPECT_EQ(6, Panel().Current());
    const ProbeReading* catmullRom = nullptr;
    for (const ProbeReading& reading : Panel().Readings()) {
        if (reading.method == 6) {
            catmullRom = &reading;
        }
    }
    ASSERT_NE(nullptr, catmullRom);
    EXPECT_EQ(125, catmullRom->pixelX);
    EXPECT_EQ(75, catmullRom->pixelY);
    EXPECT_NEAR(512 + 125.5 / 50, catmullRom->explanation.x, 1e-3);
    EXPECT_NEAR(372 + 75.5 / 50, catmullRom->explanation.y, 1e-3);
    ASSERT_EQ(16u, catmullRom->explanation.taps.size());
    for (const CReferenceRenderer::Tap& tap : catmullRom->explanation.taps) {
        const std::array<int, 3> texel = ChartTexel(tap.column, tap.row);
        EXPECT_NEAR(texel[0], tap.value[0] * 255.0f, 0.01) << tap.column << "," << tap.row;
        EXPECT_NEAR(texel[2], tap.value[2] * 255.0f, 0.01) << tap.column << "," << tap.row;
    }
    EXPECT_LE(CViewProbe::Disagreement(*catmullRom), 1);
    const std::vector<std::uint8_t> shown = MainView(dialog);
    const std::uint8_t* pixel = &shown[static_cast<std::size_t>((599 - 75) * 2400 + 3 * 125)];
    EXPECT_EQ(pixel[2], catmullRom->rendered[0]);
    EXPECT_EQ(pixel[0], catmullRom->rendered[2]);
    EXPECT_EQ(7u, Panel().Readings().size()) << "every method at the same point";
    const QStringList lines = Panel().Lines();
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("view pixel 125, 75")));

    // The frame on screen carries the cross-hair around the pinned pixel; MainView reads as Save
    // Image does, without it.
    std::vector<std::uint8_t> onScreen(static_cast<std::size_t>(2400) * 600);
    ASSERT_TRUE(dialog.GLSetup().MakeCurrent());
    ASSERT_TRUE(dialog.GLSetup().Frame()->ReadBgr(0, 0, 800, 600, onScreen.data()));
    const std::uint8_t* arm = &onScreen[static_cast<std::size_t>((599 - 75) * 2400 + 3 * 129)];
    EXPECT_EQ(217, arm[2]) << "the cross-hair's right arm";
    EXPECT_GT(CountRed(onScreen), 20);
    EXPECT_EQ(0, CountRed(shown));

    // Escape releases the pinned probe and leaves the window open; P pins again at the pointer.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.IsProbePinned());
    EXPECT_TRUE(dialog.isVisible());
    MoveOverRenderArea(dialog, {300, 200}, Qt::NoButton);
    QTest::keyClick(&dialog, Qt::Key_P);
    EXPECT_TRUE(dialog.IsProbePinned());
    ASSERT_TRUE(WaitUntil(
        [&] { return !Panel().Readings().empty() && Panel().Readings().front().pixelX == 300; }));
    QTest::keyClick(&dialog, Qt::Key_P);
    EXPECT_FALSE(dialog.IsProbePinned());
}

// The frame line around a view is no picture: the status line and the probe name it "frame" and
// say nothing more, no GPU alarm; one pixel inside, the method's pixel is explained again. In All
// In One each tile's own frame line counts.
TEST_F(ProbeGuiTest, AFramePixelIsNamedFrameAndNothingElse) {
    const auto over = [&](QPoint pixel) {
        MoveOverRenderArea(dialog, pixel, Qt::NoButton);
        return WaitUntil([&] { return Panel().IsOnFrame() || !Panel().Readings().empty(); });
    };
    struct Case {
        unsigned button;
        QPoint pixel;
        bool frame;
    };
    for (const Case c :
         {Case{1007, {0, 300}, true}, Case{1007, {799, 10}, true}, Case{1007, {400, 599}, true},
          Case{1007, {1, 300}, false}, Case{1008, {265, 300}, true}, Case{1008, {266, 300}, true},
          Case{1008, {300, 399}, true}, Case{1008, {300, 398}, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 at %2,%3")
                         .arg(c.button)
                         .arg(c.pixel.x())
                         .arg(c.pixel.y())
                         .toStdString());
        ClickControl(dialog, c.button);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        MoveOverRenderArea(dialog, {400, 300}, Qt::NoButton);
        ASSERT_TRUE(over(c.pixel));
        EXPECT_EQ(c.frame, Panel().IsOnFrame());
        const QStringList lines = Panel().Lines();
        if (c.frame) {
            EXPECT_EQ(QStringList{QStringLiteral("frame")}, lines);
            EXPECT_TRUE(dialog.StatusText().endsWith(QStringLiteral("   frame")))
                << dialog.StatusText().toStdString();
        } else {
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("GPU differs")));
            EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("texel")))
                << dialog.StatusText().toStdString();
        }
    }
}

// A pinned probe stays on its point of the picture when the layout changes: into All In One's
// tiles and back, and into a comparison, it explains the same picture point (to a tile pixel).
TEST_F(ProbeGuiTest, APinnedProbeKeepsItsPicturePointWhenTheLayoutChanges) {
    MoveOverRenderArea(dialog, {125, 75}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {125, 75}, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsProbePinned() && !Panel().Readings().empty(); }));
    const auto point = [&] {
        const ProbeReading& reading = Panel().Readings().front();
        return std::pair{reading.explanation.x, reading.explanation.y};
    };
    const std::pair<double, double> pinned = point();
    // A tile pixel spans 16 / 266 texels across and 12 / 200 down.
    const double slack = 16.0 / 266;
    for (const unsigned button : {1008u, 1002u, 1008u, 1007u}) {
        SCOPED_TRACE(button);
        ClickControl(dialog, button);
        ASSERT_TRUE(WaitForFrames(dialog, 3));
        ASSERT_TRUE(dialog.IsProbePinned());
        ASSERT_TRUE(WaitUntil([&] { return !Panel().Readings().empty(); }));
        EXPECT_NEAR(pinned.first, point().first, slack);
        EXPECT_NEAR(pinned.second, point().second, slack);
    }
}

// A 16-bit picture's values fit their cells of the probe's grid, in the panel's own face; 8-bit
// ones keep the face they always had.
TEST(ProbeCellTest, SixteenBitValuesFitTheirCells) {
    QFont small = CProbePanel(nullptr).font();
    small.setPixelSize(10);
    const QString wide = QStringLiteral("65535 65535 65535");
    const QFont fitted = CProbePanel::CellFont(small, wide, CProbePanel::kCellRoom);
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(wide), CProbePanel::kCellRoom);
    EXPECT_GE(fitted.pixelSize(), 7);
    EXPECT_EQ(10,
              CProbePanel::CellFont(small, QStringLiteral("255 255 255"), CProbePanel::kCellRoom)
                  .pixelSize());
}

// The tap cells of a transparent picture tell each texel as the file holds it, straight with its
// alpha, and a fully transparent one as "A 0"; an opaque picture's keep their three values.
TEST_F(ProbeGuiTest, TapCellsOfATransparentPictureReadStraightWithTheirAlpha) {
    MoveOverRenderArea(dialog, {125, 75}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {125, 75}, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsProbePinned() && !Panel().TapCells().empty(); }));
    const ProbeReading* opaque = nullptr;
    for (const ProbeReading& reading : Panel().Readings()) {
        opaque = reading.method == *Panel().Current() ? &reading : opaque;
    }
    ASSERT_NE(nullptr, opaque);
    ASSERT_EQ(opaque->explanation.taps.size(), static_cast<std::size_t>(Panel().TapCells().size()));
    for (std::size_t i = 0; i < opaque->explanation.taps.size(); ++i) {
        const CReferenceRenderer::Tap& tap = opaque->explanation.taps[i];
        const std::array<int, 3> texel = ChartTexel(tap.column, tap.row);
        EXPECT_EQ(
            QStringLiteral("%1 %2 %3").arg(texel[0]).arg(texel[1]).arg(texel[2]).toStdString(),
            Panel().TapCells()[static_cast<qsizetype>(i)].toStdString());
    }
    QTest::keyClick(&dialog, Qt::Key_Escape);

    // Columns 0 to 3 half transparent, 4 to 7 fully, with a colour the file still holds.
    QTemporaryDir folder;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 75, 56, 128));
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            picture.setPixel(x, y, qRgba(200, 10, 30, 0));
        }
    }
    const QString path = folder.filePath(QStringLiteral("half.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(dialog.LoadPicture(path));
    dialog.SetZoomWindow(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f});
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // 100 view pixels a texel: x 375 samples 3.755 texels in, between columns 3 and 4, so
    // Catmull-Rom's taps take columns 2 to 5.
    MoveOverRenderArea(dialog, {375, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {375, 300}, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] {
        return dialog.IsProbePinned() && !Panel().Readings().empty() &&
               Panel().Readings().front().pixelX == 375 && !Panel().TapCells().empty();
    }));
    const ProbeReading* transparent = nullptr;
    for (const ProbeReading& reading : Panel().Readings()) {
        transparent = reading.method == *Panel().Current() ? &reading : transparent;
    }
    ASSERT_NE(nullptr, transparent);
    ASSERT_EQ(16u, transparent->explanation.taps.size());
    const QStringList cells = Panel().TapCells();
    ASSERT_EQ(16, cells.size());
    int half = 0;
    for (std::size_t i = 0; i < transparent->explanation.taps.size(); ++i) {
        const CReferenceRenderer::Tap& tap = transparent->explanation.taps[i];
        half += tap.column < 4 ? 1 : 0;
        EXPECT_EQ(tap.column < 4 ? "255 75 56 A 128" : "A 0",
                  cells[static_cast<qsizetype>(i)].toStdString())
            << tap.column << "," << tap.row;
    }
    EXPECT_EQ(8, half) << "both kinds of texel under the taps";
}

// Over a transparent picture's view pixel the status line and the probe give what is shown (the
// view over its background) and the view's own alpha: 128 within a level inside the half
// transparent half, 0 in the transparent half, between the two on their boundary through
// Catmull-Rom, with no alarm of the GPU differing from the CPU; an opaque picture's view pixel
// has no alpha.
TEST_F(ProbeGuiTest, AViewPixelOfATransparentPictureGivesWhatIsShownAndTheViewsAlpha) {
    static const QRegularExpression statusView(
        QStringLiteral("view shows R (\\d+) G (\\d+) B (\\d+)( A (\\d+))?$"));
    static const QRegularExpression panelView(
        QStringLiteral("^on screen (\\d+)  (\\d+)  (\\d+)(  A (\\d+))?$"));
    struct Shown {
        std::array<int, 3> rgb{};
        int alpha = -1;  // none
    };
    // What the status line and the panel say the pinned pixel shows; false until both read it.
    const auto read = [&](QPoint pointer, Shown& status, Shown& panel) {
        MoveOverRenderArea(dialog, pointer, Qt::NoButton);
        const QRegularExpressionMatch s = statusView.match(dialog.StatusText());
        QRegularExpressionMatch p;
        for (const QString& line : Panel().Lines()) {
            p = panelView.match(line).hasMatch() ? panelView.match(line) : p;
        }
        if (!s.hasMatch() || !p.hasMatch() || Panel().Readings().empty() ||
            Panel().Readings().front().pixelX != pointer.x()) {
            return false;
        }
        for (int c = 0; c < 3; ++c) {
            status.rgb[static_cast<std::size_t>(c)] = s.captured(c + 1).toInt();
            panel.rgb[static_cast<std::size_t>(c)] = p.captured(c + 1).toInt();
        }
        status.alpha = s.captured(5).isEmpty() ? -1 : s.captured(5).toInt();
        panel.alpha = p.captured(5).isEmpty() ? -1 : p.captured(5).toInt();
        return true;
    };
    const auto pinAndRead = [&](QPoint pointer, Shown& status, Shown& panel) {
        if (dialog.IsProbePinned()) {
            QTest::keyClick(&dialog, Qt::Key_Escape);  // with none pinned it would close
        }
        MoveOverRenderArea(dialog, pointer, Qt::LeftButton);
        MoveOverRenderArea(dialog, pointer, Qt::NoButton);
        return WaitUntil([&] { return dialog.IsProbePinned() && read(pointer, status, panel); });
    };
    Shown status;
    Shown panel;
    ASSERT_TRUE(pinAndRead({125, 75}, status, panel)) << dialog.StatusText().toStdString();
    EXPECT_EQ(-1, status.alpha) << "an opaque picture's view has no alpha to tell";
    EXPECT_EQ(-1, panel.alpha);

    QTemporaryDir folder;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 75, 56, 128));
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            picture.setPixel(x, y, qRgba(200, 10, 30, 0));
        }
    }
    const QString path = folder.filePath(QStringLiteral("half.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(dialog.LoadPicture(path));
    dialog.SetZoomWindow(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f});
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // 100 view pixels a texel: x 100 is deep in column 1, x 400 on the boundary of columns 3 and
    // 4, x 700 deep in column 7.
    const struct {
        QPoint pointer;
        int lowest;
        int highest;
    } cases[] = {{{100, 300}, 127, 129}, {{400, 300}, 20, 108}, {{700, 300}, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x());
        ASSERT_TRUE(pinAndRead(c.pointer, status, panel)) << dialog.StatusText().toStdString();
        EXPECT_GE(status.alpha, c.lowest);
        EXPECT_LE(status.alpha, c.highest);
        EXPECT_EQ(status.alpha, panel.alpha);
        EXPECT_EQ(status.rgb, panel.rgb);
        // The CPU's value over the same background agrees with the frame: no alarm.
        EXPECT_FALSE(
            Panel().Lines().join(QLatin1Char('\n')).contains(QStringLiteral("GPU differs")))
            << Panel().Lines().join(QLatin1Char('\n')).toStdString();
        // What is shown is the view over the checkerboard's light or dark grey: the premultiplied
        // colour plus what the view's alpha leaves of the grey.
        const double a = status.alpha / 255.0;
        const double premultiplied[3] = {255 * a, 75 * a, 56 * a};
        int nearest = 255;
        for (const int grey : {153, 204}) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                const double shown = premultiplied[k] + (1.0 - a) * grey;
                worst = std::max(worst, static_cast<int>(std::ceil(std::abs(
                                            shown - status.rgb[static_cast<std::size_t>(k)]))));
            }
            nearest = std::min(nearest, worst);
        }
        EXPECT_LE(nearest, 2) << status.rgb[0] << " " << status.rgb[1] << " " << status.rgb[2];
    }
}

// A press that moves more than 3 pixels is a drag: it pans and pins nothing.
TEST_F(ProbeGuiTest, ADragPansAndPinsNothing) {
    const float before = dialog.CurrentZoomWindow().x;
    MoveOverRenderArea(dialog, {400, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {380, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {380, 300}, Qt::NoButton);
    EXPECT_FALSE(dialog.IsProbePinned());
    EXPECT_FLOAT_EQ(static_cast<float>(before + 20.0 * (16.0 / 1024) / 800),
                    dialog.CurrentZoomWindow().x);
}

// The grid (G) shows on screen; Save Image's frame leaves it out.
TEST_F(ProbeGuiTest, TheGridIsForTheEyeOnly) {
    const std::vector<std::uint8_t> plain = MainView(dialog);
    QTest::keyClick(&dialog, Qt::Key_G);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(dialog.Layout().ShowsGrid());
    EXPECT_EQ(plain, MainView(dialog));
    QTest::keyClick(&dialog, Qt::Key_G);
    EXPECT_FALSE(dialog.Layout().ShowsGrid());
}

}  // namespace
