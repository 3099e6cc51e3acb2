#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "CImageIO.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"
#include "RegionGeometry.h"

namespace {

struct Texel {
    int column = -1;
    int row = -1;
};

// The texel the status line names, or none.
Texel NamedTexel(const QString& status) {
    static const QRegularExpression pattern(QStringLiteral("texel (\\d+), (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(status);
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

void CtrlWheelOverRenderArea(CTexelscopeDlg& dialog, QPoint local, int delta) {
    CRenderArea* area = dialog.RenderArea();
    QWheelEvent wheel(QPointF(local), area->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
}

class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        // The built-in picture, read on its own from the resource, not from the window.
        CImageIO io;
        ASSERT_TRUE(io.LoadBmpResource(129, width, height, chart, false));
    }

    // "R r G g B b" of the chart's texel at (column, row from the top).
    QString ChartValue(int column, int row) const {
        const std::uint8_t* p =
            chart.get() + static_cast<size_t>(RowSize(width)) * (height - 1 - row) + column * 3;
        return QStringLiteral("R %1 G %2 B %3").arg(p[2]).arg(p[1]).arg(p[0]);
    }

    // The status line with the pointer at `pointer`, once the frames show the current state.
    QString StatusAfterHover(QPoint pointer) {
        MoveOverRenderArea(dialog, pointer, Qt::NoButton);
        EXPECT_TRUE(WaitForFrames(dialog, 2));
        // Moved once more and read at once: windows of tests running beside this one on the same
        // display may have sent the render area a leave meanwhile.
        MoveOverRenderArea(dialog, pointer, Qt::NoButton);
        return dialog.StatusText();
    }

    CTexelscopeDlg dialog;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> chart;
};

TEST_F(StatusLineTest, HoveringATexelShowsItsTrueValueAndWhatTheViewShows) {
    ClickControl(dialog, 1001);  // nearest: the view shows the texel's own value
    const ZoomWindow region{0.375f, 0.125f, 0.125f, 0.125f};
    dialog.SetZoomWindow(region);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // 128 texels across 800 pixels: 6.25 pixels a texel.
    const QPoint pointers[] = {{3, 3}, {400, 300}, {797, 596}, {123, 456}, {640, 77}};
    for (const QPoint pointer : pointers) {
        const QString status = StatusAfterHover(pointer);
        // The texel worked out here from the region, as the rasteriser samples a pixel's centre.
        const double s = region.x + (pointer.x() + 0.5) / 800.0 * region.width;
        const double t = region.y + (599 - pointer.y() + 0.5) / 600.0 * region.height;
        const int column = static_cast<int>(std::floor(s * width));
        const int row = height - 1 - static_cast<int>(std::floor(t * height));
        const QString expected = QStringLiteral("OpenGL Nearest: texel %1, %2 = %3, view shows %3")
                                     .arg(column)
                                     .arg(row)
                                     .arg(ChartValue(column, row));
        EXPECT_TRUE(status.contains(expected)) << "pointer " << pointer.x() << "," << pointer.y()
                                               << "\n  status:   " << status.toStdString()
                                               << "\n  expected: " << expected.toStdString();
    }
    EXPECT_TRUE(dialog.StatusText().startsWith(
        QStringLiteral("Zoom 6.25x   Region 384.0, 576.0, 128.0 x 96.0 px")))
        << dialog.StatusText().toStdString();

    // Leaving the views leaves only the region.
    MoveOverRenderArea(dialog, {900, 100}, Qt::NoButton);
    EXPECT_FALSE(dialog.StatusText().contains(QStringLiteral("texel")));
    EXPECT_TRUE(dialog.StatusText().startsWith(QStringLiteral("Zoom 6.25x")));
}

TEST_F(StatusLineTest, PastThePictureItSaysSoAndShowsTheGrey) {
    ClickControl(dialog, 1002);
    dialog.SetZoomWindow(ZoomWindow{-0.1f, 0.2f, 0.3f, 0.3f});
    const QString status = StatusAfterHover({10, 300});
    EXPECT_TRUE(status.contains(
        QStringLiteral("OpenGL Linear: outside the picture, view shows R 64 G 64 B 64")))
        << status.toStdString();
}

TEST_F(StatusLineTest, InAllInOneItReportsTheTileUnderThePointer) {
    ClickControl(dialog, 1008);
    dialog.SetZoomWindow(ZoomWindow{0.375f, 0.125f, 0.125f, 0.125f});
    // Tiles of 266 x 200 from the lower-left corner, in the method table's order.
    const struct {
        QPoint pointer;
        const char* method;
    } cases[] = {
        {{100, 500}, "OpenGL Nearest"},           {{400, 500}, "OpenGL Linear"},
        {{700, 500}, "GLSL Bi-Linear"},           {{100, 300}, "GLSL Bi-Cubic Triangular"},
        {{400, 300}, "GLSL BiCubic Bell Shaped"}, {{700, 300}, "GLSL BiCubic BSpline"},
        {{100, 100}, "GLSL CatMull rom Spline"},
    };
    for (const auto& c : cases) {
        const QString status = StatusAfterHover(c.pointer);
        EXPECT_TRUE(status.contains(QString::fromLatin1(c.method) + QStringLiteral(": texel")))
            << c.method << ": " << status.toStdString();
    }
    // The same point of the region in the nearest tile names the same texel as a single view
    // would: tile pixel (133, 100) of 266 x 200, row 100 from the bottom is row 499 from the top.
    const QString inTile = StatusAfterHover({133, 499});
    const double s = 0.375 + (133 + 0.5) / 266.0 * 0.125;
    EXPECT_EQ(static_cast<int>(std::floor(s * 1024)), NamedTexel(inTile).column)
        << inTile.toStdString();
    // The empty slots of the side-by-side layout are no view.
    for (const QPoint slot : {QPoint(400, 100), QPoint(700, 100)}) {
        const QString empty = StatusAfterHover(slot);
        EXPECT_EQ(-1, NamedTexel(empty).column) << empty.toStdString();
    }
}

TEST_F(StatusLineTest, CtrlWheelKeepsTheTexelUnderThePointerAndThePlainWheelTheCentre) {
    dialog.SetRegion(0.3, 0.3, 0.2f);
    const QPoint pointer(150, 120);
    const Texel before = NamedTexel(StatusAfterHover(pointer));
    ASSERT_GE(before.column, 0);
    for (int delta : {120, 120, 120, -120}) {
        const float widthBefore = dialog.CurrentZoomWindow().width;
        CtrlWheelOverRenderArea(dialog, pointer, delta);
        EXPECT_NE(widthBefore, dialog.CurrentZoomWindow().width);
        const Texel after = NamedTexel(StatusAfterHover(pointer));
        EXPECT_EQ(before.column, after.column) << delta;
        EXPECT_EQ(before.row, after.row) << delta;
    }
    // Without Ctrl the centre stays and the texel under this pointer, far from it, moves.
    const double centreX = dialog.CurrentZoomWindow().x + dialog.CurrentZoomWindow().width / 2.0;
    WheelOverRenderArea(dialog, pointer, 120);
    EXPECT_NEAR(centreX, dialog.CurrentZoomWindow().x + dialog.CurrentZoomWindow().width / 2.0,
                1e-6);
    EXPECT_NE(before.column, NamedTexel(StatusAfterHover(pointer)).column);
}

// A transparent picture's texel reads as the file holds it, straight with its alpha, and a fully
// transparent one as "A 0", not as the premultiplied colour that cannot be told from black.
TEST(AlphaStatusTest, TexelsReadStraightWithTheirAlpha) {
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
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(dialog.LoadPicture(path));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    dialog.SetRegion(0.0, 0.0, 1.0f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    for (const auto& [pointer, expected] :
         {std::pair{QPoint(100, 300), QStringLiteral("= R 255 G 75 B 56 A 128,")},
          std::pair{QPoint(700, 300), QStringLiteral("= A 0,")}}) {
        EXPECT_TRUE(WaitUntil([&] {
            MoveOverRenderArea(dialog, pointer, Qt::NoButton);
            return dialog.StatusText().contains(expected);
        })) << dialog.StatusText().toStdString();
    }
}

TEST(TitleTest, NamesThePictureAndItsSizeAfterEverySuccessfulLoad) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wide = folder.filePath(QStringLiteral("wide view.png"));
    ASSERT_TRUE(QImage(300, 100, QImage::Format_RGB888).save(wide));
    const QString square = folder.filePath(QStringLiteral("square.bmp"));
    ASSERT_TRUE(QImage(64, 64, QImage::Format_RGB888).save(square));

    CTexelscopeDlg dialog;
    EXPECT_EQ(QStringLiteral("Texelscope"), dialog.windowTitle()) << "before any picture";
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_EQ(QStringLiteral("Test chart - 1024 x 768 - Texelscope"), dialog.windowTitle());
    // The title names the new picture once a frame shows it, not before.
    for (const auto& [path, title] :
         {std::pair{wide, QStringLiteral("wide view.png - 300 x 100 - Texelscope")},
          std::pair{square, QStringLiteral("square.bmp - 64 x 64 - Texelscope")}}) {
        const QString before = dialog.windowTitle();
        const int drawn = dialog.FramesRendered();
        ASSERT_TRUE(dialog.LoadPicture(path));
        if (dialog.FramesRendered() == drawn) {
            EXPECT_EQ(before, dialog.windowTitle()) << "named before it was shown";
        }
        EXPECT_TRUE(WaitUntil([&] { return dialog.windowTitle() == title; }))
            << dialog.windowTitle().toStdString();
        EXPECT_GT(dialog.FramesRendered(), drawn);
    }
    // A load that fails keeps the picture, and so the title.
    auto notice = AcceptNextNotice();
    EXPECT_FALSE(dialog.LoadPicture(folder.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(notice->seen);
    EXPECT_EQ(QStringLiteral("square.bmp - 64 x 64 - Texelscope"), dialog.windowTitle());
}

// A photo-like 3:2 picture: a textured background and a filled circle.
QImage CirclePicture() {
    QImage image(600, 400, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.bounded(40));
            const int level = 60 + (x + y) / 10 + grain;
            image.setPixel(x, y, qRgb(level / 2, level, level));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 40, 30));
    painter.drawEllipse(QPointF(300, 200), 150, 150);
    return image;
}

TEST(FitTest, AFittedPhotoKeepsItsCircleRound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("circle.png"));
    ASSERT_TRUE(CirclePicture().save(path));
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(dialog.LoadPicture(path));
    QTest::keyClick(&dialog, Qt::Key_F);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> view = MainView(dialog);
    int left = 800, right = -1, bottom = 600, top = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &view[static_cast<size_t>(y) * 2400 + x * 3];
            // Red well above the background's, which never passes 125.
            if (p[2] > 160 && p[1] < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    ASSERT_GE(right, left) << "no circle in the view";
    const double across = right - left + 1;
    const double down = top - bottom + 1;
    EXPECT_NEAR(1.0, across / down, 0.03) << across << " x " << down;
    // Fitted: the picture's 600 columns span the view's 800, 4/3 view pixels a texel, so the
    // 300-texel circle is 400 pixels across and down.
    EXPECT_NEAR(400.0, across, 12.0);
    EXPECT_NEAR(400.0, down, 12.0);
}

}  // namespace
