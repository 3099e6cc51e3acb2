/*
 * Sends simulated key and mouse events to the shown window and checks what they change: the zoom
 * window, the chosen method, the clipboard, the dialogs and the tooltip. The fixture gives each
 * test a fresh window and, beside it, a navigator that is moved by direct calls to supply the
 * expected zoom. StartRegion puts both on the same region, which has to happen before their
 * results are compared. Effects that may arrive through the event loop are waited for by polling a
 * condition.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "ZoomNavigator.h"

namespace {

// Looks the control up by object name, so 1002 finds "control1002". The result is null if there is
// no such child, and the callers use it unchecked, so the ids they pass must exist in the dialog.
QAbstractButton* Button(CTexelscopeDlg& dialog, unsigned id) {
    return dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id));
}

class KeyboardTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test sends keys to a window that
    // did not come up. The twin needs the picture size before it can be asked to pan by texels.
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        twin.SetPicture(dialog.ImageWidth(), dialog.ImageHeight());
    }

    // A region well inside the built-in picture, on the window and on the twin alike.
    void StartRegion() {
        dialog.SetRegion(0.3, 0.3, 0.2f);
        // The twin takes over the window's resulting region instead of being given the same three
        // numbers. Both then start from identical floats, which the exact comparisons later depend
        // on.
        twin.SetZoomWindow(dialog.CurrentZoomWindow());
    }

    CTexelscopeDlg dialog;
    ZoomNavigator twin;  // what the key should have done, done directly
};

// Each key goes to a radio button, a push button or the render area: wherever the focus is, the
// key does the window's thing, not the control's.
TEST_F(KeyboardTest, EveryKeyWorksWhateverControlHasTheFocus) {
    using Expect = std::function<void(ZoomNavigator&, const ZoomWindow& start)>;
    const Expect zoomIn = [](ZoomNavigator& n, const ZoomWindow&) { n.ZoomBy(1.0f); };
    const Expect zoomOut = [](ZoomNavigator& n, const ZoomWindow&) { n.ZoomBy(-1.0f); };
    const Expect fit = [](ZoomNavigator& n, const ZoomWindow&) { n.Fit(); };
    const Expect reset = [](ZoomNavigator& n, const ZoomWindow&) { n.Reset(); };
    // The two numbers are captured by value because the returned function is stored in the table
    // and runs long after this call has ended.
    auto pan = [](double right, double up) {
        return Expect([right, up](ZoomNavigator& n, const ZoomWindow&) { n.PanTexels(right, up); });
    };
    // The distance comes from the region before the key press. With a start width of 0.2, one step
    // right is 0.2 * 1024 / 10 = 20.48 texels; 1024 and 768 have to match the size of the built-in
    // picture.
    auto panTenth = [](int right, int up) {
        return Expect([right, up](ZoomNavigator& n, const ZoomWindow& start) {
            n.PanTexels(right * start.width * 1024 / 10.0, up * start.height * 768 / 10.0);
        });
    };
    enum Target { Radio, Push, Area };
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        Target target;
        Expect expected;
    } cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, Radio, zoomIn},
        {Qt::Key_Plus, Qt::ShiftModifier, Push, zoomIn},
        {Qt::Key_Equal, Qt::NoModifier, Radio, zoomIn},
        {Qt::Key_Plus, Qt::KeypadModifier, Area, zoomIn},
        {Qt::Key_Minus, Qt::NoModifier, Radio, zoomOut},
        {Qt::Key_Minus, Qt::KeypadModifier, Push, zoomOut},
        {Qt::Key_Right, Qt::NoModifier, Radio, pan(1, 0)},
        {Qt::Key_Left, Qt::NoModifier, Radio, pan(-1, 0)},
        {Qt::Key_Up, Qt::NoModifier, Radio, pan(0, 1)},
        {Qt::Key_Down, Qt::NoModifier, Push, pan(0, -1)},
        {Qt::Key_Right, Qt::ShiftModifier, Radio, panTenth(1, 0)},
        {Qt::Key_Left, Qt::ShiftModifier, Push, panTenth(-1, 0)},
        {Qt::Key_Up, Qt::ShiftModifier, Area, panTenth(0, 1)},
        {Qt::Key_Down, Qt::ShiftModifier, Radio, panTenth(0, -1)},
        {Qt::Key_F, Qt::NoModifier, Radio, fit},
        {Qt::Key_Home, Qt::NoModifier, Push, reset},
    };
    for (const auto& c : cases) {
        // Starting over for each row keeps the steps from adding up and leaves room on every side,
        // so no pan is swallowed by the picture's edge.
        StartRegion();
        const ZoomWindow start = dialog.CurrentZoomWindow();
        const QString what = QStringLiteral("key 0x%1 modifiers 0x%2 target %3")
                                 .arg(c.key, 0, 16)
                                 .arg(c.modifiers.toInt(), 0, 16)
                                 .arg(int(c.target));
        if (c.target == Area) {
            QTest::keyClick(dialog.RenderArea(), Qt::Key(c.key), c.modifiers);
        } else {
            // Button 1001 gets the focus while 1002 stays the checked one. A radio group that
            // handled an arrow key itself would move the choice, and the checks at the end of the
            // loop would see it.
            QWidget* focus = Button(dialog, c.target == Radio ? 1001 : 1013);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key(c.key), c.modifiers);
        }
        // The twin makes the same move through a direct call, and its zoom is then compared
        // exactly with the window's.
        c.expected(twin, start);
        const ZoomWindow now = dialog.CurrentZoomWindow();
        EXPECT_EQ(twin.Zoom().x, now.x) << what.toStdString();
        EXPECT_EQ(twin.Zoom().y, now.y) << what.toStdString();
        EXPECT_EQ(twin.Zoom().width, now.width) << what.toStdString();
        // Without this check a row would also pass if the key and the direct call both did
        // nothing.
        EXPECT_FALSE(now.x == start.x && now.y == start.y && now.width == start.width)
            << what.toStdString() << " changed nothing";
        // The radio button kept its method: the arrows did not move the choice in the group.
        EXPECT_TRUE(Button(dialog, 1002)->isChecked()) << what.toStdString();
        EXPECT_EQ(1, dialog.Layout().InterpolationType()) << what.toStdString();
    }
}

TEST_F(KeyboardTest, DigitsChooseTheMethodsInTheirOrderOnScreenAsAClickWould) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        unsigned button;
        // The type follows the order on screen, not the button id: 1006 is type 4 and 1005 is type
        // 5.
        int type;  // -1: All In One
    } cases[] = {
        {Qt::Key_1, Qt::NoModifier, 1001, 0},  {Qt::Key_3, Qt::NoModifier, 1003, 2},
        {Qt::Key_4, Qt::NoModifier, 1004, 3},  {Qt::Key_5, Qt::NoModifier, 1006, 4},
        {Qt::Key_6, Qt::NoModifier, 1005, 5},  {Qt::Key_7, Qt::NoModifier, 1007, 6},
        {Qt::Key_8, Qt::NoModifier, 1008, -1}, {Qt::Key_2, Qt::KeypadModifier, 1002, 1},
    };
    // The row for key 2 has to stay last. Method 1002 is also the one chosen at the start, so
    // coming after All In One it proves a real change, and it leaves the state that the check of
    // the disabled button below expects.
    for (const auto& c : cases) {
        // The key goes to a push button outside the group, so the choice cannot come from the
        // radio buttons' own key handling.
        QTest::keyClick(Button(dialog, 1013), c.key, c.modifiers);
        EXPECT_TRUE(Button(dialog, c.button)->isChecked()) << c.button;
        EXPECT_EQ(c.type < 0, dialog.Layout().IsAllInOne()) << c.button;
        // For All In One there is no single type to compare, so only the mode is checked.
        if (c.type >= 0) {
            EXPECT_EQ(c.type, dialog.Layout().InterpolationType()) << c.button;
        }
    }
    // A disabled method is not chosen by its key either.
    Button(dialog, 1004)->setEnabled(false);
    QTest::keyClick(Button(dialog, 1001), Qt::Key_4);
    EXPECT_TRUE(Button(dialog, 1002)->isChecked());
    EXPECT_EQ(1, dialog.Layout().InterpolationType());
}

TEST_F(KeyboardTest, CtrlCCopiesTheMainViewAsAPicture) {
    StartRegion();
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // An image left on the clipboard from before could otherwise pass for the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Button(dialog, 1001), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(QSize(800, 600), copied.size());
    const std::vector<std::uint8_t> view = MainView(dialog);
    int mismatches = 0;
    for (int y = 0; y < 600; y += 13) {
        for (int x = 0; x < 800; x += 7) {
            // The frame is bottom-up BGR, the picture top-down.
            const std::uint8_t* p = &view[static_cast<size_t>(599 - y) * 2400 + x * 3];
            mismatches += copied.pixel(x, y) != qRgb(p[2], p[1], p[0]);
        }
    }
    EXPECT_EQ(0, mismatches);
}

TEST_F(KeyboardTest, CtrlOAndCtrlSOpenTheLoadAndSaveDialogs) {
    for (const auto& [key, name] :
         {std::pair{Qt::Key_O, "loadDialog"}, std::pair{Qt::Key_S, "saveDialog"}}) {
        // The watch is set up before the key is sent, so that it is ready when the dialog opens.
        // The queued reject runs only after the callback has returned to the event loop, not while
        // the dialog is still being examined.
        auto watch = WatchNextModal([](QWidget* modal, ModalWatch& record) {
            record.text = modal->objectName();
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        QTest::keyClick(Button(dialog, 1002), key, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return watch->seen; }));
        EXPECT_EQ(QStringLiteral("QFileDialog"), watch->className);
        EXPECT_EQ(QString::fromLatin1(name), watch->text);
        // The first dialog must be gone before the next key is sent, or that key would meet a
        // window blocked by a modal one.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(KeyboardTest, KeysTypedIntoAFileDialogStayThere) {
    StartRegion();
    const ZoomWindow start = dialog.CurrentZoomWindow();
    QString typed;
    auto watch = WatchNextModal([&typed](QWidget* modal, ModalWatch&) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr) {
            name->setFocus();
            name->clear();
            // In the main window these characters are commands: F fits, "+" and "-" zoom, and 1
            // picks type 0. If one got through, the text would lack it or the region or type would
            // differ below. Clearing the field first allows an exact comparison.
            QTest::keyClicks(name, QStringLiteral("f+1-"));
            typed = name->text();
        }
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    dialog.OnBnClickedLoadImage();
    ASSERT_TRUE(watch->seen);
    EXPECT_EQ(QStringLiteral("f+1-"), typed);
    EXPECT_EQ(start.width, dialog.CurrentZoomWindow().width);
    EXPECT_EQ(start.x, dialog.CurrentZoomWindow().x);
    EXPECT_EQ(1, dialog.Layout().InterpolationType());
}

TEST_F(KeyboardTest, EscapeInTheRenderAreaStillClosesTheWindow) {
    // The key map has no command for Escape, so the render area must not use the key up.
    QTest::keyClick(dialog.RenderArea(), Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, 2000));
}

TEST_F(KeyboardTest, HoldingAZoomButtonKeepsZooming) {
    QAbstractButton* zoomIn = Button(dialog, 1013);
    const float before = dialog.CurrentZoomWindow().width;
    QTest::mousePress(zoomIn, Qt::LeftButton);
    // Auto-repeat clicks while the button is held: wait for several, however long they take.
    float width = before;
    int steps = 0;
    EXPECT_TRUE(WaitUntil([&] {
        // Counts the polls that see a new width, so several repeats between two polls count as one
        // step. A single click changes the width once, which is why three steps are required.
        if (dialog.CurrentZoomWindow().width != width) {
            width = dialog.CurrentZoomWindow().width;
            ++steps;
        }
        return steps >= 3;
    }));
    QTest::mouseRelease(zoomIn, Qt::LeftButton);
    EXPECT_LT(dialog.CurrentZoomWindow().width, before);
}

TEST_F(KeyboardTest, TheRenderAreaShowsItsKeysWhenThePointerRests) {
    // Windows of tests running beside this one on the same display can send the area a leave or
    // take the activation, which ends a tooltip: the pointer comes in again until one is seen.
    QString shown;
    for (int attempt = 0; attempt < 5 && shown.isEmpty(); ++attempt) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(dialog.RenderArea(), &leave);
        MoveOverRenderArea(dialog, {300, 200}, Qt::NoButton);
        // The result is ignored because a timeout only leads to the next attempt; the check after
        // the loop decides. The text is stored while the tooltip is visible, since it may be gone
        // by the time the wait returns.
        WaitUntil(
            [&] {
                if (QToolTip::isVisible()) {
                    shown = QToolTip::text();
                }
                return !shown.isEmpty();
            },
            3000);
    }
    ASSERT_FALSE(shown.isEmpty()) << "no tooltip over the render area";
    for (const char* key : {"Ctrl+wheel", "arrows", "Shift+arrows", "F fits", "Home", "1-8"}) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(key))) << key;
    }
    // Moving on takes it away.
    MoveOverRenderArea(dialog, {305, 200}, Qt::NoButton);
    EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }, 5000));
}

}  // namespace
