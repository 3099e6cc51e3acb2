#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "CProbePanel.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"

namespace {

QCheckBox* Box(CTexelscopeDlg& dialog, const char* name) {
    return dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
}

// The clipped pixels the status line counts, -1 when it counts none.
long long ClippedInStatus(const QString& status) {
    static const QRegularExpression pattern(QStringLiteral("Clipped (\\d+) px"));
    const QRegularExpressionMatch match = pattern.match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Waits until the window has drawn a new frame (not only shown the last one again).
bool WaitForNewFrame(CTexelscopeDlg& dialog) {
    const int rendered = dialog.FramesRendered();
    return WaitUntil([&] { return dialog.FramesRendered() > rendered; });
}

// Pixels of the main view painted magenta or cyan.
int PaintedPixels(CTexelscopeDlg& dialog) {
    const std::vector<std::uint8_t> view = MainView(dialog);
    int painted = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &view[static_cast<std::size_t>(RowSize(800) * y + 3 * x)];
            const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
            const bool cyan = p[0] == 255 && p[1] == 255 && p[2] == 0;
            painted += magenta || cyan ? 1 : 0;
        }
    }
    return painted;
}

// L and C switch the boxes and the views, wherever the focus is; the status line counts the
// clipped pixels while they are shown; the switches are there again in the next run.
TEST(ColourGuiTest, KeysSwitchTheBoxesTheViewsAndTheStatusCount) {
    {
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        QCheckBox* linear = Box(dialog, "linearLight");
        QCheckBox* clipping = Box(dialog, "showClipping");
        ASSERT_NE(nullptr, linear);
        ASSERT_NE(nullptr, clipping);
        EXPECT_EQ(QStringLiteral("Linear light"), linear->text());
        EXPECT_EQ(QStringLiteral("Show clipping"), clipping->text());
        EXPECT_TRUE(linear->isEnabled());
        EXPECT_TRUE(clipping->isEnabled());
        // Catmull-Rom rings round the start picture's highlights.
        ClickControl(dialog, 1007);
        dialog.SetRegion(0.3, 0.3, 0.05f);
        ASSERT_TRUE(WaitForNewFrame(dialog));
        const std::vector<std::uint8_t> gamma = MainView(dialog);
        EXPECT_EQ(-1, ClippedInStatus(dialog.StatusText()));

        const int before = dialog.FramesRendered();
        QTest::keyClick(&dialog, Qt::Key_L);
        EXPECT_TRUE(linear->isChecked());
        EXPECT_TRUE(dialog.Layout().Colour().linearLight);
        ASSERT_TRUE(WaitUntil([&] { return dialog.FramesRendered() > before; }));
        EXPECT_NE(gamma, MainView(dialog)) << "linear light changed nothing";
        // The probe explains the view in linear light and says so.
        MoveOverRenderArea(dialog, {300, 200}, Qt::NoButton);
        EXPECT_TRUE(WaitUntil([&] {
            const QStringList lines = dialog.ProbePanel()->Lines();
            return lines.size() > 1 && lines[1].endsWith(QStringLiteral(", in linear light"));
        })) << dialog.ProbePanel()->Lines().join(QLatin1Char('\n')).toStdString();

        const int beforeClipping = dialog.FramesRendered();
        QTest::keyClick(&dialog, Qt::Key_C);
        EXPECT_TRUE(clipping->isChecked());
        ASSERT_TRUE(WaitUntil([&] { return dialog.FramesRendered() > beforeClipping; }));
        ASSERT_TRUE(WaitUntil([&] { return ClippedInStatus(dialog.StatusText()) >= 0; }))
            << dialog.StatusText().toStdString();
        const long long counted = ClippedInStatus(dialog.StatusText());
        const int painted = PaintedPixels(dialog);
        EXPECT_GT(painted, 0);
        EXPECT_EQ(counted, painted) << dialog.StatusText().toStdString();

        // A click on the box does what the key does.
        const int beforeClick = dialog.FramesRendered();
        QTest::mouseClick(clipping, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, clipping->height() / 2));
        EXPECT_FALSE(clipping->isChecked());
        ASSERT_TRUE(WaitUntil([&] { return dialog.FramesRendered() > beforeClick; }));
        EXPECT_TRUE(WaitUntil([&] { return ClippedInStatus(dialog.StatusText()) == -1; }));
        EXPECT_EQ(0, PaintedPixels(dialog));
        QTest::keyClick(&dialog, Qt::Key_C);
        EXPECT_TRUE(clipping->isChecked());
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_TRUE(Box(next, "linearLight")->isChecked());
    EXPECT_TRUE(Box(next, "showClipping")->isChecked());
    EXPECT_TRUE(next.Layout().Colour().linearLight);
    EXPECT_TRUE(next.Layout().Colour().showClipping);
    QTest::keyClick(&next, Qt::Key_L);
    EXPECT_FALSE(next.Layout().Colour().linearLight);
}

}  // namespace
