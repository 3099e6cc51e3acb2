#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "CPendingView.h"
#include "CPictureCopy.h"
#include "CPolarProgram.h"
#include "CPrefilterBox.h"
#include "CProbePanel.h"
#include "CRenderArea.h"
#include "CSeparableProgram.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"

// The window's "Prefilter" switch: where it sits, key M, what the status line says, the probe of
// a widened kernel, and the next run.
namespace {

QCheckBox* Box(CTexelscopeDlg& dialog) {
    return dialog.findChild<QCheckBox*>(QStringLiteral("prefilter"));
}

TEST(PrefilterGuiTest, TheSwitchAndKeyMPrefilterTheViewAndTheNextRunKeepsIt) {
    QTemporaryDir dir;
    // 2400 x 1800 at fit: 3 texels a view pixel.
    QImage picture(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int v = (x / 2 + y / 2) % 2 == 0 ? 230 : 20;
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    }
    const QString path = dir.filePath(QStringLiteral("checks.bmp"));
    ASSERT_TRUE(picture.save(path));
    {
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        QCheckBox* box = Box(dialog);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(QStringLiteral("Prefilter"), box->text());
        EXPECT_EQ(QRect(1020, 619, 165, 20), PlaceOnWindow(box));
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        ASSERT_TRUE(dialog.LoadPicture(path));
        ClickControl(dialog, 1007);  // Catmull-Rom
        QTest::keyClick(dialog.RenderArea(), Qt::Key_F);
        ASSERT_TRUE(WaitForFrames(dialog));
        EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("   minified 3.0x")))
            << dialog.StatusText().toStdString();
        // Two-texel checks at 3 texels a pixel: sampled, the view is black and white moire;
        // prefiltered, it is grey.
        const std::vector<std::uint8_t> sampled = MainView(dialog);
        QTest::keyClick(dialog.RenderArea(), Qt::Key_M);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(dialog.Layout().Prefilter());
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("minified 3.0x (prefiltered)")))
            << dialog.StatusText().toStdString();
        const std::vector<std::uint8_t> filtered = MainView(dialog);
        const auto spread = [](const std::vector<std::uint8_t>& view) {
            int low = 255;
            int high = 0;
            for (int y = 100; y < 500; ++y) {
                for (int x = 100; x < 700; ++x) {
                    const int v = view[static_cast<std::size_t>(2400 * y + 3 * x + 1)];
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
            return high - low;
        };
        EXPECT_GT(spread(sampled), 150);
        EXPECT_LT(spread(filtered), 30);
        // The click does as the key does.
        box->click();
        EXPECT_FALSE(dialog.Layout().Prefilter());
        box->click();
        EXPECT_TRUE(dialog.Layout().Prefilter());
        dialog.close();
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_TRUE(Box(next)->isChecked());
    EXPECT_TRUE(next.Layout().Prefilter());
}

// A picture loaded while the prefilter is on keeps its decoded texels for the CPU's passes, which
// then read no texture back; the view is the one the read-back gives, to the byte.
TEST(PrefilterGuiTest, APictureLoadedPrefilteredKeepsItsTexelsAndGivesTheSameView) {
    QTemporaryDir dir;
    QImage picture(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x ^ y) % 256, (x * y) % 251));
        }
    }
    const QString path = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(picture.save(path));
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    QCheckBox* box = Box(dialog);
    ASSERT_NE(nullptr, box);
    ASSERT_FALSE(box->isChecked());
    ASSERT_TRUE(dialog.LoadPicture(path));
    EXPECT_EQ(nullptr, dialog.Texture().Texels()) << "nothing kept while no feature needs it";
    ClickControl(dialog, 1007);  // Catmull-Rom
    QTest::keyClick(dialog.RenderArea(), Qt::Key_F);
    QTest::keyClick(dialog.RenderArea(), Qt::Key_M);
    ASSERT_TRUE(box->isChecked());
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> readBack = MainView(dialog);

    ASSERT_TRUE(dialog.LoadPicture(path));
    EXPECT_NE(nullptr, dialog.Texture().Texels());
    QTest::keyClick(dialog.RenderArea(), Qt::Key_F);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("(prefiltered)")))
        << dialog.StatusText().toStdString();
    EXPECT_TRUE(MainView(dialog) == readBack);
    QTest::keyClick(dialog.RenderArea(), Qt::Key_M);  // as the other runs expect it
    EXPECT_FALSE(box->isChecked());
}

// A polar method draws from the same kept texels: its widened view of a shrunk picture and its
// plain view of a magnified one read no texture back, hold no copy of their own, and are the views
// the read-back gives, to the byte.
TEST(PrefilterGuiTest, APolarMethodsWidenedAndPlainViewsReadTheKeptTexels) {
    QTemporaryDir dir;
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y,
                             qRgb((x * 5 + y * 11) % 256, (x ^ (y * 3)) % 256, (x * y) % 241));
        }
    }
    const QString path = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(picture.save(path));
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    QCheckBox* box = Box(dialog);
    ASSERT_NE(nullptr, box);
    ASSERT_FALSE(box->isChecked());
    ASSERT_TRUE(dialog.LoadPicture(path));
    ASSERT_EQ(nullptr, dialog.Texture().Texels());
    const int firstReadBacks = CPictureCopy::ReadBacks();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("kernelName"));
    ASSERT_NE(nullptr, list);
    const int index = list->findData(QStringLiteral("ewa_lanczos"));
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    emit list->activated(index);
    QTest::keyClick(dialog.RenderArea(), Qt::Key_M);
    ASSERT_TRUE(box->isChecked());
    CPendingView* worker = dialog.Layout().ViewWorker();
    ASSERT_NE(nullptr, worker);
    // The shrunk view is computed off the window's thread: its frame is the one after the job.
    const auto computed = [&dialog, worker] {
        return WaitForFrames(dialog, 2) && WaitUntil([worker] { return !worker->Busy(); }, 30000) &&
               WaitForFrames(dialog, 2) &&
               !dialog.StatusText().contains(QStringLiteral("computing"));
    };
    // 1280 texels over the view's 800 pixels, then 200.
    const struct {
        double x, y;
        float width;
    } regions[] = {{0.05, 0.05, 0.8f}, {0.3, 0.3, 0.125f}};
    std::vector<std::uint8_t> readBack[2];
    for (int i = 0; i < 2; ++i) {
        dialog.SetRegion(regions[i].x, regions[i].y, regions[i].width);
        ASSERT_TRUE(computed()) << dialog.StatusText().toStdString();
        readBack[i] = MainView(dialog);
    }
    EXPECT_EQ(firstReadBacks + 1, CPictureCopy::ReadBacks()) << "one copy for every view";

    ASSERT_TRUE(dialog.LoadPicture(path));
    ASSERT_NE(nullptr, dialog.Texture().Texels());
    const int readBacks = CPictureCopy::ReadBacks();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "widened" : "plain");
        const int jobs = worker->JobsRun();
        dialog.SetRegion(regions[i].x, regions[i].y, regions[i].width);
        ASSERT_TRUE(computed()) << dialog.StatusText().toStdString();
        if (i == 0) {
            EXPECT_LT(jobs, worker->JobsRun()) << "the widened disc computed on the CPU";
        } else {
            const auto* program =
                dynamic_cast<const CSeparableProgram*>(dialog.Layout().CurrentShader());
            ASSERT_NE(nullptr, program);
            ASSERT_TRUE(program->Kernel().polar);
            EXPECT_EQ(program->Polar()->PlainOnCpu(), program->LastDrawWasOnCpu());
        }
        EXPECT_TRUE(MainView(dialog) == readBack[i]);
        EXPECT_EQ(readBacks, CPictureCopy::ReadBacks());
        EXPECT_EQ(0u, CPictureCopy::ReadBackBytesHeld()) << "the old picture's copy is gone too";
    }
    QTest::keyClick(dialog.RenderArea(), Qt::Key_M);  // as the other runs expect it
    EXPECT_FALSE(box->isChecked());
}

TEST(PrefilterGuiTest, TheProbeShowsTheMiddleOfAWidenedGridAndCopiesEveryTap) {
    QTemporaryDir dir;
    QImage picture(3200, 2400, QImage::Format_RGB32);
    // One colour everywhere, so a single search for that texel in the tap list is enough.
    picture.fill(qRgb(40, 80, 120));
    const QString path = dir.filePath(QStringLiteral("flat.bmp"));
    ASSERT_TRUE(picture.save(path));
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(dialog.LoadPicture(path));
    ClickControl(dialog, 1007);
    QTest::keyClick(dialog.RenderArea(), Qt::Key_F);
    QTest::keyClick(dialog.RenderArea(), Qt::Key_M);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // Pinned at the view's middle: 4 texels a pixel, Catmull-Rom's 16 x 16 taps.
    MoveOverRenderArea(dialog, QPoint(400, 300), Qt::NoButton);
    // P pins at the pointer, so the move has to come first.
    QTest::keyClick(dialog.RenderArea(), Qt::Key_P);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const CProbePanel* panel = dialog.ProbePanel();
    const QStringList lines = panel->Lines();
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("16 x 16 taps")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("widened 4.0x: the central 8 x 8 shown")));
    const QString taps = panel->TapList();
    // Catmull-Rom's 4 taps a side become 16 when widened four times: 16 x 16 = 256 tap lines and
    // one line more. The panel shows only the central 8 x 8, but the copied list is not cut.
    EXPECT_EQ(1 + 256, taps.count(QLatin1Char('\n')));
    EXPECT_TRUE(taps.contains(QStringLiteral("\t40\t80\t120\n")));
}

}  // namespace
