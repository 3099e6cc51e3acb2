#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "CProbePanel.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"

// The window's "Draft decode" switch: a JPEG the view shrinks is decoded reduced and says so;
// zoomed in past the reduction, or switched off, the file is decoded again; off, and for other
// formats, pictures load at their own size; the next run keeps the switch.
namespace {

constexpr int kWidth = 3200;
constexpr int kHeight = 2400;

QCheckBox* Box(CTexelscopeDlg& dialog) {
    return dialog.findChild<QCheckBox*>(QStringLiteral("draftDecode"));
}

// A smooth 3200 x 2400 picture in the format the name says.
QString SmoothPicture(const QTemporaryDir& dir, const char* name) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x + y) % 256);
        }
    }
    const QString path = dir.filePath(QString::fromLatin1(name));
    return picture.save(path, nullptr, 95) ? path : QString();
}

// Loads at fit in the 800 x 600 view: 4 texels a view pixel.
bool LoadAtFit(CTexelscopeDlg& dialog, const QString& path) {
    QTest::keyClick(dialog.RenderArea(), Qt::Key_F);
    return dialog.LoadPicture(path) && WaitForFrames(dialog, 2);
}

bool WaitForWidth(CTexelscopeDlg& dialog, int width) {
    return WaitUntil([&dialog, width] { return dialog.ImageWidth() == width; }) &&
           WaitForFrames(dialog, 2);
}

TEST(DraftDecodeGuiTest, AShrunkJpegIsDecodedReducedUntilTheViewNoLongerShrinksItThatMuch) {
    QTemporaryDir dir;
    const QString jpeg = SmoothPicture(dir, "smooth.jpg");
    ASSERT_FALSE(jpeg.isEmpty());
    {
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        QCheckBox* box = Box(dialog);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(QStringLiteral("Draft decode"), box->text());
        EXPECT_EQ(QRect(1020, 669, 165, 20), PlaceOnWindow(box));
        EXPECT_FALSE(box->isChecked());
        // Off: the picture's own texels, and nothing said.
        ASSERT_TRUE(LoadAtFit(dialog, jpeg));
        EXPECT_EQ(kWidth, dialog.ImageWidth());
        EXPECT_FALSE(dialog.StatusText().contains(QStringLiteral("draft")));
        const std::vector<std::uint8_t> whole = MainView(dialog);

        box->click();
        ASSERT_TRUE(LoadAtFit(dialog, jpeg));
        EXPECT_EQ(kWidth / 4, dialog.ImageWidth());
        EXPECT_EQ(kHeight / 4, dialog.ImageHeight());
        EXPECT_TRUE(dialog.StatusText().contains(
            QStringLiteral("draft decode 1/4 of 3200 x 2400: not the kernel on its own texels")))
            << dialog.StatusText().toStdString();
        EXPECT_NE(whole, MainView(dialog));
        // The probe says whose texels its taps are. Pinned at once: a window of a test beside
        // this one on the same display could otherwise send a leave before the panel is read.
        MoveOverRenderArea(dialog, QPoint(400, 300), Qt::NoButton);
        QTest::keyClick(&dialog, Qt::Key_P);
        const QString draftLine = QStringLiteral("draft decode 1/4: texels of the reduced picture");
        EXPECT_TRUE(WaitUntil([&] {
            return dialog.IsProbePinned() && dialog.ProbePanel()->Lines().contains(draftLine);
        })) << dialog.ProbePanel()->Lines().join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(&dialog, Qt::Key_P);

        // Zoomed in to 2 texels a pixel: decoded again at a half, the place kept.
        dialog.SetRegion(0.25, 0.25, 0.5f);
        ASSERT_TRUE(WaitForWidth(dialog, kWidth / 2));
        EXPECT_FLOAT_EQ(0.5f, dialog.CurrentZoomWindow().width);
        EXPECT_FLOAT_EQ(0.25f, dialog.CurrentZoomWindow().x);
        EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("draft decode 1/2 of")))
            << dialog.StatusText().toStdString();
        // Past 2: the picture's own texels, and the status says nothing of a draft.
        dialog.SetRegion(0.25, 0.25, 0.2f);
        ASSERT_TRUE(WaitForWidth(dialog, kWidth));
        EXPECT_FALSE(dialog.StatusText().contains(QStringLiteral("draft")))
            << dialog.StatusText().toStdString();

        // Switched off with a reduced picture shown: decoded whole at once, drawn as without it.
        ASSERT_TRUE(LoadAtFit(dialog, jpeg));
        ASSERT_EQ(kWidth / 4, dialog.ImageWidth());
        box->click();
        ASSERT_TRUE(WaitForWidth(dialog, kWidth));
        EXPECT_EQ(whole, MainView(dialog));
        box->click();
        dialog.close();
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_TRUE(Box(next)->isChecked());
    // Other formats are never reduced.
    const QString png = SmoothPicture(dir, "smooth.png");
    ASSERT_TRUE(LoadAtFit(next, png));
    EXPECT_EQ(kWidth, next.ImageWidth());
    EXPECT_FALSE(next.StatusText().contains(QStringLiteral("draft")));
    Box(next)->click();
}

}  // namespace
