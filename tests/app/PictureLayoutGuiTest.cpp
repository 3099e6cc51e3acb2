#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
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
        EXPECT_EQ(QRect(1020, 643, 165, 24), PlaceOnWindow(control));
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

// A 16-bit picture in the window: its views are saved with their 16 bits to a PNG, and to a BMP
// with 8.
TEST(SixteenBitGuiTest, SaveImageKeepsTheSixteenBitsInAPng) {
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGBX64);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Low bytes that an 8-bit path would lose.
            row[x] = qRgba64(1000 * x + 77, 1000 * y + 33, 12345, 65535);
        }
    }
    const QString path = dir.filePath(QStringLiteral("deep.png"));
    ASSERT_TRUE(picture.save(path));
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(dialog.LoadPicture(path));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const QString png = dir.filePath(QStringLiteral("view.png"));
    ASSERT_TRUE(dialog.SavePicture(png));
    const QImage saved(png);
    EXPECT_EQ(QSize(800, 600), saved.size());
    EXPECT_EQ(16, saved.depth() / 4) << "a 16-bit PNG";
    const QImage deep = saved.convertToFormat(QImage::Format_RGBX64);
    bool lowBytes = false;
    for (int y = 100; y < 500 && !lowBytes; y += 7) {
        const auto* row = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        for (int x = 100; x < 700; x += 7) {
            // The constant blue of the picture, to the last bit.
            EXPECT_EQ(12345, row[x].blue());
            lowBytes = lowBytes || (row[x].red() % 257) != 0;
        }
    }
    EXPECT_TRUE(lowBytes);
    const QString bmp = dir.filePath(QStringLiteral("view.bmp"));
    ASSERT_TRUE(dialog.SavePicture(bmp));
    QFile file(bmp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    ASSERT_EQ(30, header.size());
    EXPECT_EQ(24, static_cast<unsigned char>(header[28])) << "a 24-bit BMP";
    // 12345 of 65535 is 48 of 255.
    EXPECT_EQ(48, qBlue(QImage(bmp).pixel(400, 300)));
}

}  // namespace
