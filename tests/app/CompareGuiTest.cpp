/*
 * Drives the dialog's comparison of two methods with clicks, keys and pointer moves, and checks
 * what the window then shows. The fixture opens a dialog on a deep zoom; its helpers pick a mode,
 * then the methods, and wait for frames, since a view read at once could still be the previous
 * picture. The split, flicker and difference tests first read each method's view alone and hold
 * the compared picture against those bytes. Those references must be read at the same region and
 * before the mode is chosen, because reading them switches the comparison off.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <cstdlib>

#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CFlicker.h"
#include "CFrameLoop.h"
#include "CProbePanel.h"
#include "CReferenceRenderer.h"
#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "CompareImages.h"
#include "CompareText.h"
#include "GuiTestSupport.h"
#include "InterpolationType.h"
#include "MethodChoice.h"

namespace {

constexpr int kRow = 2400;  // bytes of one 800-pixel BGR row
using View = std::vector<std::uint8_t>;

class CompareGuiTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test's body, so no test runs on a dialog that was not shown.
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        // Deep enough that the methods differ visibly, on the chart's sharp edges.
        dialog.SetRegion(0.42, 0.45, 0.05f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }

    // Searches the whole tree below the dialog by object name and gives null when nothing of that
    // name and type is there.
    template <typename T>
    T* Child(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    // The assertion returns from this helper alone; a caller goes on after a failed wait, so later
    // failures in the same test may only follow from it.
    void ChooseMode(const char* name) {
        QTest::mouseClick(Child<QRadioButton>(name), Qt::LeftButton);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }
    // As the user picks an entry of a list: the entry becomes current and the choice is told.
    void Choose(const char* name, const QVariant& data) {
        auto* choice = Child<QComboBox>(name);
        // Entries are found by their data, not by their position; findData gives -1 when the list
        // lacks the entry, and the assertion stops before that index is used.
        const int index = choice->findData(data);
        ASSERT_GE(index, 0) << name;
        choice->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so it
        // is emitted by hand.
        emit choice->activated(index);
    }
    void ChooseMethods(int a, int b) {
        Choose("compareMethodA", a);
        Choose("compareMethodB", b);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }
    // The main view of one method alone, with the comparison off.
    View SingleView(int method) {
        // The comparison goes off first, so that the button clicked next decides the whole main
        // view. The wait is checked with EXPECT because a function that returns a value cannot use
        // ASSERT.
        ChooseMode("compareOff");
        ClickControl(dialog, InterpolationType::Info(method).buttonId);
        EXPECT_TRUE(WaitForFrames(dialog, 2));
        return MainView(dialog);
    }
    // Whether columns [x0, x1) of rows [y0, y1) (from the bottom) are the same in both.
    static bool SameColumns(const View& a, const View& b, int x0, int x1, int y0 = 40,
                            int y1 = 560) {
        for (int y = y0; y < y1; ++y) {
            // Columns become byte offsets, three to a pixel: columns 0 to 395 are bytes 0 to 1187
            // of a row, and row 40 starts at byte 96000. The default rows leave out 40 at the
            // bottom and 40 at the top.
            for (int x = 3 * x0; x < 3 * x1; ++x) {
                if (a[size_t(y) * kRow + x] != b[size_t(y) * kRow + x]) {
                    return false;
                }
            }
        }
        return true;
    }
    // A press is a pointer move with the left button held and a release one with no button; the
    // moves of a drag go between the two.
    void Press(QPoint at) { MoveOverRenderArea(dialog, at, Qt::LeftButton); }
    void Release(QPoint at) { MoveOverRenderArea(dialog, at, Qt::NoButton); }

    CTexelscopeDlg dialog;
};

TEST_F(CompareGuiTest, TheStripStaysInsideTheEnvelopeAndOverlapsNoOtherControl) {
    auto* panel = Child<CComparePanel>("comparePanel");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(QStringLiteral("Compare"), panel->title());
    EXPECT_EQ(QRect(11, 13, 1008, 600), dialog.RenderRect()) << "the render area stays";
    EXPECT_LE(dialog.frameGeometry().width(), 1600);
    EXPECT_LE(dialog.frameGeometry().height(), 1000);
    EXPECT_TRUE(dialog.rect().contains(PlaceOnWindow(panel)));
    auto* status = Child<QLabel>("statusLine");
    // bottom() is the last row inside the label, so a strip that starts on the very next row
    // passes.
    EXPECT_GT(panel->y(), status->geometry().bottom()) << "the strip lies under the status line";

    // Everything that was there before, the probe's panel included.
    QList<QWidget*> others{status,
                           Child<QWidget>("interpolationGroup"),
                           Child<QWidget>("curveCaption"),
                           Child<QWidget>("control1010"),
                           Child<QWidget>("probePanel"),
                           Child<QWidget>("kernelPanel")};
    for (unsigned id : {1009u, 1014u, 1011u, 1012u, 1013u}) {
        // The numbered controls are found by names such as control1009. The temporary byte array
        // lives until the full expression ends, so the pointer into it stays valid during the
        // search.
        others << Child<QWidget>(QStringLiteral("control%1").arg(id).toLatin1().constData());
    }
    QList<QRect> taken{dialog.RenderRect()};
    for (QWidget* other : others) {
        // Stops at a missing control before its place is worked out from a null pointer.
        ASSERT_NE(nullptr, other);
        taken << PlaceOnWindow(other);
    }
    for (const QRect& place : taken) {
        EXPECT_FALSE(PlaceOnWindow(panel).intersects(place))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    }
    // Its own controls lie inside it, side by side, each with a tooltip.
    QList<QRect> own;
    // Direct children only: their geometry is in the panel's own coordinates, while the inner
    // parts of a combo box are placed relative to that box.
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible() || qobject_cast<QLabel*>(control) != nullptr) {
            continue;
        }
        EXPECT_TRUE(panel->rect().contains(control->geometry()))
            << control->objectName().toStdString();
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
        // Each control is held against those before it, which covers every pair once.
        for (const QRect& other : own) {
            EXPECT_FALSE(other.intersects(control->geometry()))
                << control->objectName().toStdString();
        }
        own << control->geometry();
    }
    EXPECT_GE(own.size(), 9) << "four modes, two methods, swap, gain and signed";

    // Both lists hold every method of the table by its caption, then the family's presets and
    // the "More kernels" choice (mitchell at first, a preset), also by their captions.
    for (const char* name : {"compareMethodA", "compareMethodB"}) {
        auto* choice = Child<QComboBox>(name);
        ASSERT_EQ(int(MethodPresets().size()), choice->count());
        // A fixed method's type number is also its position in the list, so the table's entries
        // must come first and in order of type.
        for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
            EXPECT_EQ(QString::fromLatin1(info.caption), choice->itemText(info.type));
        }
        for (const char* family : {"Mitchell", "Robidoux Sharp", "Lanczos 4", "Spline 36"}) {
            // findText gives -1 for a missing caption, so this one bound fails both for an absent
            // preset and for one that stands among the fixed methods.
            EXPECT_GE(choice->findText(QString::fromLatin1(family)), InterpolationType::kCount)
                << family;
        }
    }
    EXPECT_FALSE(Child<QComboBox>("compareGain")->isEnabled()) << "the gain is the difference's";
}

TEST_F(CompareGuiTest, SplitShowsAAndBAndTheDividerDragsWhileAPressElsewherePans) {
    const View nearest = SingleView(InterpolationType::kNearest);
    // Method 6 is the one captioned "GLSL CatMull rom Spline"; 5, used further down, is "GLSL
    // BiCubic BSpline".
    const View catmull = SingleView(6);
    ChooseMode("compareSplit");
    ChooseMethods(InterpolationType::kNearest, 6);
    ASSERT_EQ(400, dialog.Layout().CompareDividerX());
    View split = MainView(dialog);
    // Columns 396 to 403, the band around the divider, are left out of both comparisons.
    EXPECT_TRUE(SameColumns(split, nearest, 0, 396)) << "A left of the divider";
    EXPECT_TRUE(SameColumns(split, catmull, 404, 800)) << "B right of it";

    const ZoomWindow before = dialog.CurrentZoomWindow();
    // The press is 2 pixels right of the divider at 400. That offset is kept through the drag, so
    // the release at 602 leaves the divider at 600, not at 602.
    Press(QPoint(402, 300));  // within 4 pixels
    MoveOverRenderArea(dialog, QPoint(520, 310), Qt::LeftButton);
    MoveOverRenderArea(dialog, QPoint(602, 320), Qt::LeftButton);
    Release(QPoint(602, 320));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(600, dialog.Layout().CompareDividerX()) << "the divider kept its distance";
    EXPECT_EQ(before.x, dialog.CurrentZoomWindow().x) << "a divider drag does not pan";
    EXPECT_EQ(before.y, dialog.CurrentZoomWindow().y);
    EXPECT_FALSE(dialog.IsProbePinned()) << "nor is it a click of the probe";
    split = MainView(dialog);
    EXPECT_TRUE(SameColumns(split, nearest, 0, 596));
    EXPECT_TRUE(SameColumns(split, catmull, 604, 800));

    // Elsewhere a drag pans, the divider stays.
    Press(QPoint(200, 300));
    MoveOverRenderArea(dialog, QPoint(240, 300), Qt::LeftButton);
    Release(QPoint(240, 300));
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_LT(dialog.CurrentZoomWindow().x, before.x) << "dragging right moves the picture right";
    EXPECT_EQ(600, dialog.Layout().CompareDividerX());
    // And a click pins the probe, as everywhere.
    Press(QPoint(300, 200));
    // Released where it was pressed, this counts as a click; the divider's drag above, released
    // 200 pixels away, left the probe unpinned.
    Release(QPoint(300, 200));
    EXPECT_TRUE(dialog.IsProbePinned());
    EXPECT_EQ(600, dialog.Layout().CompareDividerX());
}

TEST_F(CompareGuiTest, TheCursorShowsAResizeShapeOverTheDividerOnly) {
    ChooseMode("compareSplit");
    MoveOverRenderArea(dialog, QPoint(401, 100), Qt::NoButton);
    EXPECT_EQ(Qt::SizeHorCursor, dialog.RenderArea()->cursor().shape());
    MoveOverRenderArea(dialog, QPoint(300, 100), Qt::NoButton);
    EXPECT_EQ(Qt::SizeAllCursor, dialog.RenderArea()->cursor().shape());
    ChooseMode("compareOff");
    // The same point as in the first move, so only the mode can account for the other cursor.
    MoveOverRenderArea(dialog, QPoint(401, 100), Qt::NoButton);
    EXPECT_EQ(Qt::SizeAllCursor, dialog.RenderArea()->cursor().shape());
}

TEST_F(CompareGuiTest, FlickerAlternatesEveryHalfSecondAndSpaceHoldsB) {
    const View linear = SingleView(InterpolationType::kLinear);
    const View bspline = SingleView(5);
    ChooseMode("compareFlicker");
    ChooseMethods(InterpolationType::kLinear, 5);
    // Held by reference and asked for its settings anew at each check, since the turns change
    // showingB while the test waits.
    const CCompareControl& compare = *dialog.Compare();
    // Two turns, each shown as its own method's view.
    for (bool b : {true, false}) {
        // A frame read while the turn still stands is that turn's; on a busy machine the next
        // turn may come first, and then the one after it is waited for.
        View shown;
        bool read = false;
        for (int attempt = 0; attempt < 5 && !read; ++attempt) {
            ASSERT_TRUE(WaitUntil([&] { return compare.Settings().showingB == b; }, 3000));
            ASSERT_TRUE(WaitForFrames(dialog, 1));
            shown = MainView(dialog);
            // The turn is checked again after the view was read: had it changed in between, the
            // bytes might belong to the other method, and the attempt is repeated, up to five
            // times.
            read = compare.Settings().showingB == b;
        }
        ASSERT_TRUE(read) << "no frame of " << (b ? "B" : "A") << " could be read within its turn";
        EXPECT_TRUE(SameColumns(shown, b ? bspline : linear, 0, 800)) << (b ? "B" : "A");
    }
    // The pace, from the start of one turn to the start of the next (each seen a little late).
    const bool showing = compare.Settings().showingB;
    // Waits out the turn already under way, so that the clock starts at the beginning of one and
    // not somewhere within it.
    ASSERT_TRUE(WaitUntil([&] { return compare.Settings().showingB != showing; }, 3000));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitUntil([&] { return compare.Settings().showingB == showing; }, 3000));
    // Only half a period is asked for, because a start noticed late shortens the measured time:
    // with 500 ms turns, a start seen 100 ms late leaves 400 ms.
    EXPECT_GE(clock.elapsed(), CFlicker::PeriodMs() / 2) << "about one period between the turns";

    // Space, with a check box holding the focus: B while held, and the box stays as it was.
    auto* signedBox = Child<QCheckBox>("compareSigned");
    auto* splitButton = Child<QRadioButton>("compareSplit");
    // The focus goes to a radio button of another mode, which Space would normally check, ending
    // the flicker; the checks after the release show that the key did not reach it.
    splitButton->setFocus();
    // A press without its release, so Space stays held until keyRelease below.
    QTest::keyPress(splitButton, Qt::Key_Space);
    EXPECT_TRUE(compare.Settings().showingB);
    // Two periods and more: no turn while held.
    ASSERT_TRUE(WaitForTicks(dialog, 2 * CFlicker::PeriodMs() / CFrameLoop::TickMs() + 2));
    EXPECT_TRUE(compare.Settings().showingB);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_TRUE(SameColumns(MainView(dialog), bspline, 0, 800));
    QTest::keyRelease(splitButton, Qt::Key_Space);
    EXPECT_FALSE(compare.Settings().showingB) << "the release shows A";
    EXPECT_FALSE(splitButton->isChecked()) << "Space is not the radio button's";
    EXPECT_FALSE(signedBox->isChecked());
    // The release has just shown A, so seeing B again takes a new turn.
    ASSERT_TRUE(WaitUntil([&] { return compare.Settings().showingB; }, 3000))
        << "the turns go on after the release";
}

TEST_F(CompareGuiTest, DifferenceWithAGainShowsThePictureAndTheFiguresOfTheWholeView) {
    const View catmull = SingleView(6);
    const View bspline = SingleView(5);
    // The expected figures are worked out here from the two single views, independently of those
    // the dialog shows.
    const CompareStats expected = CompareImages::Stats(catmull.data(), bspline.data(), 800, 600);
    // Without enough differing pixels a blank difference would pass the checks below.
    ASSERT_GT(expected.differingPixels, 1000) << "the two methods must differ here";

    ChooseMode("compareDifference");
    EXPECT_TRUE(Child<QComboBox>("compareGain")->isEnabled());
    ChooseMethods(6, 5);
    Choose("compareGain", 16);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // The figures may come later than the frame they belong to, and the status line later still,
    // so each is waited for before the text is read.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Compare()->FiguresCurrent(); }, 3000));
    ASSERT_TRUE(WaitUntil([&] { return dialog.StatusText().contains(QStringLiteral("PSNR")); }));
    // Takes everything after the first line break, that is the status text without its first line.
    const QString second = dialog.StatusText().section(QLatin1Char('\n'), 1);
    // Each arg call fills the lowest markers still open: %1 first, then %2 and %3 together, then
    // %4. The total is 800 x 600 = 480000.
    EXPECT_EQ(QStringLiteral("A GLSL CatMull rom Spline, B GLSL BiCubic BSpline: max %1   mean %2"
                             "   PSNR %3 dB   differing %4 of 480000 px")
                  .arg(expected.maxDifference)
                  .arg(QString::number(expected.meanAbsolute, 'f', 4),
                       QString::number(expected.psnr, 'f', 2))
                  .arg(expected.differingPixels),
              second);

    // Below the legend, the view is |A - B| x 16.
    const View difference = MainView(dialog);
    for (int y = 40; y < 540; y += 7) {
        // A step of 5 bytes is no multiple of 3, so the samples pass through all three colour
        // channels: bytes 0, 5 and 10 are channels 0, 2 and 1. With every seventh row that makes
        // 72 x 480 = 34560 bytes.
        for (int x = 0; x < 2400; x += 5) {
            const size_t at = size_t(y) * kRow + x;
            ASSERT_EQ(CompareImages::AbsoluteLevel(catmull[at], bspline[at], 16), difference[at])
                << "byte " << x << " of row " << y;
        }
    }
    // Signed: grey where they agree.
    QTest::mouseClick(Child<QCheckBox>("compareSigned"), Qt::LeftButton);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const View signedView = MainView(dialog);
    for (int y = 40; y < 540; y += 7) {
        for (int x = 0; x < 2400; x += 5) {
            const size_t at = size_t(y) * kRow + x;
            // Fatal, so that a wrong picture stops at its first bad byte instead of reporting
            // thousands.
            ASSERT_EQ(CompareImages::SignedLevel(catmull[at], bspline[at], 16), signedView[at]);
        }
    }
}

TEST_F(CompareGuiTest, ThePinnedProbeShowsAsAndBsValuesSideBySide) {
    ChooseMode("compareSplit");
    ChooseMethods(6, 5);
    const CProbePanel& panel = *dialog.ProbePanel();
    // Looks a method up in the panel's readings at the time of the call and rounds its value to
    // 8-bit levels, so it must be called after the probe is pinned and the frames have passed.
    const auto levels = [&](int method) {
        for (const ProbeReading& reading : panel.Readings()) {
            if (reading.method == method) {
                const auto& v = reading.explanation.value;
                return CompareText::Rgb{CReferenceRenderer::ToUnorm8(v[0]),
                                        CReferenceRenderer::ToUnorm8(v[1]),
                                        CReferenceRenderer::ToUnorm8(v[2])};
            }
        }
        // A lambda that returns a value cannot use a fatal assertion, so the failure is recorded
        // and an empty colour returned.
        ADD_FAILURE() << "no reading of method " << method;
        return CompareText::Rgb{};
    };
    // Left of the divider the probe is over A, right of it over B; both pairs are listed.
    for (const QPoint at : {QPoint(300, 200), QPoint(500, 260)}) {
        Press(at);
        Release(at);
        ASSERT_TRUE(dialog.IsProbePinned());
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        // Column 300 lies left of the divider at 400 and gives method 6, which is A; column 500
        // gives 5, which is B.
        EXPECT_EQ(at.x() < 400 ? 6 : 5, panel.Current()) << at.x();
        const QStringList lines = panel.Lines();
        // The pair is A's levels and then B's, whichever side the probe is on.
        EXPECT_TRUE(lines.contains(CompareText::ProbePair(levels(6), levels(5))))
            << lines.join(QLatin1Char('\n')).toStdString();
        // filter keeps the lines that contain the text, so a size of 1 means that the method is
        // listed exactly once.
        EXPECT_EQ(1, lines.filter(QStringLiteral("GLSL CatMull rom Spline (A): ")).size());
        EXPECT_EQ(1, lines.filter(QStringLiteral("GLSL BiCubic BSpline (B): ")).size());
        EXPECT_TRUE(lines.filter(QStringLiteral("GPU differs")).isEmpty())
            << "the pixel on screen is the shown method's";
        QTest::keyClick(&dialog, Qt::Key_P);  // release it for the next place
    }
    // Over the difference the pixel on screen is not a method's value, and says so.
    ChooseMode("compareDifference");
    Press(QPoint(300, 300));
    Release(QPoint(300, 300));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const QStringList lines = panel.Lines();
    EXPECT_EQ(1, lines.filter(QStringLiteral("on screen (the difference)")).size())
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("GPU differs")).isEmpty());
}

TEST_F(CompareGuiTest, TheComparisonIsThereAgainInTheNextRun) {
    ChooseMode("compareDifference");
    ChooseMethods(0, 3);
    Choose("compareGain", 4);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    // The second dialog opens while the fixture's is still open, so the choices must have been
    // stored when they were made and not on closing.
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    const CompareSettings& settings = next.Compare()->Settings();
    EXPECT_EQ(CompareMode::Difference, settings.mode);
    EXPECT_EQ(0, settings.methodA);
    EXPECT_EQ(3, settings.methodB);
    EXPECT_EQ(4, settings.gain);
    // Besides the settings, the mode's button and the view layout must have taken up the restored
    // mode.
    EXPECT_TRUE(next.findChild<QRadioButton*>(QStringLiteral("compareDifference"))->isChecked());
    EXPECT_TRUE(next.Layout().IsComparing());
}

}  // namespace
