/*
 * Drives the report card dialog and the B-C map through real widgets and compares what they show
 * with figures computed directly. The first test builds the dialog on a generated picture and
 * reads its table; the other two start from the main window and follow a key, a menu entry or a
 * button to the widget it opens. The work and the drawing finish later, so each check waits for
 * its condition first, and a watcher for a modal dialog is set before the action that opens it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "CBcMap.h"
#include "CBcMapWindow.h"
#include "CKernelControl.h"
#include "CReportCardDialog.h"
#include "CRotationTest.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "RoundTrip.h"

namespace {

// A repeatable picture with a different wave in each channel: red, green and blue repeat ever
// faster across a row. The values stay within 128 - 100 = 28 and 128 + 100 = 228, so the cast to a
// byte never wraps.
RoundTrip::Picture Waves(int width, int height) {
    RoundTrip::Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                picture.Row(y)[3 * x + c] =
                    static_cast<std::uint8_t>(128 + 100 * std::sin(0.3 * x * (c + 1) + 0.2 * y));
            }
        }
    }
    return picture;
}

// Reads the number back from the cell's text, so it carries the rounding of the display. The cell
// must hold an item.
double Value(const QTableWidget& table, int row, int column) {
    return table.item(row, column)->text().toDouble();
}

// Every method's row, its rotation the CPU test's figure; sorted by a heading the rows follow
// the column's numbers, not their texts; a row chosen names its method.
TEST(ReportCardGuiTest, FillsEveryMethodsRowSortsByValueAndNamesTheChosenMethod) {
    const RoundTrip::Picture picture = Waves(40, 30);
    CReportCardDialog dialog(picture);
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return !dialog.IsRunning(); }, 60000));
    EXPECT_EQ(dialog.Progress()->maximum(), dialog.Progress()->value());
    QTableWidget& table = *dialog.Table();
    ASSERT_EQ(static_cast<int>(MethodPresets().size()), table.rowCount());
    ASSERT_EQ(CReportCardDialog::kFigureColumns + 1, table.columnCount());
    // Fed the same picture as the dialog, so the two figures can be compared. This loop must come
    // before any sort, as it expects row n to hold preset n. The tolerance of 0.005 is the most
    // that rounding to two decimals can move a figure.
    CRotationTest rotation(picture);
    for (int row = 0; row < table.rowCount(); ++row) {
        const MethodChoice method = dialog.MethodOfRow(row);
        EXPECT_EQ(MethodPresets()[static_cast<std::size_t>(row)], method);
        EXPECT_NEAR(rotation.Psnr(method), Value(table, row, 11), 0.005) << method;
    }

    // Overshoots run from 0.00 to above 10: sorted as text "8.33" would come after "11.78".
    table.sortItems(1, Qt::AscendingOrder);
    // Neighbours are compared in pairs from row 1 on; equal figures may stand in either order.
    for (int row = 1; row < table.rowCount(); ++row) {
        EXPECT_LE(Value(table, row - 1, 1), Value(table, row, 1)) << row;
    }
    table.sortItems(12, Qt::DescendingOrder);
    for (int row = 1; row < table.rowCount(); ++row) {
        EXPECT_GE(Value(table, row - 1, 12), Value(table, row, 12)) << row;
    }

    // The spy has to be connected before the row is selected, or the signal is missed. The table
    // is still sorted by column 12 here, so row 3 need not be preset 3 and MethodOfRow has to
    // follow the sorting. Exactly one signal is expected for one selection.
    QSignalSpy chosen(&dialog, &CReportCardDialog::methodChosen);
    table.selectRow(3);
    ASSERT_EQ(1, chosen.count());
    EXPECT_EQ(dialog.MethodOfRow(3), chosen.front().front().value<MethodChoice>());
}

// Q and the window menu's "Report Card..." open the card of the picture on screen; the method of
// a row chosen is shown in the window, a fixed method by its button, a kernel in its panel.
TEST(ReportCardGuiTest, QOpensTheCardOfThePictureOnScreenAndARowShowsItsMethod) {
    CTexelscopeDlg window;
    ASSERT_TRUE(ShowAndWait(window));
    QString caption;
    // The caption is copied while the dialog is still open. Whatever modal appears is closed, even
    // one of another class, so that the test goes on to fail at the class name and does not hang.
    auto watch = WatchNextModal([&caption](QWidget* modal, ModalWatch&) {
        if (auto* card = qobject_cast<CReportCardDialog*>(modal)) {
            caption = card->findChild<QLabel*>()->text();
        }
        modal->close();
    });
    QTest::keyClick(&window, Qt::Key_Q);
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }, 20000));
    EXPECT_EQ(QStringLiteral("CReportCardDialog"), watch->className);
    EXPECT_TRUE(caption.contains(QStringLiteral("1024 x 768"))) << caption.toStdString();
    // The first dialog must be gone before the menu is used, since a modal dialog blocks input to
    // the window behind it.
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    auto fromMenu = WatchNextModal([](QWidget* modal, ModalWatch&) { modal->close(); });
    ChooseFromWindowMenu(window, QStringLiteral("Report &Card..."));
    ASSERT_TRUE(WaitUntil([&] { return fromMenu->seen; }, 20000));
    EXPECT_EQ(QStringLiteral("CReportCardDialog"), fromMenu->className);
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));

    // Show is called directly, first with a kernel that carries a parameter and then with a fixed
    // method given by its index. The layout is read after a frame has been drawn.
    const MethodChoice lanczos = *ParseMethodKey("lanczos3 blur 1.25").method;
    window.Kernels()->Show(lanczos);
    ASSERT_TRUE(WaitForFrames(window, 1));
    EXPECT_EQ(lanczos, window.Layout().Method());
    window.Kernels()->Show(MethodChoice(6));
    ASSERT_TRUE(WaitForFrames(window, 1));
    EXPECT_EQ(MethodChoice(6), window.Layout().Method());
}

// "B-C..." under More kernels opens the map; a click and a drag on it set the cubic the single
// view draws at once, and the cross follows.
TEST(ReportCardGuiTest, TheBcMapSetsTheCubicByClickAndDrag) {
    CTexelscopeDlg window;
    ASSERT_TRUE(ShowAndWait(window));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("kernelBcMap"));
    ASSERT_NE(nullptr, button);
    button->click();
    auto* map = window.findChild<CBcMapWindow*>(QStringLiteral("bcMapWindow"));
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(WaitUntil([map] { return map->isVisible(); }));

    // The point is rounded to a whole pixel, so the B and C read back may be off by a fraction of
    // a pixel's step; hence the tolerance of 0.003.
    const QPoint at = CBcMap::PointOf(0.25, 0.6).toPoint();
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(WaitForFrames(window, 1));
    const MethodChoice clicked = window.Layout().Method();
    ASSERT_TRUE(clicked.IsFamily());
    EXPECT_EQ(kernels::FamilyKind::Cubic, clicked.Kernel().Kind());
    EXPECT_NEAR(0.25, clicked.Kernel().B(), 0.003);
    EXPECT_NEAR(0.6, clicked.Kernel().C(), 0.003);
    ASSERT_TRUE(map->Current().has_value());
    // No pixel rounding lies between these two, so the map's mark must agree with the kernel in
    // use almost exactly.
    EXPECT_NEAR(clicked.Kernel().B(), map->Current()->x(), 1e-9);

    const QPoint to = CBcMap::PointOf(0.8, 0.1).toPoint();
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, at);
    // The move is built by hand to state that the left button is held during it: no button
    // changed, so the first is NoButton, while the held buttons are LeftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), map->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(WaitForFrames(window, 1));
    EXPECT_NEAR(0.8, window.Layout().Method().Kernel().B(), 0.003);
    EXPECT_NEAR(0.1, window.Layout().Method().Kernel().C(), 0.003);
    EXPECT_NEAR(0.8, map->Current()->x(), 0.003);
}

}  // namespace
