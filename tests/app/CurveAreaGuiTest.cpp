#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "CCurveArea.h"
#include "CInterpolationCurve.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"

namespace {

// What the plot of `type` looks like when drawn on its own, 165 x 130.
QImage ExpectedPlot(int type) {
    QImage image(165, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    CInterpolationCurve curve;
    curve.SetCurveType(type);
    QPainter painter(&image);
    curve.Draw(painter, image.width());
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
        const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(QSize(165, 130), shown.size());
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
    }
}

}  // namespace
