#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "CCurveArea.h"
#include "CFrequencyResponsePlot.h"
#include "CInterpolationCurve.h"
#include "CRenderArea.h"
#include "CResponseMapPlot.h"
#include "CStepResponsePlot.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "MethodChoice.h"

namespace {

// What the plot of `type` looks like when drawn on its own, 165 x 130, its caption left to the
// area's caption line.
QImage ExpectedPlot(int type) {
    QImage image(165, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    CInterpolationCurve curve;
    curve.SetCurveType(type);
    QPainter painter(&image);
    curve.Draw(painter, image.width(), false);
    painter.end();
    return image;
}

// The window's curve area follows the method buttons, All In One showing the box of nearest.
TEST(CurveAreaGuiTest, ShowsThePlotOfTheChosenMethod) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    auto* area = dialog.findChild<CCurveArea*>(QStringLiteral("control1010"));
    ASSERT_NE(nullptr, area);
    struct ButtonCase {
        unsigned id;
        int type;
    };
    const ButtonCase cases[] = {{1005, 5}, {1001, 0}, {1002, 1}, {1003, 2}, {1004, 3},
                                {1006, 4}, {1007, 6}, {1008, 0}, {1002, 1}};
    for (const ButtonCase& c : cases) {
        ClickControl(dialog, c.id);
        ASSERT_TRUE(WaitForFrames(dialog, 1));
        ASSERT_EQ(QSize(165, 130 + CCurveArea::kCaptionRows), area->size());
        const QImage shown = area->grab(QRect(0, 0, 165, CInterpolationCurve::kPlotHeight))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage expected = ExpectedPlot(c.type);
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(0, differing) << "button " << c.id << " should show the plot of type " << c.type
                                << " (" << CInterpolationCurve::Caption(c.type).toStdString()
                                << ")";
        // The caption line names the kernel; All In One's names Tile 1 and its method.
        const QString tile1 = QString::fromStdString(dialog.Layout().Tiles().front().Caption());
        EXPECT_EQ(c.id == 1008 ? QStringLiteral("Tile 1: ") + tile1
                               : CInterpolationCurve::Caption(c.type),
                  area->CaptionText())
            << "button " << c.id;
    }
}

int DifferingPixels(const QImage& shown, const QImage& expected) {
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

QImage ExpectedResponse(int type) {
    QImage image(165, CFrequencyResponsePlot::kPlotHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    CFrequencyResponsePlot::Draw(painter, *kernels::FindMethodKernelDescription(type),
                                 image.width());
    painter.end();
    return image;
}

QImage ExpectedStep(int type) {
    QImage image(165, CStepResponsePlot::kPlotHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    CStepResponsePlot::Draw(painter, *kernels::FindMethodKernelDescription(type), image.width());
    painter.end();
    return image;
}

// The response in two dimensions, which R shows after the step response.
QImage ExpectedMap(int type) {
    QImage image(165, CResponseMapPlot::kPlotHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    CResponseMapPlot::Draw(painter, *kernels::FindMethodKernelDescription(type), image.width());
    painter.end();
    return image;
}

// The plot's rows of the area, above its caption line.
QImage Shown(CCurveArea* area) {
    return area->grab(QRect(0, 0, area->width(), CInterpolationCurve::kPlotHeight))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// In All In One the curve and its caption line follow the tile under the pointer, Tile 1 off
// the tiles, in a face at least 11 pixels high that holds each of the seven whole.
TEST(CurveAreaGuiTest, AllInOneNamesTheTileUnderThePointer) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    auto* area = dialog.findChild<CCurveArea*>(QStringLiteral("control1010"));
    ASSERT_NE(nullptr, area);
    ClickControl(dialog, 1008);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    const CViewLayout& layout = dialog.Layout();
    ASSERT_EQ(layout.Tiles().size(), layout.Views().size());
    const QFont font = area->CaptionFont();
    EXPECT_GE(QFontInfo(font).pixelSize(), 11);
    // Backwards, so that no tile is named for being the one before.
    for (int i = int(layout.Views().size()) - 1; i >= 0; --i) {
        const PixelRect place = layout.TileRect(*layout.Views()[std::size_t(i)]);
        const QPoint centre(place.x + place.width / 2,
                            layout.MainHeight() - place.y - place.height / 2);
        // Read at once, the status being told with the move: a wait for frames would let a
        // window of a test beside this one on the same display send a leave first.
        MoveOverRenderArea(dialog, centre, Qt::NoButton, Qt::NoModifier);
        const MethodChoice& method = layout.Tiles()[std::size_t(i)];
        const QString heading =
            QStringLiteral("Tile %1: %2").arg(i + 1).arg(QString::fromStdString(method.Caption()));
        EXPECT_EQ(heading, area->CaptionText()) << "over tile " << i + 1;
        const QFontMetricsF drawn(area->CaptionFontFor(heading), area);
        EXPECT_EQ(heading, drawn.elidedText(heading, Qt::ElideRight, area->CaptionWidth()))
            << "cut: " << i + 1;
        ASSERT_TRUE(method.IsFixed());
        EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedPlot(method.Type())))
            << "the plot of tile " << i + 1;
    }
    // Off the tiles: Tile 1 again.
    MoveOverRenderArea(dialog, QPoint(layout.MainWidth() - 2, 2), Qt::NoButton, Qt::NoModifier);
    ASSERT_EQ(nullptr, layout.ViewAt(layout.MainWidth() - 2, 2));
    EXPECT_EQ(QStringLiteral("Tile 1: ") + QString::fromStdString(layout.Tiles().front().Caption()),
              area->CaptionText());
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedPlot(layout.Tiles().front().Type())));
    // A single view names its method's curve alone.
    ClickControl(dialog, 1007);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(CInterpolationCurve::Caption(6), area->CaptionText());
}

// A click on the curve area or the R key, wherever the focus is, cycles through the weights,
// the frequency response, the step response and the response in two dimensions; each follows
// the method buttons.
TEST(CurveAreaGuiTest, ClickOrKeySwitchesToTheFrequencyResponse) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    auto* area = dialog.findChild<CCurveArea*>(QStringLiteral("control1010"));
    ASSERT_NE(nullptr, area);
    const QRect geometry = area->geometry();
    ClickControl(dialog, 1007);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    ASSERT_EQ(0, DifferingPixels(Shown(area), ExpectedPlot(6)));

    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedResponse(6))) << "after a click";
    // The Nyquist marker stands in the middle column, where Catmull-Rom's curve passes 0.49.
    const QImage response = Shown(area);
    EXPECT_EQ(CFrequencyResponsePlot::kMarkerColour.rgb(), response.pixel(82, 40));
    EXPECT_EQ(qRgb(0, 0, 0), response.pixel(82, 63));
    EXPECT_EQ(qRgb(0, 0, 0), response.pixel(0, 25));

    ClickControl(dialog, 1001);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedResponse(0))) << "nearest's response";

    // The key, sent to a radio button with the focus and to the render area.
    auto* radio = dialog.findChild<QWidget*>(QStringLiteral("control1001"));
    ASSERT_NE(nullptr, radio);
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_R);
    EXPECT_TRUE(area->ShowsStep());
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedStep(0))) << "after R on a radio button";
    // The step follows the method buttons too.
    ClickControl(dialog, 1007);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedStep(6))) << "Catmull-Rom's step";
    ClickControl(dialog, 1001);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_R);
    EXPECT_FALSE(area->ShowsStep());
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedMap(0))) << "after R after the step";
    QTest::keyClick(radio, Qt::Key_R);
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedPlot(0))) << "after R on a radio button";
    QTest::keyClick(dialog.RenderArea(), Qt::Key_R);
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedResponse(0))) << "after R on the render area";

    // Another button does not switch it, and the area keeps its place and size.
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(40, 60));
    EXPECT_EQ(0, DifferingPixels(Shown(area), ExpectedResponse(0))) << "after a right click";
    EXPECT_EQ(geometry, area->geometry());
}

}  // namespace
