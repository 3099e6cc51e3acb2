/*
 * Drives the real window through clicks, keys, wheel and pointer, and checks its layout, its
 * pixels, its redraw timing and the order in which it lets go of its OpenGL objects. Most tests
 * build a CTexelscopeDlg, wait until it is shown, act on it, and wait for ticks or frames before
 * they look, because drawing follows the timer and not the click. What has to be fixed before a
 * process makes its first context or reads its environment is tested in a child process: the
 * window's program, or this same binary with a filter. main() sets the timers, the surface format
 * and a private settings folder before any test runs, and a listener empties those settings before
 * each test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "CCurveArea.h"
#include "CDriverWarmUp.h"
#include "CFlicker.h"
#include "CFrameLoop.h"
#include "CGLFont.h"
#include "CReferenceRenderer.h"
#include "CRenderArea.h"
#include "CRenderView.h"
#include "CTexelscopeApp.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "DialogUnits.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"
#include "MethodChoice.h"
#include "ZoomNavigator.h"

namespace {

// Looks a button up by its object name, "control" followed by the id. The result is null if there
// is no such child or if it is no button, as with control1010, the curve.
QAbstractButton* Button(CTexelscopeDlg& dialog, unsigned id) {
    return dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id));
}

TEST(WindowTest, ComesUpWithEveryControlAtItsPlace) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_EQ(QStringLiteral("Test chart - 1024 x 768 - Texelscope"), dialog.windowTitle());
    // The original width and the probe's panel beside it; taller by the status line and the
    // "Compare" strip under the render area.
    EXPECT_EQ(QSize(1596, 710), dialog.size());
    auto* panel = dialog.findChild<QWidget*>(QStringLiteral("probePanel"));
    ASSERT_NE(nullptr, panel);
    auto* methodGroup = dialog.findChild<QWidget*>(QStringLiteral("interpolationGroup"));
    ASSERT_NE(nullptr, methodGroup);
    EXPECT_GT(PlaceOnWindow(panel).x(), PlaceOnWindow(methodGroup).right())
        << "the panel stands right of the group";
    EXPECT_EQ(dialog.RenderRect().top(), PlaceOnWindow(panel).y());
    EXPECT_LE(PlaceOnWindow(panel).right(), dialog.width() - 1);
    // Together with the height below, this keeps the window and its frame inside a 1600 x 1000
    // screen.
    EXPECT_LE(dialog.frameGeometry().width(), 1600);
    EXPECT_LE(dialog.frameGeometry().height(), 1000);
    // A window of fixed size would have the same minimum and maximum.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize()) << "the window can be resized";
    EXPECT_LE(dialog.minimumWidth(), 1366);
    EXPECT_EQ(QSize(1008, 600), dialog.RenderArea()->size());
    EXPECT_EQ(QRect(11, 13, 1008, 600), dialog.RenderRect());
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(dialog.RenderRect().left(), status->x());
    EXPECT_EQ(dialog.RenderRect().width(), status->width());
    EXPECT_GT(status->y(), dialog.RenderRect().bottom()) << "the status line is under the views";
    EXPECT_LE(status->geometry().bottom(), dialog.height() - 1);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Zoom 5.48x   Region 473.0, 472.3, ")))
        << status->text().toStdString();
    EXPECT_FALSE(dialog.windowIcon().isNull());

    // What is expected of one control. The keyInTip text is looked for within the tool tip, so the
    // rest of the tip may change freely.
    struct Expected {
        unsigned id;
        const char* caption;
        bool radio;
        const char* keyInTip;
    };
    // Listed in the order of the number keys, which is not that of the ids: key 5 belongs to 1006
    // and key 6 to 1005.
    const Expected controls[] = {
        {1001, "OpenGL Nearest", true, "key 1"},
        {1002, "OpenGL Linear", true, "key 2"},
        {1003, "GLSL Bi-Linear", true, "key 3"},
        {1004, "GLSL Bi-Cubic Triangular", true, "key 4"},
        {1006, "GLSL BiCubic Bell Shaped", true, "key 5"},
        {1005, "GLSL BiCubic BSpline", true, "key 6"},
        {1007, "GLSL CatMull rom Spline", true, "key 7"},
        {1008, "All In One", true, "key 8"},
        {1009, "Load Image", false, "Ctrl+O"},
        {1014, "Save Image", false, "Ctrl+S"},
        {1011, "About", false, "About Texelscope"},
        {1012, "Zoom-", false, "- key"},
        {1013, "Zoom+", false, "+ key"},
    };
    auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("interpolationGroup"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(QStringLiteral("Interpolation Type"), group->title());
    const QRect renderRect = dialog.RenderRect();
    for (const Expected& c : controls) {
        QAbstractButton* button = Button(dialog, c.id);
        ASSERT_NE(nullptr, button) << c.id;
        EXPECT_EQ(QString::fromLatin1(c.caption), button->text());
        EXPECT_EQ(c.radio, qobject_cast<QRadioButton*>(button) != nullptr);
        EXPECT_TRUE(button->isEnabled()) << c.caption;
        EXPECT_TRUE(button->toolTip().contains(QString::fromLatin1(c.keyInTip)))
            << c.caption << ": " << button->toolTip().toStdString();
        // Holding the mouse button down repeats Zoom- and Zoom+ alone; repeating would open Load
        // Image or About again and again.
        EXPECT_EQ(c.id == 1012 || c.id == 1013, button->autoRepeat()) << c.caption;
        // A widget's own geometry is relative to its parent, and these buttons do not all share
        // one. Mapping to the window puts them in the same coordinates as the render area.
        const QRect onWindow(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_FALSE(onWindow.intersects(renderRect)) << c.caption << " overlaps the render area";
        if (c.radio) {
            EXPECT_EQ(group, button->parentWidget());
            EXPECT_TRUE(PlaceOnWindow(group).contains(onWindow)) << c.caption;
        }
    }
    // OpenGL Linear is what a window without remembered settings starts on.
    EXPECT_TRUE(Button(dialog, 1002)->isChecked());
    // One exclusive group: checking one unchecks the rest.
    ClickControl(dialog, 1005);
    EXPECT_TRUE(Button(dialog, 1005)->isChecked());
    EXPECT_FALSE(Button(dialog, 1002)->isChecked());

    auto* caption = dialog.findChild<QLabel*>(QStringLiteral("curveCaption"));
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(QStringLiteral("Interpolation Curve"), caption->text());
    auto* curve = dialog.findChild<CCurveArea*>(QStringLiteral("control1010"));
    ASSERT_NE(nullptr, curve);
    // The plot's 130 rows and its caption line, which ends above Load Image.
    EXPECT_EQ(QSize(165, 130 + CCurveArea::kCaptionRows), curve->size());
    auto* load = dialog.findChild<QWidget*>(QStringLiteral("control1009"));
    ASSERT_NE(nullptr, load);
    EXPECT_LT(curve->geometry().bottom(), load->geometry().top());
}

TEST(WindowTest, AboutOpensFromTheButtonAndTheWindowMenuAndFramesGoOn) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // Runs while the box is open and closes it at the end. What the test wants to know is put into
    // the watch, because the box is no longer there to be asked once the click that opened it has
    // returned.
    auto closeAbout = [&dialog](QWidget* modal, ModalWatch& watch) {
        watch.text = modal->findChild<QLabel*>(QStringLiteral("aboutText"))->text();
        const int before = dialog.Ticks();
        // The redraw timer goes on while the box is open.
        WaitUntil([&] { return dialog.Ticks() >= before + 2; }, 3000);
        // The number of ticks counted goes along at the end of the class name, for example "
        // frames+2", so that it reaches the checks after the box has closed.
        watch.className += QStringLiteral(" frames+%1").arg(dialog.Ticks() - before);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("aboutOk")),
                          Qt::LeftButton);
    };
    // The watch must be in place before the click: the handler has to act while the box is open,
    // and it is the handler that closes it.
    auto fromButton = WatchNextModal(closeAbout);
    ClickControl(dialog, 1011);
    ASSERT_TRUE(fromButton->seen);
    EXPECT_EQ(QStringLiteral("About Texelscope"), fromButton->title);
    EXPECT_EQ(QStringLiteral("Texelscope Version 1.0"), fromButton->text);
    EXPECT_TRUE(fromButton->className.contains(QStringLiteral("frames+")))
        << fromButton->className.toStdString();
    // The wait in the handler gives up after three seconds without saying so. A timer that stood
    // still would show here as "frames+0".
    EXPECT_FALSE(fromButton->className.endsWith(QStringLiteral("frames+0")));

    // The window menu stands in for the system menu.
    auto fromMenu = WatchNextModal(closeAbout);
    ChooseFromWindowMenu(dialog, QStringLiteral("&About Texelscope..."));
    EXPECT_TRUE(fromMenu->seen);
    EXPECT_TRUE(dialog.isVisible());
}

// A normal run of the window says nothing on standard error: the shader sizes are debug lines
// that only QT_LOGGING_RULES brings back. Run as in a desktop session, with a runtime directory
// and settings of its own that start it on All In One, so that every program is built.
TEST(WindowTest, ANormalRunIsQuietOnStandardError) {
    // The settings folder and the runtime folder are both passed to the child through its
    // environment, and must outlive it.
    QTemporaryDir home;
    QTemporaryDir runtime;
    // Qt warns on standard error if the runtime directory is open to others than its owner, and
    // that warning alone would fail the quiet run.
    ASSERT_TRUE(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Texelscope")));
    // The place where QSettings looks on Linux for an organisation and application both called
    // Texelscope, below XDG_CONFIG_HOME.
    QFile settings(home.filePath(QStringLiteral("Texelscope/Texelscope.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[view]\nmethod=1008\n");
    settings.close();
    // The second run backs up the first. It shows that the programs really are built with these
    // settings, so that silence in the normal run cannot come from a window that built nothing.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "with the shader log asked for" : "a normal run");
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A rule inherited from the shell that runs the tests could bring the debug lines into the
        // normal run.
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (asked) {
            environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                               QStringLiteral("texelscope.shader.debug=true"));
        }
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(TEXELSCOPE_WINDOW_EXECUTABLE), {});
        ASSERT_TRUE(window.waitForStarted(10000));
        // Until the programs are built: the log asked for shows them; else long enough to start,
        // build, draw and tick.
        QByteArray errors;
        // Without the log asked for the condition is never true, so the normal run lasts the full
        // four seconds. The result is not checked, since running out of time is what is wanted
        // there.
        WaitUntil(
            [&] {
                // Reading takes the bytes out of the process's buffer, so the pieces have to be
                // added up for the count to see them all.
                errors += window.readAllStandardError();
                return asked && errors.count("texelscope.shader: LOG") >= 5;
            },
            4000);
        // Checked before the process is told to end: a window that quit early would be quiet too.
        EXPECT_EQ(QProcess::Running, window.state()) << "the window ended by itself";
        window.terminate();
        ASSERT_TRUE(window.waitForFinished(10000));
        // Picks up what was written between the last poll and the end, so that a message on the
        // way out counts as well.
        errors += window.readAllStandardError();
        if (asked) {
            EXPECT_GE(errors.count("texelscope.shader: LOG"), 5) << errors.toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        }
    }
}

// The program starts the driver on a thread of its own before the window exists; the window's
// context then shares the driver's loaded library with that display, and draws the same view.
TEST(WindowTest, AWindowBuiltWhileTheDriverWarmsUpDrawsTheSameView) {
    // The first window is gone before the warm-up object is made, so the plain view owes nothing
    // to it.
    std::vector<std::uint8_t> plain;
    {
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        plain = MainView(dialog);
    }
    std::vector<std::uint8_t> warmed;
    {
        // Made first and gone last, as in the program.
        const CDriverWarmUp driver;
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        warmed = MainView(dialog);
    }
    // Two empty views would be equal and prove nothing.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, warmed);
}

TEST(WindowTest, ATickWithNothingChangedDrawsNothingAndAChangeDrawsAtOnce) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // Whatever the start still changes settles within a few ticks.
    const auto settled = [&dialog] {
        const int rendered = dialog.FramesRendered();
        const int ticks = dialog.Ticks();
        WaitUntil([&] { return dialog.Ticks() >= ticks + 3; }, 3000);
        return dialog.FramesRendered() == rendered;
    };
    ASSERT_TRUE(WaitUntil(settled, 5000));
    const int rendered = dialog.FramesRendered();
    const int ticks = dialog.Ticks();
    // This has to be an assertion: if no ticks went by, an unchanged frame count would say nothing
    // about idle ticks.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Ticks() >= ticks + 3; }, 3000));
    EXPECT_EQ(rendered, dialog.FramesRendered()) << "idle ticks drew frames";
    // Zooming changes the region, so the count has to rise within a second.
    ClickControl(dialog, 1012);
    EXPECT_TRUE(WaitUntil([&] { return dialog.FramesRendered() > rendered; }, 1000));
}

TEST(WindowTest, EscapeClosesTheWindow) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, 2000));
}

TEST(WindowTest, ShuttingDownReleasesInOrderWithTheContextCurrent) {
    // These are declared outside the block because the observer writes to them while the dialog is
    // shutting down, and they are read after it is gone.
    std::vector<std::string> order;
    std::vector<bool> current;
    GLuint textureName = 0;
    bool textureGone = false;
    bool listsGone = false;
    {
        auto dialog = std::make_unique<CTexelscopeDlg>();
        ASSERT_TRUE(ShowAndWait(*dialog));
        ClickControl(*dialog, 1008);  // tiles with labels and programs of their own
        ASSERT_TRUE(WaitForFrames(*dialog));
        // Noted while the window lives, to ask OpenGL about the same name after the texture's
        // release.
        textureName = dialog->Texture().Name();
        ASSERT_NE(0u, textureName);
        // Called once a thing has been released, which is why the lists and the texture can be
        // expected gone inside it. OpenGL may be asked only while the context is current, hence
        // the test of isCurrent before each query.
        dialog->SetReleaseObserver([&](const char* what, bool isCurrent) {
            order.emplace_back(what);
            current.push_back(isCurrent);
            if (isCurrent && std::string(what) == "font") {
                // Looks at the first and the last of the font's 512 display lists, taking the two
                // ends for the whole range.
                listsGone = !glIsList(CGLFont::kListBase) && !glIsList(CGLFont::kListBase + 511);
            }
            if (isCurrent && std::string(what) == "texture") {
                textureGone = !glIsTexture(textureName);
            }
        });
        dialog->close();
    }
    EXPECT_EQ((std::vector<std::string>{"views", "shader", "font", "texture", "context"}), order);
    // Ends the test on a wrong count, as the lines below index up to 4.
    ASSERT_EQ(5u, current.size());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(current[i]) << order[i] << " was released without its context";
    }
    EXPECT_FALSE(current[4]) << "the context is made non-current last";
    EXPECT_TRUE(listsGone);
    EXPECT_TRUE(textureGone);
}

// The main view's pixels that are not the border.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0;
    int count = 0;
    // The buffers are taken to be 800 x 600 with three bytes a pixel, 2400 to a row. Starting at 2
    // and ending before 598 and 798 leaves out two pixels on each side.
    for (int y = 2; y < 598; ++y) {
        for (int x = 2 * 3; x < 798 * 3; ++x) {
            sum += std::abs(int(a[y * 2400 + x]) - int(b[y * 2400 + x]));
            ++count;
        }
    }
    // The mean is per colour byte, on the scale of 0 to 255: views that differ by 1 in every byte
    // give 1.0.
    return sum / count;
}

TEST(WindowTest, EachRadioButtonDrawsItsMethod) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // The built-in picture, as the texture holds it.
    std::vector<std::uint8_t> picture(RowSize(1024) * 768);
    ASSERT_EQ(1024, dialog.ImageWidth());
    // The OpenGL calls below act on whichever context is current, so the window's own has to be
    // made current first.
    dialog.GLSetup().MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, dialog.Texture().Name());
    // Pads rows to four bytes. At 1024 x 3 = 3072 bytes a row needs no padding, so the buffer is
    // filled without gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, picture.data());
    const CReferenceRenderer reference(1024, 768, picture.data());
    // Pairs each button with the number its method has in the layout. The rows are in the order of
    // the methods, so views[n] below is method n; note that 1006 is method 4 and 1005 is method 5.
    const struct {
        unsigned button;
        int method;
    } methods[] = {{1001, 0}, {1002, 1}, {1003, 2}, {1004, 3}, {1006, 4}, {1005, 5}, {1007, 6}};
    std::vector<std::vector<std::uint8_t>> views;
    for (const auto& m : methods) {
        ClickControl(dialog, m.button);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_EQ(m.method, dialog.Layout().InterpolationType());
        views.push_back(MainView(dialog));
        const std::vector<std::uint8_t> expected =
            reference.RenderBgr(m.method, dialog.CurrentZoomWindow(), 800, 600);
        EXPECT_LT(MeanDifference(views.back(), expected), 0.5)
            << "button " << m.button << " does not draw method " << m.method;
    }
    // The bicubic kernels must differ visibly from each other and from nearest filtering.
    for (size_t i = 3; i < views.size(); ++i) {
        EXPECT_GT(MeanDifference(views[i], views[0]), 1.0) << i;
        for (size_t j = 3; j < i; ++j) {
            EXPECT_GT(MeanDifference(views[i], views[j]), 0.2) << i << " vs " << j;
        }
    }
    // Back from All In One to linear filtering: one tile, linear.
    ClickControl(dialog, 1008);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(7u, dialog.Layout().Views().size());
    ClickControl(dialog, 1002);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    ASSERT_EQ(1u, dialog.Layout().Views().size());
    // Close to zero, not merely similar: after seven tiles the single view must be the one linear
    // filtering drew before.
    EXPECT_LT(MeanDifference(MainView(dialog), views[1]), 0.01);
}

TEST(WindowTest, LeftButtonDragMovesThePictureWithThePointer) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ClickControl(dialog, 1001);
    // 128 texels across 800 pixels: 6.25 pixels a texel. The picture follows the pointer, so
    // 100 pointer pixels move it by 100 view pixels, 16 texels.
    dialog.SetZoomWindow(ZoomWindow{0.25f, 0.25f, 0.125f, 0.125f});
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> before = MainView(dialog);
    // Puts the button down at x = 400. The next two moves drag it to 500, and the last call lets
    // go, so that later moves are no longer part of a drag.
    MoveOverRenderArea(dialog, {400, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {450, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {500, 300}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {500, 300}, Qt::NoButton);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // The picture goes right, so the region's left edge goes left: 0.25 - 16 / 1024 = 0.234375.
    EXPECT_FLOAT_EQ(static_cast<float>(0.25 - 16.0 / 1024), dialog.CurrentZoomWindow().x);
    EXPECT_FLOAT_EQ(0.25f, dialog.CurrentZoomWindow().y);
    const std::vector<std::uint8_t> after = MainView(dialog);
    int mismatches = 0;
    // Every seventh row from 100 to 499 makes 58 rows, and 550 columns of three bytes give 95,700
    // comparisons, of which fewer than 100 may fail. Starting at x = 150 keeps x - 100 inside the
    // view and clear of its border.
    for (int y = 100; y < 500; y += 7) {
        for (int x = 150; x < 700; ++x) {
            for (int c = 0; c < 3; ++c) {
                mismatches += after[y * 2400 + x * 3 + c] != before[y * 2400 + (x - 100) * 3 + c];
            }
        }
    }
    // A fragment whose texture coordinate lands exactly on a texel boundary may round either way.
    EXPECT_LT(mismatches, 100) << "the picture did not move 100 pixels to the right";

    // A press in the overview centres the region on that point of the picture: the overview's
    // centre pixel is the picture's middle.
    MoveOverRenderArea(dialog, {905, 515}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {905, 515}, Qt::NoButton);
    // 0.0625 is half the region's width of 0.125, so the sum is its centre. The tolerance of 0.006
    // is about six texels of 1024.
    EXPECT_NEAR(0.5, dialog.CurrentZoomWindow().x + 0.0625, 0.006);
    EXPECT_NEAR(0.5, dialog.CurrentZoomWindow().y + 0.0625, 0.006);
    // Hovering shows the move cursor over the main view only.
    MoveOverRenderArea(dialog, {300, 300}, Qt::NoButton);
    EXPECT_EQ(Qt::SizeAllCursor, dialog.RenderArea()->cursor().shape());
    MoveOverRenderArea(dialog, {900, 300}, Qt::NoButton);
    EXPECT_EQ(Qt::ArrowCursor, dialog.RenderArea()->cursor().shape());
}

TEST(WindowTest, WheelAndButtonsZoomOneStepEach) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // A second navigator that takes the same steps as the window. Both go through the same float
    // arithmetic, so exact equality can be asked for.
    ZoomNavigator expected;
    // Qt reports 120 for one notch of a common wheel, so this is two notches in one event, and it
    // still counts as a single step.
    WheelOverRenderArea(dialog, {400, 300}, 240);
    expected.ZoomBy(1.0f);
    EXPECT_EQ(expected.Zoom().width, dialog.CurrentZoomWindow().width);
    WheelOverRenderArea(dialog, {400, 300}, -120);
    expected.ZoomBy(-1.0f);
    EXPECT_EQ(expected.Zoom().width, dialog.CurrentZoomWindow().width);
    ClickControl(dialog, 1013);
    expected.ZoomBy(1.0f);
    EXPECT_EQ(expected.Zoom().width, dialog.CurrentZoomWindow().width);
    EXPECT_EQ(expected.Zoom().x, dialog.CurrentZoomWindow().x);
    ClickControl(dialog, 1012);
    ClickControl(dialog, 1012);
    expected.ZoomBy(-1.0f);
    expected.ZoomBy(-1.0f);
    EXPECT_EQ(expected.Zoom().width, dialog.CurrentZoomWindow().width);
    EXPECT_EQ(expected.Zoom().y, dialog.CurrentZoomWindow().y);
    const int frames = dialog.FramesDrawn();
    ClickControl(dialog, 1013);
    // The last click is checked for its effect on the screen: the new region must also lead to a
    // drawn frame.
    EXPECT_TRUE(WaitUntil([&] { return dialog.FramesDrawn() > frames; }));
}

// Runs only as a child process, with Mesa told to hide extensions before any context exists.
TEST(MissingExtensionsChild, ShowsTheNoticeOnceAndDisablesTheShaderMethods) {
    // The parent test passes the expected names in this variable. In an ordinary run of the suite
    // it is unset and the test skips itself.
    const QByteArray expected = qgetenv("TEXELSCOPE_EXPECT_MISSING");
    if (expected.isEmpty()) {
        GTEST_SKIP() << "run by MissingExtensionsTest";
    }
    int notices = 0;
    QString text;
    // The notice is modal and comes up while the window is being shown, so something else has to
    // press OK. The timer is started before the dialog is built and fires inside the notice's own
    // event loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Pressing OK in the same call closes the box, so one notice is counted once even
            // though the timer fires every 20 ms.
            ++notices;
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(WaitForTicks(dialog, 4)) << "a second notice would be up by then";
    EXPECT_EQ(1, notices);
    // The notice is compared whole: the heading, then a line with a leading space for each name,
    // in the order the variable lists them.
    QString wanted = QStringLiteral("Following Extensions are not supported.");
    for (const QByteArray& name : expected.split(',')) {
        wanted += QStringLiteral("\n ") + QString::fromLatin1(name);
    }
    EXPECT_EQ(wanted, text);
    for (unsigned id : {1003u, 1004u, 1005u, 1006u, 1007u}) {
        EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
    }
    // All In One stays enabled next to the two OpenGL methods, though the shader methods
    // themselves are greyed.
    for (unsigned id : {1001u, 1002u, 1008u}) {
        EXPECT_TRUE(Button(dialog, id)->isEnabled()) << id;
    }
    // The family's kernels are shader programs too: the More kernels control is greyed and says
    // why; K does nothing.
    EXPECT_FALSE(Button(dialog, 1015)->isEnabled());
    for (const char* name : {"kernelName", "kernelB", "kernelRadius"}) {
        auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, part) << name;
        EXPECT_FALSE(part->isEnabled()) << name;
    }
    EXPECT_TRUE(Button(dialog, 1015)->toolTip().contains(QStringLiteral("shader extensions")));
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("kernelPanel"))
                    ->toolTip()
                    .contains(QStringLiteral("shader extensions")));
    // Clipping is painted by a program: greyed, it says why, and C does nothing. Linear light
    // keeps the two OpenGL methods through sRGB textures; where the driver has none it says why.
    auto* clipping = dialog.findChild<QCheckBox*>(QStringLiteral("showClipping"));
    auto* linear = dialog.findChild<QCheckBox*>(QStringLiteral("linearLight"));
    ASSERT_NE(nullptr, clipping);
    ASSERT_NE(nullptr, linear);
    EXPECT_FALSE(clipping->isEnabled());
    EXPECT_TRUE(clipping->toolTip().contains(QStringLiteral("shader extensions")));
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_C, Qt::NoModifier));
    EXPECT_FALSE(clipping->isChecked());
    EXPECT_FALSE(dialog.Layout().Colour().showClipping);
    // Whether sRGB textures exist depends on the driver the test runs on, so both outcomes are
    // covered. The second L puts the setting back for the checks that follow.
    if (linear->isEnabled()) {
        dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_L, Qt::NoModifier));
        EXPECT_TRUE(dialog.Layout().Colour().linearLight);
        dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_L, Qt::NoModifier));
    } else {
        EXPECT_TRUE(linear->toolTip().contains(QStringLiteral("which this driver lacks")))
            << linear->toolTip().toStdString();
    }
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_K, Qt::NoModifier));
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_9, Qt::NoModifier));
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(MethodChoice(1), dialog.Layout().Method()) << "still OpenGL Linear";
    // The comparison offers only what can be drawn: the shader methods are greyed and say why.
    for (const char* name : {"compareMethodA", "compareMethodB"}) {
        auto* choice = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, choice);
        auto* model = qobject_cast<QStandardItemModel*>(choice->model());
        ASSERT_NE(nullptr, model);
        for (int i = 0; i < choice->count(); ++i) {
            // The entries stand in the order of the methods, so 0 and 1 are the OpenGL ones and
            // from 2 on a shader is needed.
            const bool shader = i >= 2;
            EXPECT_EQ(!shader, model->item(i)->isEnabled()) << name << " " << i;
            // Compares both ways: a shader entry has to give the reason, and an entry that can be
            // drawn must not.
            EXPECT_EQ(shader, choice->itemData(i, Qt::ToolTipRole)
                                  .toString()
                                  .contains(QStringLiteral("shader extensions")))
                << name << " " << i;
        }
        EXPECT_LT(choice->currentData().toInt(), 2) << name << " holds a method that can be drawn";
    }
    // The prefilter still has the mipmaps of the two OpenGL methods, and says so.
    auto* prefilter = dialog.findChild<QCheckBox*>(QStringLiteral("prefilter"));
    ASSERT_NE(nullptr, prefilter);
    EXPECT_TRUE(prefilter->isEnabled());
    EXPECT_TRUE(prefilter->toolTip().contains(
        QStringLiteral("the shader methods are not available on this driver")))
        << prefilter->toolTip().toStdString();
    dialog.OnKeyCommand(CKeyMap::CommandFor(Qt::Key_M, Qt::NoModifier));
    EXPECT_TRUE(dialog.Layout().Prefilter());
    // With the prefilter on, linear filtering reads between mipmap levels, which plain OpenGL does
    // without a program.
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, dialog.Layout().Views()[0]->MinFilter());
}

TEST(MissingExtensionsTest, EachMissingExtensionIsNamed) {
    // One run of the child: overrideList is what Mesa is told, where a leading minus takes an
    // extension away, and missing holds the names the notice should then show, parted by commas.
    struct Case {
        const char* overrideList;
        const char* missing;
    };
    for (const Case c : {Case{"-GL_ARB_fragment_shader -GL_ARB_vertex_shader",
                              "GL_ARB_fragment_shader,GL_ARB_vertex_shader"},
                         Case{"-GL_ARB_fragment_shader", "GL_ARB_fragment_shader"},
                         Case{"-GL_ARB_vertex_shader", "GL_ARB_vertex_shader"}}) {
        // Mesa takes the override from the environment of the process, so each case needs a
        // process of its own, set up before its first context is made.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MESA_EXTENSION_OVERRIDE"),
                           QString::fromLatin1(c.overrideList));
        environment.insert(QStringLiteral("TEXELSCOPE_EXPECT_MISSING"),
                           QString::fromLatin1(c.missing));
        child.setProcessEnvironment(environment);
        // Puts both output streams into one, so that the message of a failed case holds everything
        // the child said.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program again, with the filter narrowed to the child's test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MissingExtensionsChild.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(0, child.exitCode()) << c.overrideList << "\n" << output.toStdString();
        // The exit code is not enough. GoogleTest also returns 0 if the filter matches nothing or
        // the test was skipped, but then it does not report one passed test.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

// Empties the settings as each test starts. GoogleTest sends this event before it creates the test
// object, so even a window that is a member of a fixture finds no leftovers. The plain QSettings()
// relies on the format, path and names that main() sets.
class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { QSettings().clear(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Listing the tests (as the build does) needs no display.
    for (int i = 1; i < argc; ++i) {
        // The arguments are searched by hand because a QApplication without a display would end
        // the program, and it has to be made before the tests run.
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    // The redraw tick and the flicker's period, shortened: the tests wait for ticks and turns, and
    // nothing they check depends on how long those take.
    CFrameLoop::SetTickMsForTests(25);
    CFlicker::SetPeriodMsForTests(250);
    // Has to come before the first window or context is made, since Qt applies the default format
    // at creation and does not change existing ones.
    CTexelscopeApp::SetDefaultSurfaceFormat();
    QApplication application(argc, argv);
    // The tests never read or write the user's settings: theirs live in a folder of their own,
    // emptied before every test.
    QStandardPaths::setTestModeEnabled(true);
    // Lives in main() until RUN_ALL_TESTS() has returned, so the folder is there for as long as a
    // test may write to it.
    QTemporaryDir settingsFolder;
    // The path below is set for the ini format. Without this line a plain QSettings() would use
    // the native format, and the private folder would not apply to it.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    // QSettings() builds its file name from these two names, so they must be set before any test
    // makes one.
    QApplication::setOrganizationName(QStringLiteral("TexelscopeTests"));
    QApplication::setApplicationName(QStringLiteral("app_gui_tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
