#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "CPrefilterBox.h"
#include "CProbePanel.h"
#include "CRenderArea.h"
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

TEST(PrefilterGuiTest, TheProbeShowsTheMiddleOfAWidenedGridAndCopiesEveryTap) {
    QTemporaryDir dir;
    QImage picture(3200, 2400, QImage::Format_RGB32);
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
    QTest::keyClick(dialog.RenderArea(), Qt::Key_P);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const CProbePanel* panel = dialog.ProbePanel();
    const QStringList lines = panel->Lines();
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("16 x 16 taps")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("widened 4.0x: the central 8 x 8 shown")));
    const QString taps = panel->TapList();
    EXPECT_EQ(1 + 256, taps.count(QLatin1Char('\n')));
    EXPECT_TRUE(taps.contains(QStringLiteral("\t40\t80\t120\n")));
}

}  // namespace
