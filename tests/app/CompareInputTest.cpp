/*
 * Checks two small input state machines without opening a window: the divider between the halves
 * of a split view, and the timed alternation of sides A and B. The divider tests feed pointer
 * positions and the button state to Mouse and read what it took; the fixture carries the divider's
 * place from call to call. The flicker tests drive SetActive, Tick and Hold and look at the side
 * shown after each step. The steps of a test depend on their order, since a drag or a hold lives
 * on in the object between calls.
 */
#include <gtest/gtest.h>

#include "CFlicker.h"
#include "CSplitDivider.h"

namespace {

// A 800 x 600 main view split in the middle: the divider is the border before column 400.
class SplitDividerTest : public ::testing::Test {
protected:
    // Keeps the new place only when the result says the divider moved, so the next call starts
    // from where the drag left it. The split view counts as on here; a test that needs it off
    // calls Mouse itself.
    CSplitDivider::Result Move(int x, int y, bool down) {
        const CSplitDivider::Result result = divider.Mouse(QPoint(x, y), down, true, place);
        if (result.moved) {
            place = result.divider;
        }
        return result;
    }
    CSplitDivider divider;
    double place = 0.5;
};

TEST_F(SplitDividerTest, APressWithinFourPixelsTakesTheDividerAndOnlyThere) {
    // Fixes the line the cases are built around: the range reaches four columns to each side of
    // the border, 396 to 399 and 400 to 403, so 395 and 404 are the first ones outside.
    ASSERT_EQ(400, CSplitDivider::Column(0.5, 800));
    const struct {
        int x, y;
        bool taken;
    } cases[] = {
        {396, 300, true},  {399, 300, true},  {400, 300, true},  {403, 300, true},
        {395, 300, false}, {404, 300, false}, {400, 0, true},    {400, 599, true},
        {400, 600, false}, {400, -1, false},  {100, 300, false}, {900, 300, false},
    };
    for (const auto& c : cases) {
        // A new divider for each case, since a press that was taken leaves it dragging and would
        // spoil the next case.
        CSplitDivider fresh;
        const CSplitDivider::Result press = fresh.Mouse(QPoint(c.x, c.y), true, true, 0.5);
        EXPECT_EQ(c.taken, press.taken) << c.x << ", " << c.y;
        EXPECT_EQ(c.taken, press.onDivider) << c.x << ", " << c.y;
        EXPECT_FALSE(press.moved) << "a press alone does not move the divider";
        EXPECT_EQ(c.taken, fresh.IsDragging());
    }
}

TEST_F(SplitDividerTest, ADragKeepsTheGrabbedDistanceAndStopsAtTheEdges) {
    ASSERT_TRUE(Move(402, 300, true).taken);  // two pixels right of the line
    CSplitDivider::Result drag = Move(502, 250, true);
    EXPECT_TRUE(drag.taken);
    EXPECT_TRUE(drag.moved);
    EXPECT_EQ(500, CSplitDivider::Column(place, 800)) << "the divider follows, without a jump";
    // The pointer runs far past both edges in turn; the place must stop at 0 and 1.
    drag = Move(-50, 250, true);
    EXPECT_DOUBLE_EQ(0.0, place);
    drag = Move(2000, 250, true);
    EXPECT_DOUBLE_EQ(1.0, place);
    // 252 less the two columns kept from the press gives 250, so the grabbed distance must survive
    // the stops at both edges.
    drag = Move(252, 700, true);  // rows past the view still drag
    EXPECT_EQ(250, CSplitDivider::Column(place, 800));
    const CSplitDivider::Result release = Move(252, 700, false);
    EXPECT_TRUE(release.taken) << "the release ends the divider's drag, it is no probe click";
    EXPECT_FALSE(release.moved);
    EXPECT_FALSE(divider.IsDragging());
    // The next move without a button is a plain hover again.
    EXPECT_FALSE(Move(600, 300, false).taken);
}

TEST_F(SplitDividerTest, APressElsewhereIsLeftAloneEvenWhenItsDragCrossesTheDivider) {
    EXPECT_FALSE(Move(100, 300, true).taken);
    // The button stays down from the press at 100. Columns 398, 400 and 401 lie within reach of
    // the divider, so only the memory of where the press began keeps it from being taken.
    for (int x : {300, 398, 400, 401, 500}) {
        const CSplitDivider::Result result = Move(x, 300, true);
        EXPECT_FALSE(result.taken) << x;
        EXPECT_FALSE(result.onDivider) << "no resize cursor while panning, at " << x;
    }
    EXPECT_FALSE(Move(500, 300, false).taken);
    EXPECT_DOUBLE_EQ(0.5, place);
}

TEST_F(SplitDividerTest, HoveringOverTheDividerAsksForTheResizeCursor) {
    EXPECT_TRUE(Move(398, 10, false).onDivider);
    EXPECT_FALSE(Move(390, 10, false).onDivider);
    EXPECT_FALSE(Move(398, 10, false).taken) << "a hover takes nothing";
}

TEST_F(SplitDividerTest, WithoutTheSplitViewNothingIsTaken) {
    const CSplitDivider::Result press = divider.Mouse(QPoint(400, 300), true, false, 0.5);
    EXPECT_FALSE(press.taken);
    EXPECT_FALSE(press.onDivider);
    // A drag begun while split ends when the split view goes.
    ASSERT_TRUE(divider.Mouse(QPoint(400, 300), false, true, 0.5).onDivider);
    // The hover before this has the button up, which makes this a new press whatever the first one
    // left behind.
    ASSERT_TRUE(divider.Mouse(QPoint(400, 300), true, true, 0.5).taken);
    // The button is still down; only the split flag has changed, and that alone must end the drag.
    EXPECT_FALSE(divider.Mouse(QPoint(450, 300), true, false, 0.5).taken);
    EXPECT_FALSE(divider.IsDragging());
}

TEST(FlickerTest, TheTimerAlternatesOnlyWhileFlickering) {
    CFlicker flicker;
    EXPECT_FALSE(flicker.Tick()) << "not flickering yet";
    EXPECT_FALSE(flicker.Alternates());
    flicker.SetActive(true);
    EXPECT_TRUE(flicker.Alternates());
    EXPECT_FALSE(flicker.ShowingB()) << "A comes first";
    // A shows first, so the first tick turns to B and four ticks give B, A, B, A.
    const bool expected[] = {true, false, true, false};
    for (bool b : expected) {
        EXPECT_TRUE(flicker.Tick());
        EXPECT_EQ(b, flicker.ShowingB());
    }
    // A fifth tick puts B up again, so that leaving the mode has something to reset.
    ASSERT_TRUE(flicker.Tick());
    ASSERT_TRUE(flicker.ShowingB());
    flicker.SetActive(false);
    EXPECT_FALSE(flicker.ShowingB()) << "leaving the mode goes back to A";
    EXPECT_FALSE(flicker.Tick());
}

TEST(FlickerTest, HoldingSpaceShowsBAndStopsTheTurnsReleasingShowsAAndResumes) {
    CFlicker flicker;
    EXPECT_FALSE(flicker.Hold(true)) << "outside the flicker mode Space does nothing";
    EXPECT_FALSE(flicker.IsHeld());
    flicker.SetActive(true);
    EXPECT_TRUE(flicker.Hold(true));
    EXPECT_TRUE(flicker.ShowingB());
    EXPECT_FALSE(flicker.Alternates());
    EXPECT_FALSE(flicker.Tick()) << "a period ending during the hold changes nothing";
    EXPECT_TRUE(flicker.ShowingB());
    EXPECT_FALSE(flicker.Hold(true)) << "a second press is no new hold";
    EXPECT_TRUE(flicker.Hold(false));
    EXPECT_FALSE(flicker.ShowingB());
    EXPECT_TRUE(flicker.Alternates());
    // This tick also brings B up for the next case, a hold that begins while B is showing.
    EXPECT_TRUE(flicker.Tick());
    EXPECT_TRUE(flicker.ShowingB());

    // Held while B was up already: B stays, the turns stop all the same.
    EXPECT_FALSE(flicker.Hold(true));
    // Hold returns whether the side shown changed, not whether a hold began: the press above gives
    // false because B was up already, yet the hold is on.
    EXPECT_TRUE(flicker.IsHeld());
    EXPECT_FALSE(flicker.Alternates());
    EXPECT_TRUE(flicker.Hold(false));
    EXPECT_FALSE(flicker.ShowingB());
    // Leaving the mode during a hold forgets it.
    EXPECT_TRUE(flicker.Hold(true));
    flicker.SetActive(false);
    EXPECT_FALSE(flicker.IsHeld());
    // With the hold forgotten, the late release of the key finds nothing to end and changes
    // nothing.
    EXPECT_FALSE(flicker.Hold(false));
}

}  // namespace
