#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "CFrameBuffer.h"
#include "CKeyMap.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "CWindowLayout.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What texelscope-render writes for the built-in picture at that region and main-view size.
QByteArray Rendered(const QTemporaryDir& dir, const char* method, QSize size) {
    const QString path = dir.filePath(QStringLiteral("renderer.bmp"));
    QStringList arguments = {QStringLiteral("--method"), QString::fromLatin1(method),
                             QStringLiteral("--region"), QStringLiteral("0.3,0.2,0.25"),
                             QStringLiteral("--output"), path};
    if (size != QSize(800, 600)) {
        arguments << QStringLiteral("--size")
                  << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    QProcess renderer;
    renderer.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE), arguments);
    EXPECT_TRUE(renderer.waitForFinished(60000));
    EXPECT_EQ(0, renderer.exitCode()) << renderer.readAllStandardError().toStdString();
    return ReadAll(path);
}

QByteArray Saved(const QTemporaryDir& dir, CTexelscopeDlg& dialog) {
    const QString path = dir.filePath(QStringLiteral("window.bmp"));
    EXPECT_TRUE(dialog.SavePicture(path));
    return ReadAll(path);
}

// Waits until the render area's own window has taken its new size (it follows its container a
// little later) and frames of that size were drawn.
bool ResizeAndWait(CTexelscopeDlg& dialog, QSize size) {
    dialog.resize(size);
    return WaitUntil([&] {
               return dialog.size() == size &&
                      dialog.RenderArea()->size() == dialog.RenderRect().size() &&
                      dialog.GLSetup().Frame() != nullptr &&
                      dialog.GLSetup().Frame()->Height() == dialog.MainViewSize().height();
           }) &&
           WaitForFrames(dialog, 2);
}

// A white picture with a black disc in its middle.
QString WriteDisc(const QTemporaryDir& dir) {
    QImage image(400, 400, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(200, 200), 150, 150);
    painter.end();
    const QString path = dir.filePath(QStringLiteral("disc.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

// The disc's dark pixels across the middle row and down the middle column of the main view.
QSize DiscExtent(CTexelscopeDlg& dialog) {
    const std::vector<std::uint8_t> view = MainView(dialog);
    const QSize size = dialog.MainViewSize();
    const auto dark = [&](int x, int y) {
        // Black, not the dark grey outside the picture.
        return view[std::size_t(y) * std::size_t(RowSize(size.width())) + std::size_t(x) * 3] < 32;
    };
    int across = 0;
    int down = 0;
    for (int x = 1; x < size.width() - 1; ++x) {
        across += dark(x, size.height() / 2) ? 1 : 0;
    }
    for (int y = 1; y < size.height() - 1; ++y) {
        down += dark(size.width() / 2, y) ? 1 : 0;
    }
    return {across, down};
}

class WindowSizeGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(ShowAndWait(dialog));
    }
    QTemporaryDir dir;
    CTexelscopeDlg dialog;
};

// At its first size the window draws what it always drew, byte for byte, and after a trip to a
// larger size and back it does so again; at the larger size the main view is drawn at the area's
// size, which is what the command line draws at that --size.
TEST_F(WindowSizeGuiTest, TheFirstSizeIsTodaysAndALargerOneDrawsAtItsOwnSize) {
    for (const auto& [button, method] :
         {std::pair{1007u, "catmull-rom"}, std::pair{1008u, "all"}}) {
        SCOPED_TRACE(method);
        ClickControl(dialog, button);
        dialog.SetRegion(0.3, 0.2, 0.25f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_EQ(QSize(800, 600), dialog.MainViewSize());
        const QByteArray first = Saved(dir, dialog);
        ASSERT_EQ(1440054, first.size());
        EXPECT_TRUE(first == Rendered(dir, method, QSize(800, 600)));

        ASSERT_TRUE(ResizeAndWait(dialog, QSize(1900, 1150)));
        const QSize large = dialog.MainViewSize();
        EXPECT_GT(large.width(), 800);
        EXPECT_GT(large.height(), 600);
        EXPECT_EQ(dialog.RenderRect().height(), large.height());
        EXPECT_EQ(large, QSize(dialog.GLSetup().Frame()->Width() -
                                   (dialog.RenderRect().width() - large.width()),
                               dialog.GLSetup().Frame()->Height()));
        // The region keeps its width; its height follows the view's shape.
        EXPECT_FLOAT_EQ(0.25f, dialog.CurrentZoomWindow().width);
        dialog.SetRegion(0.3, 0.2, 0.25f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_TRUE(Saved(dir, dialog) == Rendered(dir, method, large));

        ASSERT_TRUE(ResizeAndWait(dialog, QSize(1596, 710)));
        EXPECT_EQ(QRect(11, 13, 1008, 600), dialog.RenderRect());
        dialog.SetRegion(0.3, 0.2, 0.25f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_TRUE(Saved(dir, dialog) == first) << "back at the first size";
    }
}

// A larger window magnifies more, with square texels still: a disc stays round.
TEST_F(WindowSizeGuiTest, ALargerWindowGivesALargerViewWhoseTexelsStaySquare) {
    ASSERT_TRUE(dialog.LoadPicture(WriteDisc(dir)));
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_F, Qt::NoModifier));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const QSize before = DiscExtent(dialog);
    EXPECT_NEAR(before.width(), before.height(), 2);

    ASSERT_TRUE(ResizeAndWait(dialog, QSize(1900, 1150)));
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_F, Qt::NoModifier));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const QSize after = DiscExtent(dialog);
    EXPECT_NEAR(after.width(), after.height(), 2) << after.width() << " x " << after.height();
    EXPECT_GT(after.height(), before.height() * 3 / 2);
    // A non-uniform stretch, the fault this guards against, would also show as a width apart.
    EXPECT_GT(dialog.MainViewSize().width(), 800);
}

// On a 1366 x 768 screen every control can be reached: the column scrolls where the window is too
// low for it, and nothing lies over the render area, whose main view keeps 400 x 300 at least.
TEST_F(WindowSizeGuiTest, ALaptopScreenShowsEveryControlReachableByScrolling) {
    auto* column = dialog.findChild<QScrollArea*>(QStringLiteral("controlColumn"));
    ASSERT_NE(nullptr, column);
    for (const QSize size : {QSize(1366, 740), QSize(1366, 560)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        ASSERT_TRUE(ResizeAndWait(dialog, size));
        EXPECT_LE(dialog.width(), 1366);
        EXPECT_GE(dialog.MainViewSize().width(), 400);
        EXPECT_GE(dialog.MainViewSize().height(), 300);
        EXPECT_TRUE(dialog.rect().contains(dialog.RenderRect()));
        // The strip's controls are not cut by the render area's narrower width.
        auto* strip = dialog.findChild<QWidget*>(QStringLiteral("comparePanel"));
        ASSERT_NE(nullptr, strip);
        EXPECT_TRUE(strip->rect().contains(strip->childrenRect()));
        EXPECT_EQ(size.height() < 710, column->verticalScrollBar()->isVisible());
        const QList<QWidget*> controls = WindowControls(dialog);
        ASSERT_GE(controls.size(), 11);
        for (QWidget* control : controls) {
            if (control->objectName() == QStringLiteral("control1000")) {
                continue;
            }
            const std::string name = control->objectName().toStdString();
            column->ensureWidgetVisible(control, 0, 0);
            const QRect place = PlaceOnWindow(control);
            EXPECT_TRUE(dialog.rect().contains(place)) << name;
            EXPECT_FALSE(place.intersects(dialog.RenderRect())) << name;
            if (control->parentWidget() == column->widget()) {
                // Scrolled into sight, it lies whole inside the column's viewport.
                const QRect seen(control->mapTo(column->viewport(), QPoint(0, 0)), control->size());
                EXPECT_TRUE(column->viewport()->rect().contains(seen)) << name;
            }
        }
    }
    // Smaller than that the window does not go.
    dialog.resize(900, 300);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_GE(dialog.MainViewSize().width(), 400);
    EXPECT_GE(dialog.MainViewSize().height(), 300);
    auto* strip = dialog.findChild<QWidget*>(QStringLiteral("comparePanel"));
    EXPECT_TRUE(strip->rect().contains(strip->childrenRect()));
}

// The window comes up fitted to the screen it opens on: a laptop's gets a smaller window, a large
// screen the size asked for, and no screen a window smaller than the smallest.
TEST(WindowFitTest, TheFirstSizeFitsTheScreen) {
    struct Case {
        QSize wanted, screen, expected;
    };
    const QSize minimum(1210, 410);
    const int title = CWindowLayout::kTitleAllowance;
    for (const Case c :
         {Case{{1596, 710}, {1600, 1000}, {1596, 710}}, Case{{1596, 710}, {1366, 768}, {1366, 710}},
          Case{{1596, 710}, {1366, 728}, {1366, 728 - title}},
          Case{{1900, 1150}, {1920, 1200}, {1900, 1150}},
          Case{{1900, 1150}, {1280, 400}, {1280, 410}},
          Case{{1596, 710}, {1024, 600}, {1210, 600 - title}},
          Case{{1596, 710}, {}, {1596, 710}}}) {
        EXPECT_EQ(c.expected, CWindowLayout::Fitted(c.wanted, minimum, c.screen))
            << c.screen.width() << "x" << c.screen.height();
    }
}

// Tab hides the controls and gives their room to the views; Tab again brings them back where they
// were. F11 asks for full screen and back.
TEST_F(WindowSizeGuiTest, TabHidesTheControlsAndF11TogglesFullScreen) {
    ClickControl(dialog, 1007);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const QByteArray first = Saved(dir, dialog);
    auto* column = dialog.findChild<QScrollArea*>(QStringLiteral("controlColumn"));
    auto* status = dialog.findChild<QWidget*>(QStringLiteral("statusLine"));
    ASSERT_NE(nullptr, column);
    ASSERT_NE(nullptr, status);

    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_Tab, Qt::NoModifier));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_FALSE(column->isVisible());
    EXPECT_FALSE(status->isVisible());
    EXPECT_GT(dialog.RenderRect().width(), 1008 + 400);
    EXPECT_GT(dialog.MainViewSize().height(), 600);

    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_Tab, Qt::NoModifier));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(QRect(11, 13, 1008, 600), dialog.RenderRect());
    EXPECT_TRUE(Saved(dir, dialog) == first);

    EXPECT_EQ(CKeyMap::Action::FullScreen, CKeyMap::CommandFor(Qt::Key_F11, Qt::NoModifier).action);
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_F11, Qt::NoModifier));
    EXPECT_TRUE(dialog.windowState().testFlag(Qt::WindowFullScreen));
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_F11, Qt::NoModifier));
    EXPECT_FALSE(dialog.windowState().testFlag(Qt::WindowFullScreen));
}

// The window comes back at the size it was left at, as it comes back at its place.
TEST_F(WindowSizeGuiTest, TheNextRunComesUpAtTheSizeThisOneEndedAt) {
    ASSERT_TRUE(ResizeAndWait(dialog, QSize(1500, 800)));
    dialog.hide();
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_EQ(QSize(1500, 800), next.size());
    EXPECT_EQ(QSize(1500, 800) - QSize(1596, 710) + QSize(1008, 600), next.RenderRect().size());
    next.hide();

    // A size remembered from a larger screen is cut to this one's.
    next.Settings().SetSize(QSize(5000, 3000));
    CTexelscopeDlg third;
    const QSize screen = third.screen()->availableGeometry().size();
    EXPECT_LE(third.width(), screen.width());
    EXPECT_LE(third.height(), screen.height());
    EXPECT_GE(third.width(), third.minimumWidth());
}

// Runs only as a child process, on a screen of twice the density (QT_SCALE_FACTOR=2).
TEST(HighDensityChild, TheViewsAreDrawnAtTheScreensDevicePixels) {
    if (qgetenv("QT_SCALE_FACTOR") != "2") {
        GTEST_SKIP() << "run by HighDensityTest";
    }
    QTemporaryDir dir;
    CTexelscopeDlg dialog;
    // The test's screen, halved, is smaller than the window's first size, which it would fit the
    // window to; the first size is what is compared here.
    dialog.resize(1596, 710);
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_EQ(2.0, dialog.ViewPixelRatio());
    EXPECT_EQ(QSize(1596, 710), dialog.size()) << "the window's own size in its own pixels";
    ClickControl(dialog, 1007);
    dialog.SetRegion(0.3, 0.2, 0.25f);
    ASSERT_TRUE(WaitUntil([&] {
        return dialog.GLSetup().Frame()->Width() == 2016 && dialog.MainViewSize().width() == 1600;
    }));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // One view pixel is one screen pixel: the whole area in device pixels, the main view twice
    // 800 x 600, drawn as the command line draws that size.
    EXPECT_EQ(QSize(2016, 1200),
              QSize(dialog.GLSetup().Frame()->Width(), dialog.GLSetup().Frame()->Height()));
    EXPECT_EQ(QSize(1600, 1200), dialog.MainViewSize());
    EXPECT_TRUE(Saved(dir, dialog) == Rendered(dir, "catmull-rom", QSize(1600, 1200)));
    // A pointer at window pixel (200, 150) of the area is over frame pixel (400, 300): the status
    // line names the texel the view's pixel (400, 300) samples.
    MoveOverRenderArea(dialog, QPoint(200, 150), Qt::NoButton);
    const double texelsPerPixel = 0.25 * 1024 / 1600;
    const int column = int(0.3 * 1024 + (400 + 0.5) * texelsPerPixel);
    EXPECT_TRUE(WaitUntil([&] {
        return dialog.StatusText().contains(QStringLiteral("texel %1,").arg(column));
    })) << dialog.StatusText().toStdString();
}

TEST(HighDensityTest, ScreensOfTwiceTheDensityGetViewsAtTheirDevicePixels) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HighDensityChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(0, child.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
