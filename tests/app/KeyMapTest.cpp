/*
 * Checks the key map on its own, without a window: which command a key press yields, what a key
 * release yields, and how far a pan command moves. Small builders start from a default Command and
 * set just the fields that matter, and the tests compare these with what CKeyMap returns. One test
 * lists keys by hand and so pins their meaning; another walks CKeyMap::Table() and holds it
 * against CommandFor, so a lookup that disagrees with the table shows up as well. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "CKeyMap.h"

namespace {

using Action = CKeyMap::Action;
using Command = CKeyMap::Command;

// Leaves the other fields at Command's defaults; the builders below start from it and then set
// their own. A plain Command{} is what the tests expect for a key that has no command.
Command Act(Action action) {
    Command command;
    command.action = action;
    return command;
}

// The button is a control id, not the digit on the key: key 5 expects Method(1006) and key 6
// expects Method(1005).
Command Method(unsigned button) {
    Command command = Act(Action::Method);
    command.button = button;
    return command;
}

// The sign of step gives the direction through the family: 1 for K, -1 for Shift+K.
Command Step(int step) {
    Command command = Act(Action::StepKernel);
    command.step = step;
    return command;
}

// Uses the same step field as Step, but the action makes it a zoom: 1 for Page Up, -1 for Page
// Down.
Command Step2(int step) {
    Command command = Act(Action::ZoomTwice);
    command.step = step;
    return command;
}

// The first two arguments are signed directions and tenth chooses the unit, so Pan(-1, 0, true) is
// a tenth of the view to the left. The distance in texels is not part of the command; PanTexels
// works it out from the region and the picture.
Command Pan(int right, int up, bool tenth) {
    Command command = Act(Action::Pan);
    command.right = right;
    command.up = up;
    command.tenth = tenth;
    return command;
}

// Rows that expect Command{} matter as much as the others: they pin that an unlisted modifier
// makes the lookup miss instead of falling back to the plain key, so Ctrl+9 must not choose button
// 1015. Qt reports the keypad as a modifier too, which is why keypad keys have rows of their own.
TEST(KeyMapTest, EveryKeyHasItsCommandAndOtherModifiersLeaveIt) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // A new binding needs a row here to have its meaning checked, plus rows for modifiers that
    // must not trigger it. The table test below would accept a wrong command as long as table and
    // lookup agree on it.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        Command expected;
    } cases[] = {
        // 1 to 8 follow the group from top to bottom, where bell (1006) stands above B-spline.
        {Qt::Key_1, none, Method(1001)},
        {Qt::Key_2, none, Method(1002)},
        {Qt::Key_3, none, Method(1003)},
        {Qt::Key_4, none, Method(1004)},
        {Qt::Key_5, none, Method(1006)},
        {Qt::Key_6, none, Method(1005)},
        {Qt::Key_7, none, Method(1007)},
        {Qt::Key_8, none, Method(1008)},
        {Qt::Key_5, keypad, Method(1006)},
        // 9 is "More kernels", beside the group; 0 shows 1:1.
        {Qt::Key_9, none, Method(1015)},
        {Qt::Key_9, ctrl, Command{}},
        {Qt::Key_0, none, Act(Action::OneToOne)},
        {Qt::Key_0, keypad, Act(Action::OneToOne)},
        {Qt::Key_0, ctrl, Command{}},
        // Page Up and Page Down zoom by 2; Ctrl+G goes to a zoom or a texel.
        {Qt::Key_PageUp, none, Step2(1)},
        {Qt::Key_PageDown, none, Step2(-1)},
        {Qt::Key_PageUp, ctrl, Command{}},
        {Qt::Key_PageDown, shift, Command{}},
        {Qt::Key_G, ctrl, Act(Action::GoTo)},
        {Qt::Key_1, ctrl, Command{}},
        {Qt::Key_1, alt, Command{}},
        // Zoom in: "+" typed with or without Shift, "=" on the same key, the keypad's "+".
        {Qt::Key_Plus, none, Act(Action::ZoomIn)},
        {Qt::Key_Plus, shift, Act(Action::ZoomIn)},
        {Qt::Key_Plus, keypad, Act(Action::ZoomIn)},
        {Qt::Key_Equal, none, Act(Action::ZoomIn)},
        {Qt::Key_Minus, none, Act(Action::ZoomOut)},
        {Qt::Key_Minus, keypad, Act(Action::ZoomOut)},
        {Qt::Key_Plus, ctrl, Command{}},
        {Qt::Key_Minus, ctrl, Command{}},
        // Arrows: one texel, with Shift a tenth of the view; Right and Up are positive.
        {Qt::Key_Right, none, Pan(1, 0, false)},
        {Qt::Key_Left, none, Pan(-1, 0, false)},
        {Qt::Key_Up, none, Pan(0, 1, false)},
        {Qt::Key_Down, none, Pan(0, -1, false)},
        {Qt::Key_Right, shift, Pan(1, 0, true)},
        {Qt::Key_Left, shift, Pan(-1, 0, true)},
        {Qt::Key_Up, shift, Pan(0, 1, true)},
        {Qt::Key_Down, shift, Pan(0, -1, true)},
        {Qt::Key_Left, keypad, Pan(-1, 0, false)},
        {Qt::Key_Left, ctrl, Command{}},
        {Qt::Key_Up, alt, Command{}},
        {Qt::Key_F, none, Act(Action::Fit)},
        {Qt::Key_F, ctrl, Command{}},
        {Qt::Key_Home, none, Act(Action::Reset)},
        {Qt::Key_Home, ctrl, Command{}},
        {Qt::Key_P, none, Act(Action::Probe)},
        {Qt::Key_P, ctrl, Command{}},
        {Qt::Key_G, none, Act(Action::Grid)},
        {Qt::Key_G, shift, Command{}},
        {Qt::Key_R, none, Act(Action::CurvePlot)},
        {Qt::Key_R, ctrl, Command{}},
        {Qt::Key_M, none, Act(Action::Prefilter)},
        {Qt::Key_M, shift, Command{}},
        {Qt::Key_M, ctrl, Command{}},
        // K steps through the family's kernels, Shift+K back; T opens the tile set.
        {Qt::Key_K, none, Step(1)},
        {Qt::Key_K, shift, Step(-1)},
        {Qt::Key_K, ctrl, Command{}},
        {Qt::Key_K, alt, Command{}},
        {Qt::Key_T, none, Act(Action::Tiles)},
        {Qt::Key_T, shift, Command{}},
        {Qt::Key_T, ctrl, Command{}},
        {Qt::Key_O, ctrl, Act(Action::Load)},
        {Qt::Key_S, ctrl, Act(Action::Save)},
        {Qt::Key_C, ctrl, Act(Action::Copy)},
        {Qt::Key_O, none, Command{}},
        {Qt::Key_S, none, Act(Action::Scores)},
        {Qt::Key_S, shift, Command{}},
        {Qt::Key_S, alt, Command{}},
        // C alone shows the clipped pixels, L switches linear light.
        {Qt::Key_C, none, Act(Action::ShowClipping)},
        {Qt::Key_C, shift, Command{}},
        {Qt::Key_C, ctrl | shift, Command{}},
        {Qt::Key_L, none, Act(Action::LinearLight)},
        {Qt::Key_L, ctrl, Command{}},
        {Qt::Key_L, shift, Command{}},
        // Space holds the flicker view on B, whatever has the focus; no button takes it.
        {Qt::Key_Space, none, Act(Action::HoldB)},
        {Qt::Key_Space, ctrl, Command{}},
        // Escape is left to the window, which closes; F1 shows the keys.
        {Qt::Key_Escape, none, Command{}},
        {Qt::Key_F1, none, Act(Action::Help)},
        {Qt::Key_F1, ctrl, Command{}},
    };
    // EXPECT lets the loop go on after a mismatch, so one run names every failing row.
    for (const auto& c : cases) {
        const Command actual = CKeyMap::CommandFor(c.key, c.modifiers);
        EXPECT_EQ(c.expected, actual)
            << "key 0x" << std::hex << c.key << " modifiers 0x" << c.modifiers.toInt()
            << ": action " << static_cast<int>(actual.action) << " button " << actual.button;
    }
}

TEST(KeyMapTest, EveryBindingOfTheTableIsItsKeysOneCommandAndEveryEntryIsWorded) {
    // Key and modifiers together identify a binding. G and Ctrl+G may both be bound, but the same
    // pair twice may not: a lookup returns one command, so two bindings could not both be reached.
    std::set<std::pair<int, int>> seen;
    for (const CKeyMap::Entry& entry : CKeyMap::Table()) {
        // Both texts must be non-null, since strlen reads them; an empty one fails here. The F1
        // window shows them as its two columns.
        EXPECT_GT(std::strlen(entry.keys), 0u);
        EXPECT_GT(std::strlen(entry.does), 0u) << entry.keys;
        for (const CKeyMap::Binding& binding : entry.bindings) {
            EXPECT_NE(Action::None, binding.command.action) << entry.keys;
            // The second member of insert's result is false when the pair was already in the set.
            EXPECT_TRUE(seen.insert({binding.key, binding.modifiers.toInt()}).second)
                << entry.keys << ": key 0x" << std::hex << binding.key << " bound twice";
            EXPECT_EQ(binding.command, CKeyMap::CommandFor(binding.key, binding.modifiers))
                << entry.keys;
        }
    }
    // Every command the window knows is reachable from some key.
    for (Action action :
         {Action::Method,    Action::ZoomIn,      Action::ZoomOut,      Action::Pan,
          Action::Fit,       Action::Reset,       Action::Load,         Action::Save,
          Action::Copy,      Action::Probe,       Action::Grid,         Action::Scores,
          Action::CurvePlot, Action::HoldB,       Action::StepKernel,   Action::Tiles,
          Action::Prefilter, Action::LinearLight, Action::ShowClipping, Action::ZoomTwice,
          Action::OneToOne,  Action::GoTo,        Action::Help}) {
        // The list of actions above is kept by hand, so a new action is checked for a key only
        // once it is added there. None is left out because the first loop forbids any binding to
        // carry it.
        bool bound = false;
        for (const CKeyMap::Entry& entry : CKeyMap::Table()) {
            for (const CKeyMap::Binding& binding : entry.bindings) {
                bound = bound || binding.command.action == action;
            }
        }
        EXPECT_TRUE(bound) << "action " << static_cast<int>(action);
    }
}

// The release is the HoldB command with down cleared, so the receiver tells the end of the hold by
// that flag and not by another action. The other keys stand for those that act on the press alone.
TEST(KeyMapTest, OnlySpacesReleaseIsACommandAndItEndsTheHold) {
    Command released = Act(Action::HoldB);
    released.down = false;
    EXPECT_EQ(released, CKeyMap::ReleaseFor(Qt::Key_Space));
    for (int key : {Qt::Key_G, Qt::Key_Left, Qt::Key_Plus, Qt::Key_1, Qt::Key_Escape}) {
        EXPECT_EQ(Command{}, CKeyMap::ReleaseFor(key)) << "key 0x" << std::hex << key;
    }
}

// A plain step ignores region and picture size, while a tenth scales with both: 250 / 10 = 25
// texels across and 100 / 10 = 10 up. The two axes differ on purpose in these numbers, so mixing
// up width and height fails.
TEST(KeyMapTest, PanStepsAreOneTexelOrATenthOfTheViewAlongEachAxis) {
    // A region of 0.25 x 0.125 of a 1000 x 800 picture: 250 texels across, 100 down.
    const struct {
        Command command;
        double right;
        double up;
    } cases[] = {
        {Pan(1, 0, false), 1.0, 0.0}, {Pan(-1, 0, false), -1.0, 0.0},
        {Pan(0, 1, false), 0.0, 1.0}, {Pan(0, -1, false), 0.0, -1.0},
        {Pan(1, 0, true), 25.0, 0.0}, {Pan(-1, 0, true), -25.0, 0.0},
        {Pan(0, 1, true), 0.0, 10.0}, {Pan(0, -1, true), 0.0, -10.0},
    };
    for (const auto& c : cases) {
        // 0.25f and 0.125f are exact in binary, which lets the results be compared as doubles. A
        // fraction such as 0.3f would carry its float rounding into the product and miss the
        // expected value.
        const CKeyMap::Texels texels = CKeyMap::PanTexels(c.command, 0.25f, 0.125f, 1000, 800);
        EXPECT_DOUBLE_EQ(c.right, texels.right) << c.command.right << "," << c.command.up;
        EXPECT_DOUBLE_EQ(c.up, texels.up) << c.command.right << "," << c.command.up;
    }
}

}  // namespace
