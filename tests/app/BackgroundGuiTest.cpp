#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "CTexelscopeDlg.h"
#include "CWindowSettings.h"
#include "GuiTestSupport.h"

namespace {

QComboBox* BackgroundBox(CTexelscopeDlg& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("background"));
}

// The grey levels of the main view's inner pixels, and whether any of them is not grey.
std::set<int> Levels(CTexelscopeDlg& dialog, bool& coloured) {
    const std::vector<std::uint8_t> view = MainView(dialog);
    std::set<int> levels;
    coloured = false;
    for (int y = 10; y < 590; y += 3) {
        for (int x = 10; x < 790; x += 3) {
            const std::uint8_t* p = &view[static_cast<std::size_t>(2400 * y + 3 * x)];
            coloured = coloured || p[0] != p[1] || p[1] != p[2];
            levels.insert(p[0]);
        }
    }
    return levels;
}

// A picture that is all transparent red shows nothing but its background: the checkerboard at
// first, then the one chosen in the box, which the next window starts with.
TEST(BackgroundGuiTest, TheChosenBackgroundShowsThroughAndIsRemembered) {
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 0));
    const QString path = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(picture.save(path));
    {
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        QComboBox* box = BackgroundBox(dialog);
        ASSERT_NE(nullptr, box);
        const QWidget* control = box->parentWidget();
        EXPECT_EQ(QRect(1024, 643, 165, 24), control->geometry());
        const QLabel* label = control->findChild<QLabel*>();
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(QStringLiteral("Background"), label->text());
        EXPECT_EQ(QStringLiteral("Checkerboard"), box->currentText());

        ASSERT_TRUE(dialog.LoadPicture(path));
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        bool coloured = true;
        EXPECT_EQ((std::set<int>{153, 204}), Levels(dialog, coloured));
        EXPECT_FALSE(coloured);

        // The list opened and white picked in it, as a user picks it.
        box->showPopup();
        ASSERT_TRUE(WaitUntil([box] { return box->view()->isVisible(); }));
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        ASSERT_EQ(QStringLiteral("White"), box->currentText());
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_EQ((std::set<int>{255}), Levels(dialog, coloured));
        EXPECT_FALSE(coloured);
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_EQ(QStringLiteral("White"), BackgroundBox(next)->currentText());
    EXPECT_EQ(Background::White, next.Layout().ViewBackdrop().background);
    CWindowSettings().SetBackground(Background::Checker);
}

}  // namespace
