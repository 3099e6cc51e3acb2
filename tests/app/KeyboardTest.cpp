/*
 * Drives the real window with simulated key, mouse and wheel events. It checks that the window's
 * keys work from different focus widgets, that fields and file dialogs keep what is typed into
 * them, and that the right dialogs open. For zoom and pan the fixture holds a second navigator,
 * the twin: a test does the expected step on it directly and compares the two regions. That works
 * only when both start from the same region, which StartRegion or SetZoomWindow sees to. Tests
 * with a modal dialog set their watcher before opening it, because the watcher has to act and
 * close the dialog while it is up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>

#include "CKernelPanel.h"
#include "CKeyMap.h"
#include "CKeysHelpDlg.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "ZoomNavigator.h"

namespace {

// Controls are found by object name, so id 1013 looks for "control1013". findChild yields null for
// an unknown id and the callers use the result at once, so pass only ids that exist in the window.
QAbstractButton* Button(CTexelscopeDlg& dialog, unsigned id) {
    return dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id));
}

// GoogleTest builds a new fixture for each test, so the region, the chosen method and the focus
// start afresh. The clipboard belongs to the application and does not.
class KeyboardTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a window that never appeared. The
    // twin needs the picture's size because regions are fractions of the picture, while pan steps
    // are given in texels.
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        twin.SetPicture(dialog.ImageWidth(), dialog.ImageHeight());
    }

    // Puts the window's keyboard focus into a field, as a click into it would. The window need
    // not be the active one (other tests' windows may share the display): the field is the
    // window's focus widget all the same, and the keys are sent to it.
    bool TypeInto(QWidget* field) {
        // setFocus reports nothing, so success is read back from the window; callers assert it
        // before they send keys.
        field->setFocus(Qt::MouseFocusReason);
        return dialog.focusWidget() == field;
    }

    // A region well inside the built-in picture, on the window and on the twin alike.
    void StartRegion() {
        // The twin copies the region the window reports, not the numbers passed to SetRegion, so
        // any rounding there is shared by both. The exact comparisons in the tests depend on that.
        dialog.SetRegion(0.3, 0.3, 0.2f);
        twin.SetZoomWindow(dialog.CurrentZoomWindow());
    }

    CTexelscopeDlg dialog;
    ZoomNavigator twin;  // what the key should have done, done directly
};

// Each key goes to a radio button, a push button or the render area: wherever the focus is, the
// key does the window's thing, not the control's.
TEST_F(KeyboardTest, EveryKeyWorksWhateverControlHasTheFocus) {
    using Expect = std::function<void(ZoomNavigator&, const ZoomWindow& start)>;
    // Each Expect applies to the twin what the key should do to the window. The start region is
    // passed to all of them, but only panTenth needs it, since its distance depends on how much
    // was visible before the key.
    const Expect zoomIn = [](ZoomNavigator& n, const ZoomWindow&) { n.ZoomBy(1.0f); };
    const Expect zoomOut = [](ZoomNavigator& n, const ZoomWindow&) { n.ZoomBy(-1.0f); };
    const Expect fit = [](ZoomNavigator& n, const ZoomWindow&) { n.Fit(); };
    const Expect reset = [](ZoomNavigator& n, const ZoomWindow&) { n.Reset(); };
    auto pan = [](double right, double up) {
        return Expect([right, up](ZoomNavigator& n, const ZoomWindow&) { n.PanTexels(right, up); });
    };
    auto panTenth = [](int right, int up) {
        return Expect([right, up](ZoomNavigator& n, const ZoomWindow& start) {
            // The visible part in texels, divided by ten: with a width of 0.2 that is 0.2 * 1024 /
            // 10, about 20.5 texels. The 1024 x 768 is written out, so this fits the built-in
            // picture only.
            n.PanTexels(right * start.width * 1024 / 10.0, up * start.height * 768 / 10.0);
        });
    };
    // Radio sends the key to button 1001, Push to 1013 and Area to the render area. A radio button
    // is the hard case, since by itself it would use the arrows to move the choice within its
    // group.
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
        // Each row starts again from the same region. Otherwise a row after Fit or Reset could
        // find nothing left to change and trip the last region check.
        StartRegion();
        const ZoomWindow start = dialog.CurrentZoomWindow();
        const QString what = QStringLiteral("key 0x%1 modifiers 0x%2 target %3")
                                 .arg(c.key, 0, 16)
                                 .arg(c.modifiers.toInt(), 0, 16)
                                 .arg(int(c.target));
        if (c.target == Area) {
            QTest::keyClick(dialog.RenderArea(), Qt::Key(c.key), c.modifiers);
        } else {
            // Button 1001 gets the focus while 1002 stays the checked one, so a choice moved by an
            // arrow key would show in the checks below.
            QWidget* focus = Button(dialog, c.target == Radio ? 1001 : 1013);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key(c.key), c.modifiers);
        }
        // The twin still stands at the start region here, so it takes the same single step. The
        // comparison is exact, which expects the window to go through the same arithmetic as the
        // navigator.
        c.expected(twin, start);
        const ZoomWindow now = dialog.CurrentZoomWindow();
        EXPECT_EQ(twin.Zoom().x, now.x) << what.toStdString();
        EXPECT_EQ(twin.Zoom().y, now.y) << what.toStdString();
        EXPECT_EQ(twin.Zoom().width, now.width) << what.toStdString();
        // Agreement with the twin is not enough: if neither had moved, the checks above would
        // still pass.
        EXPECT_FALSE(now.x == start.x && now.y == start.y && now.width == start.width)
            << what.toStdString() << " changed nothing";
        // The radio button kept its method: the arrows did not move the choice in the group.
        EXPECT_TRUE(Button(dialog, 1002)->isChecked()) << what.toStdString();
        EXPECT_EQ(1, dialog.Layout().InterpolationType()) << what.toStdString();
    }
}

TEST_F(KeyboardTest, DigitsChooseTheMethodsInTheirOrderOnScreenAsAClickWould) {
    // The types follow the keys, not the ids: key 5 gives button 1006 and type 4, key 6 gives
    // button 1005 and type 5. The row for key 2 has to stay last, because the check after the loop
    // expects 1002 to be the chosen method.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        unsigned button;
        int type;  // -1: All In One
    } cases[] = {
        {Qt::Key_1, Qt::NoModifier, 1001, 0},  {Qt::Key_3, Qt::NoModifier, 1003, 2},
        {Qt::Key_4, Qt::NoModifier, 1004, 3},  {Qt::Key_5, Qt::NoModifier, 1006, 4},
        {Qt::Key_6, Qt::NoModifier, 1005, 5},  {Qt::Key_7, Qt::NoModifier, 1007, 6},
        {Qt::Key_8, Qt::NoModifier, 1008, -1}, {Qt::Key_2, Qt::KeypadModifier, 1002, 1},
    };
    for (const auto& c : cases) {
        QTest::keyClick(Button(dialog, 1013), c.key, c.modifiers);
        EXPECT_TRUE(Button(dialog, c.button)->isChecked()) << c.button;
        // A negative type doubles as the expected All In One state; in that state the single
        // interpolation type is not compared.
        EXPECT_EQ(c.type < 0, dialog.Layout().IsAllInOne()) << c.button;
        if (c.type >= 0) {
            EXPECT_EQ(c.type, dialog.Layout().InterpolationType()) << c.button;
        }
    }
    // A disabled method is not chosen by its key either.
    Button(dialog, 1004)->setEnabled(false);
    // Key 4 selected type 3 in the rows above, so staying at type 1 here shows that the disabled
    // button is what stops it.
    QTest::keyClick(Button(dialog, 1001), Qt::Key_4);
    EXPECT_TRUE(Button(dialog, 1002)->isChecked());
    EXPECT_EQ(1, dialog.Layout().InterpolationType());
}

TEST_F(KeyboardTest, CtrlCCopiesTheMainViewAsAPicture) {
    StartRegion();
    // The new region has to be drawn before the view is copied and read back, so frames are
    // awaited first.
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // Emptied so that a picture left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Button(dialog, 1001), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(QSize(800, 600), copied.size());
    const std::vector<std::uint8_t> view = MainView(dialog);
    // Mismatches are counted and reported once instead of pixel by pixel. The steps of 13 and 7
    // sample 47 rows of 115 pixels, spread over the whole view.
    int mismatches = 0;
    for (int y = 0; y < 600; y += 13) {
        // A frame row is 800 * 3 = 2400 bytes without padding. Picture row 0 is therefore read
        // from frame row 599, at byte 599 * 2400 = 1437600.
        for (int x = 0; x < 800; x += 7) {
            // The frame is bottom-up BGR, the picture top-down.
            const std::uint8_t* p = &view[static_cast<size_t>(599 - y) * 2400 + x * 3];
            mismatches += copied.pixel(x, y) != qRgb(p[2], p[1], p[0]);
        }
    }
    EXPECT_EQ(0, mismatches);
}

// Both dialogs are of class QFileDialog, so the object name is what tells loading from saving.
TEST_F(KeyboardTest, CtrlOAndCtrlSOpenTheLoadAndSaveDialogs) {
    for (const auto& [key, name] :
         {std::pair{Qt::Key_O, "loadDialog"}, std::pair{Qt::Key_S, "saveDialog"}}) {
        auto watch = WatchNextModal([](QWidget* modal, ModalWatch& record) {
            record.text = modal->objectName();
            // The rejection is queued, so the watcher returns first and the dialog closes from the
            // event loop afterwards.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        QTest::keyClick(Button(dialog, 1002), key, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return watch->seen; }));
        EXPECT_EQ(QStringLiteral("QFileDialog"), watch->className);
        EXPECT_EQ(QString::fromLatin1(name), watch->text);
        // The next round must not meet this dialog, so it has to be gone before another watcher is
        // set.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_TRUE(dialog.isVisible());
}

// Each typed character is also a window key: f fits, + and - zoom, 1 chooses the first method. If
// they leaked through, the region or the interpolation type would change.
TEST_F(KeyboardTest, KeysTypedIntoAFileDialogStayThere) {
    StartRegion();
    const ZoomWindow start = dialog.CurrentZoomWindow();
    QString typed;
    auto watch = WatchNextModal([&typed](QWidget* modal, ModalWatch&) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without the name field the typing is skipped but the dialog is still rejected. The test
        // then fails on the empty text instead of staying in the modal dialog.
        if (name != nullptr) {
            name->setFocus();
            name->clear();
            QTest::keyClicks(name, QStringLiteral("f+1-"));
            typed = name->text();
        }
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    // Returns only once the dialog has closed, which the test relies on: seen and typed are read
    // right after it with no wait.
    dialog.OnBnClickedLoadImage();
    ASSERT_TRUE(watch->seen);
    EXPECT_EQ(QStringLiteral("f+1-"), typed);
    EXPECT_EQ(start.width, dialog.CurrentZoomWindow().width);
    EXPECT_EQ(start.x, dialog.CurrentZoomWindow().x);
    EXPECT_EQ(1, dialog.Layout().InterpolationType());
}

TEST_F(KeyboardTest, EscapeInTheRenderAreaStillClosesTheWindow) {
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
    // Counts changes of width, not time. Several clicks between two polls count as one step, so
    // three steps mean at least three clicks, which a single press without auto-repeat cannot
    // give.
    EXPECT_TRUE(WaitUntil([&] {
        if (dialog.CurrentZoomWindow().width != width) {
            width = dialog.CurrentZoomWindow().width;
            ++steps;
        }
        return steps >= 3;
    }));
    QTest::mouseRelease(zoomIn, Qt::LeftButton);
    EXPECT_LT(dialog.CurrentZoomWindow().width, before);
}

TEST_F(KeyboardTest, NoTooltipCoversTheRenderAreaWhileThePointerRests) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dialog.RenderArea(), &leave);
    MoveOverRenderArea(dialog, {300, 200}, Qt::NoButton);
    bool shown = false;
    // The result is ignored because running out the 3000 ms is the wanted outcome. A tooltip ends
    // the wait early, and shown keeps the sighting even if the tooltip hides again.
    WaitUntil(
        [&] {
            shown = shown || QToolTip::isVisible();
            return shown;
        },
        3000);
    EXPECT_FALSE(shown) << QToolTip::text().toStdString();
    // The buttons keep theirs.
    EXPECT_FALSE(Button(dialog, 1013)->toolTip().isEmpty());
}

// After typing into a number field the window's keys come back: Return or Escape there, a click on
// the views, and any key the field has no use for.
TEST_F(KeyboardTest, TheKeysComeBackAfterTypingIntoAField) {
    auto* b = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("kernelB"));
    ASSERT_NE(nullptr, b);
    // The field must be enabled before it can take the focus or any keys, so the test turns to the
    // kernel panel's button first and waits.
    ClickControl(dialog, CKernelPanel::kButtonId);
    ASSERT_TRUE(WaitUntil([&] { return b->isEnabled(); }));
    // The three ways out of the field, run in turn by the loop. The click has a side effect the
    // others lack: it pins the probe, which the loop undoes at its end.
    const std::function<void()> giveBack[] = {
        [&] { QTest::keyClick(b, Qt::Key_Return); },
        [&] { QTest::keyClick(b, Qt::Key_Escape); },
        [&] {
            QTest::mouseClick(dialog.RenderArea(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(300, 200));
        },
    };
    for (std::size_t way = 0; way < std::size(giveBack); ++way) {
        StartRegion();
        ASSERT_TRUE(TypeInto(b)) << way;
        // With the old text selected, the typed digits replace it; otherwise they would be
        // inserted into it.
        b->selectAll();
        QTest::keyClicks(b, QStringLiteral("0.25"));
        // The field keeps its digits, its minus sign and its arrows.
        const ZoomWindow before = dialog.CurrentZoomWindow();
        QTest::keyClick(b, Qt::Key_Left);
        EXPECT_EQ(before.x, dialog.CurrentZoomWindow().x) << way;
        giveBack[way]();
        EXPECT_NE(b, dialog.focusWidget()) << way;
        EXPECT_TRUE(dialog.isVisible()) << way << ": Escape in the field closed the window";
        EXPECT_NEAR(0.25, b->value(), 1e-9) << way << ": what was typed was not taken";
        // An arrow now pans, whichever widget has the keys.
        QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        // Read again after the field has given up the keys, so the twin starts from whatever
        // region the window has now and only the arrow's own step is compared.
        const ZoomWindow start = dialog.CurrentZoomWindow();
        QTest::keyClick(focus, Qt::Key_Right);
        twin.SetZoomWindow(start);
        twin.PanTexels(1, 0);
        EXPECT_EQ(twin.Zoom().x, dialog.CurrentZoomWindow().x) << way;
        if (dialog.IsProbePinned()) {
            QTest::keyClick(&dialog, Qt::Key_P);  // the click pinned it
        }
    }
    // A key the field cannot use works window-wide while the field keeps the focus.
    StartRegion();
    ASSERT_TRUE(TypeInto(b));
    QTest::keyClick(b, Qt::Key_F);
    twin.Fit();
    EXPECT_EQ(twin.Zoom().width, dialog.CurrentZoomWindow().width);
    EXPECT_EQ(b, dialog.focusWidget());
}

TEST_F(KeyboardTest, PageUpAndShiftWheelZoomByTwoAboutThePointerAndZeroShowsOneToOne) {
    const QPoint pointer(200, 150);
    // Turns a view pixel into picture coordinates from 0 to 1. The 0.5 takes the pixel's centre,
    // and y is flipped because widget rows count down while the region counts up. With x = 0.3 and
    // width 0.2, pixel column 200 lies at 0.3 + 200.5 / 800 * 0.2 = 0.350125.
    const auto pictureUnder = [this](QPoint at) {
        const ZoomWindow& z = dialog.CurrentZoomWindow();
        return std::pair<double, double>{z.x + (at.x() + 0.5) / 800.0 * z.width,
                                         z.y + (600 - at.y() - 0.5) / 600.0 * z.height};
    };
    const std::function<void(int)> zoomers[] = {
        [&](int in) {
            QTest::keyClick(dialog.RenderArea(), in > 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
        },
        [&](int in) {
            // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta before it
            // is left empty, so only the notch can count.
            QWheelEvent wheel(QPointF(pointer), dialog.RenderArea()->mapToGlobal(QPointF(pointer)),
                              QPoint(), QPoint(0, in > 0 ? 120 : -120), Qt::NoButton,
                              Qt::ShiftModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(dialog.RenderArea(), &wheel);
        },
    };
    for (std::size_t way = 0; way < std::size(zoomers); ++way) {
        StartRegion();
        // Page Up carries no position of its own, so the pointer has to be placed before the key
        // for the zoom to have a point to hold.
        MoveOverRenderArea(dialog, pointer, Qt::NoButton);
        const float width = dialog.CurrentZoomWindow().width;
        const auto before = pictureUnder(pointer);
        zoomers[way](1);
        EXPECT_NEAR(width / 2.0, dialog.CurrentZoomWindow().width, 1e-6) << way;
        const auto after = pictureUnder(pointer);
        EXPECT_NEAR(before.first, after.first, 1e-6) << way;
        EXPECT_NEAR(before.second, after.second, 1e-6) << way;
        // One step back must restore the width, so the two directions have to be each other's
        // inverse.
        zoomers[way](-1);
        EXPECT_NEAR(width, dialog.CurrentZoomWindow().width, 1e-6) << way;
    }
    // The buttons and the plain wheel keep their 2.5 % steps.
    StartRegion();
    // The twin's ZoomBy is given no pointer position, so only the width is compared here.
    WheelOverRenderArea(dialog, pointer, 120);
    twin.ZoomBy(1.0f);
    EXPECT_EQ(twin.Zoom().width, dialog.CurrentZoomWindow().width);
    // 0: one texel per view pixel, about the centre.
    StartRegion();
    const ZoomWindow start = dialog.CurrentZoomWindow();
    QTest::keyClick(dialog.RenderArea(), Qt::Key_0);
    const ZoomWindow one = dialog.CurrentZoomWindow();
    // The view is 800 pixels wide, so 1:1 shows 800 / 1024 = 0.78125 of the picture. The centre
    // can stay put because StartRegion leaves room: from 0.4 the left edge comes to 0.4 - 0.390625
    // = 0.009375, just inside the picture.
    EXPECT_NEAR(800.0 / dialog.ImageWidth(), one.width, 1e-6);
    EXPECT_NEAR(start.x + start.width / 2.0, one.x + one.width / 2.0, 1e-6);
    EXPECT_NEAR(start.y + start.height / 2.0, one.y + one.height / 2.0, 1e-6);
}

TEST_F(KeyboardTest, GoToZoomsAndCentresOnTheTexel) {
    StartRegion();
    auto watch = WatchNextModal([](QWidget* modal, ModalWatch& seen) {
        seen.title = modal->windowTitle();
        modal->findChild<QLineEdit*>(QStringLiteral("goToZoom"))->setText(QStringLiteral("16x"));
        modal->findChild<QLineEdit*>(QStringLiteral("goToTexel"))
            ->setText(QStringLiteral("300, 200"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("goToOk")), Qt::LeftButton);
    });
    QTest::keyClick(dialog.RenderArea(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(QStringLiteral("Go To"), watch->title);
    const ZoomWindow& z = dialog.CurrentZoomWindow();
    // Zoom is view pixels per texel. At 16x the 800 pixels show 50 texels, which is a width of 50
    // / 1024, about 0.0488.
    EXPECT_NEAR(16.0, 800.0 / (double(z.width) * dialog.ImageWidth()), 1e-3);
    // The texel's centre is the view's centre; its row counts from the top.
    EXPECT_NEAR((300 + 0.5) / dialog.ImageWidth(), z.x + z.width / 2.0, 1e-6);
    // Rows count from the top but the region's y from the bottom, hence the subtraction: row 200
    // of 768 has its centre at 1 - 200.5 / 768, about 0.739.
    EXPECT_NEAR(1.0 - (200 + 0.5) / dialog.ImageHeight(), z.y + z.height / 2.0, 1e-6);
    // The texel under the view's centre pixel is the one asked for.
    MoveOverRenderArea(dialog, {400, 300}, Qt::NoButton);
    // At 16x the texel covers about 8 pixels on each side of the view's centre, so pixel (400,
    // 300) lies well within it.
    EXPECT_TRUE(dialog.StatusText().contains(QStringLiteral("300, 200")))
        << dialog.StatusText().toStdString();
}

TEST_F(KeyboardTest, F1ListsEveryEntryOfTheKeyTableAndTheVersion) {
    auto watch = WatchNextModal([](QWidget* modal, ModalWatch& seen) {
        seen.title = modal->windowTitle();
        // For any other kind of dialog the cast gives null and no rows are recorded; the dialog is
        // still closed and the text checks fail.
        const auto* help = qobject_cast<CKeysHelpDlg*>(modal);
        if (help != nullptr) {
            const QTableWidget* keys = help->Keys();
            for (int row = 0; row < keys->rowCount(); ++row) {
                seen.text += keys->item(row, 0)->text() + QLatin1Char('\t') +
                             keys->item(row, 1)->text() + QLatin1Char('\n');
            }
            // The record has no field for the version, so className is borrowed to carry that
            // label's text.
            seen.className = modal->findChild<QLabel*>(QStringLiteral("helpVersion"))->text();
        }
        modal->close();
    });
    // From a field too: F1 is no key a number field uses.
    auto* b = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("kernelB"));
    ASSERT_NE(nullptr, b);
    ASSERT_TRUE(TypeInto(b));
    QTest::keyClick(b, Qt::Key_F1);
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }));
    EXPECT_EQ(QStringLiteral("Texelscope Keys"), watch->title);
    EXPECT_EQ(QStringLiteral("Texelscope Version 1.0"), watch->className);
    for (const CKeyMap::Entry& entry : CKeyMap::Table()) {
        const QString line = QString::fromUtf8(entry.keys) + QLatin1Char('\t') +
                             QString::fromUtf8(entry.does) + QLatin1Char('\n');
        EXPECT_TRUE(watch->text.contains(line)) << entry.keys;
    }
    // Each table row ended in one line break, so equal counts, together with the search above,
    // mean that the window adds no rows beyond the key table.
    EXPECT_EQ(qsizetype(CKeyMap::Table().size()), watch->text.count(QLatin1Char('\n')));
}

}  // namespace
