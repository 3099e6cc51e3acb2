#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <random>
#include <thread>

#include "CCompareControl.h"
#include "CFrameBuffer.h"
#include "CGLSetup.h"
#include "CPendingView.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "ZoomWindow.h"

// A prefiltered polar view that shrinks the picture is computed off the window's thread: while
// it is, the window answers keys, pans and the pointer and shows the previous frame, saying
// "computing"; the view it shows and saves in the end is the one the command line draws, and a
// region left during the computation is never shown.
namespace {

class PolarAsyncGuiTest : public ::testing::Test {
protected:
    // A 1600 x 1200 picture of noise through `kernel`, prefiltered, 1280 texels over the 800
    // pixels of the view (the disc widens by 1.6), its view computed and shown.
    void Start(const char* kernel) {
        QImage noise(1600, 1200, QImage::Format_RGB32);
        std::mt19937 random(3);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                noise.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
            }
        }
        picture = folder.filePath(QStringLiteral("noise.png"));
        ASSERT_TRUE(noise.save(picture));
        ASSERT_TRUE(ShowAndWait(dialog));
        ASSERT_TRUE(dialog.LoadPicture(picture));
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("kernelName"));
        ASSERT_NE(nullptr, list);
        const int index = list->findData(QString::fromLatin1(kernel));
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
        QTest::keyClick(dialog.RenderArea(), Qt::Key_M);
        ASSERT_TRUE(dialog.Layout().Prefilter());
        worker = dialog.Layout().ViewWorker();
        ASSERT_NE(nullptr, worker);
        dialog.SetRegion(0.05, 0.05, 0.8f);
        ASSERT_TRUE(WaitUntilComputed()) << dialog.StatusText().toStdString();
    }
    bool Computing() { return dialog.StatusText().contains(QStringLiteral("computing")); }
    bool WaitUntilComputed() {
        // The frames first: before them nothing was asked of the worker.
        return WaitForFrames(dialog, 2) &&
               WaitUntil([this] { return !worker->Busy() && !Computing(); }, 30000) &&
               WaitForFrames(dialog, 2) && !Computing();
    }
    // A job of the test's own holds the worker until the test lets it go, so that "while the
    // view is computed" lasts as long as the test needs.
    void HoldWorker() {
        CPendingView::Request gate;
        gate.key = "gate";
        gate.job = [this](std::vector<float>&, const CPendingView::Cancelled& cancelled) {
            while (!open.load() && !cancelled()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };
        ASSERT_EQ(nullptr, worker->Obtain("the test's gate", std::move(gate)));
    }
    // The frame on show, as the frame buffer holds it: read without waiting for anything.
    std::vector<std::uint8_t> ShownFrame() {
        const QSize size = dialog.MainViewSize();
        std::vector<std::uint8_t> frame(static_cast<std::size_t>((size.width() * 3 + 3) / 4 * 4) *
                                        size.height());
        dialog.GLSetup().MakeCurrent();
        dialog.GLSetup().Frame()->ReadBgr(0, 0, size.width(), size.height(), frame.data());
        return frame;
    }
    // Whether `shown` is `before` with the "computing" label over its upper-left corner: the same
    // outside a box there, and not the same inside it.
    bool PreviousFrameWithNote(const std::vector<std::uint8_t>& shown,
                               const std::vector<std::uint8_t>& before) {
        const QSize size = dialog.MainViewSize();
        const std::size_t stride = static_cast<std::size_t>((size.width() * 3 + 3) / 4 * 4);
        constexpr int kBoxWidth = 160;
        constexpr int kBoxHeight = 40;
        bool outsideSame = shown.size() == before.size();
        bool insideDiffers = false;
        for (int y = 0; y < size.height() && outsideSame; ++y) {
            for (int x = 0; x < size.width() * 3; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * stride + x;
                const bool inBox = x < kBoxWidth * 3 && y >= size.height() - kBoxHeight;
                if (shown[at] != before[at]) {
                    insideDiffers = insideDiffers || inBox;
                    outsideSame = outsideSame && inBox;
                }
            }
        }
        return outsideSame && insideDiffers;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What texelscope-render, which waits for its views, writes for `kernel` at `region`.
    QByteArray Rendered(const char* kernel, const QString& region) {
        const QString output = folder.filePath(QStringLiteral("renderer.bmp"));
        QProcess renderer;
        renderer.start(
            QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE),
            {QStringLiteral("--method"), QString::fromLatin1(kernel), QStringLiteral("--prefilter"),
             QStringLiteral("--region"), region, QStringLiteral("--output"), output, picture});
        EXPECT_TRUE(renderer.waitForFinished(60000));
        EXPECT_EQ(0, renderer.exitCode()) << renderer.readAllStandardError().toStdString();
        return ReadAll(output);
    }

    QTemporaryDir folder;
    QString picture;
    CTexelscopeDlg dialog;
    CPendingView* worker = nullptr;
    std::atomic<bool> open{false};
};

TEST_F(PolarAsyncGuiTest, TheWindowAnswersAndShowsThePreviousFrameWhileAWidenedViewIsComputed) {
    Start("ewa_lanczos");
    const std::vector<std::uint8_t> before = ShownFrame();
    const int jobsBefore = worker->JobsRun();
    HoldWorker();

    dialog.SetRegion(0.08, 0.05, 0.8f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(Computing()) << dialog.StatusText().toStdString();
    EXPECT_TRUE(PreviousFrameWithNote(ShownFrame(), before)) << "the previous frame, labelled";
    // Keys and the pointer are answered while it is computed: a pan, and the probe's status.
    const float x = dialog.CurrentZoomWindow().x;
    QTest::keyClick(dialog.RenderArea(), Qt::Key_Right);
    EXPECT_GT(dialog.CurrentZoomWindow().x, x);
    const QString status = dialog.StatusText();
    MoveOverRenderArea(dialog, QPoint(300, 200), Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog.StatusText() != status; }));
    EXPECT_TRUE(Computing()) << dialog.StatusText().toStdString();
    // A pan during the computation: the regions it left are not shown, now or later.
    const int frames = dialog.FramesDrawn();
    dialog.SetRegion(0.1, 0.1, 0.8f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_GT(dialog.FramesDrawn(), frames);
    EXPECT_TRUE(Computing());
    EXPECT_TRUE(PreviousFrameWithNote(ShownFrame(), before));
    EXPECT_EQ(jobsBefore, worker->JobsRun()) << "the test's gate still holds the worker";

    open = true;
    ASSERT_TRUE(WaitUntilComputed()) << dialog.StatusText().toStdString();
    // The gate and the last region's view ran; the regions left before were never computed.
    EXPECT_EQ(jobsBefore + 2, worker->JobsRun());
    const std::vector<std::uint8_t> after = ShownFrame();
    EXPECT_FALSE(after == before);
    const QString saved = folder.filePath(QStringLiteral("window.bmp"));
    ASSERT_TRUE(dialog.SavePicture(saved));
    EXPECT_TRUE(ShownFrame() == after);
    const QByteArray fromWindow = ReadAll(saved);
    ASSERT_EQ(1440054, fromWindow.size());
    EXPECT_TRUE(fromWindow == Rendered("ewa_lanczos", QStringLiteral("0.1,0.1,0.8")));
}

// Saving while a view is computed waits for it: the file holds the view of the region shown
// now, not the previous frame.
TEST_F(PolarAsyncGuiTest, SavingWhileAViewIsComputedWaitsForIt) {
    Start("ewa_robidoux");
    HoldWorker();
    dialog.SetRegion(0.1, 0.1, 0.8f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    ASSERT_TRUE(Computing());
    // The worker is let go a little later, from elsewhere, while the save waits.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        open = true;
    });
    const QString saved = folder.filePath(QStringLiteral("window.bmp"));
    const bool written = dialog.SavePicture(saved);
    release.join();
    ASSERT_TRUE(written);
    EXPECT_FALSE(Computing());
    EXPECT_TRUE(ReadAll(saved) == Rendered("ewa_robidoux", QStringLiteral("0.1,0.1,0.8")));
}

// Compare's figures are measured from whole views only: never from a frame that waited for one.
TEST_F(PolarAsyncGuiTest, CompareMeasuresOnlyFramesThatShowTheirViews) {
    Start("ewa_lanczos");
    const auto choose = [this](const char* name, const char* method) {
        auto* list = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, list);
        const int index = list->findData(QString::fromLatin1(method));
        ASSERT_GE(index, 0) << method;
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    choose("compareMethodA", "ewa_lanczos");
    choose("compareMethodB", "lanczos3");
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("compareSplit")),
                      Qt::LeftButton);
    ASSERT_TRUE(WaitUntilComputed()) << dialog.StatusText().toStdString();
    ASSERT_TRUE(WaitUntil([this] { return dialog.Compare()->FiguresCurrent(); }));

    HoldWorker();
    dialog.SetRegion(0.1, 0.1, 0.8f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    ASSERT_TRUE(Computing());
    ASSERT_TRUE(WaitForTicks(dialog, 4));
    EXPECT_FALSE(dialog.Compare()->FiguresCurrent()) << "measured from a frame without A's view";
    open = true;
    ASSERT_TRUE(WaitUntilComputed()) << dialog.StatusText().toStdString();
    EXPECT_TRUE(WaitUntil([this] { return dialog.Compare()->FiguresCurrent(); }));
}

}  // namespace
