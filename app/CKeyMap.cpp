/*
 * Builds the table of keys and help text once and answers look-ups from it. The helpers at the top
 * make commands and lists of bindings, MakeTable joins them with the text, and Table keeps the
 * result. CommandFor searches that table for a press, while ReleaseFor answers without it.
 * PanTexels turns a pan command into a distance once the size of the region is known.
 */
#include "CKeyMap.h"

namespace {

using Action = CKeyMap::Action;
using Binding = CKeyMap::Binding;
using Command = CKeyMap::Command;

constexpr Qt::KeyboardModifiers kPlain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kControl = Qt::ControlModifier;

// Fields left alone keep their defaults, so a command made here has step 0, no direction and
// `down` true, which makes Space's table entry a press.
Command Act(Action action) {
    Command command;
    command.action = action;
    return command;
}

Command Stepped(Action action, int step) {
    Command command = Act(action);
    command.step = step;
    return command;
}

Command Panned(int right, int up, bool tenth) {
    Command command = Act(Action::Pan);
    command.right = right;
    command.up = up;
    command.tenth = tenth;
    return command;
}

// A key that works alike with and without Shift ("+" is a shifted key on many layouts).
std::vector<Binding> WithOrWithoutShift(std::initializer_list<int> keys, Command command) {
    std::vector<Binding> bindings;
    for (int key : keys) {
        // CommandFor compares modifiers exactly, so the plain and the shifted key each need a
        // binding of their own.
        bindings.push_back({key, kPlain, command});
        bindings.push_back({key, kShift, command});
    }
    return bindings;
}

std::vector<Binding> MethodKeys() {
    std::vector<Binding> bindings;
    for (int k = 0; k < int(CKeyMap::kMethodButtons.size()); ++k) {
        Command command = Act(Action::Method);
        command.button = CKeyMap::kMethodButtons[static_cast<size_t>(k)];
        // Qt's digit keys have consecutive codes, so index k becomes key k + 1. The array's order
        // decides the button, not its number: key 5 takes index 4, which is 1006, and key 6 takes
        // 1005. Nine entries use up the digits to 9; a tenth would land on the colon's code.
        bindings.push_back({Qt::Key_1 + k, kPlain, command});
    }
    return bindings;
}

std::vector<Binding> ArrowKeys() {
    std::vector<Binding> bindings;
    const struct {
        int key, right, up;
    } arrows[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, 1}, {Qt::Key_Down, 0, -1}};
    for (const auto& arrow : arrows) {
        // Plain arrows move one texel and shifted ones a tenth of the view: Shift+Down becomes
        // right 0, up -1, tenth true.
        bindings.push_back({arrow.key, kPlain, Panned(arrow.right, arrow.up, false)});
        bindings.push_back({arrow.key, kShift, Panned(arrow.right, arrow.up, true)});
    }
    return bindings;
}

// The order of the entries is the order of the help's rows. CommandFor returns the first binding
// that fits, so a key and modifier pair bound twice would only ever give the earlier command.
// Entries with empty bindings are there for their text alone.
std::vector<CKeyMap::Entry> MakeTable() {
    return {
        {"1 to 8, 9",
         "chooses the methods in their order on screen, as a click would; 9 is \"More kernels\"",
         MethodKeys()},
        {"K, Shift+K",
         "shows the next or the previous kernel of the \"More kernels\" list",
         {{Qt::Key_K, kPlain, Stepped(Action::StepKernel, 1)},
          {Qt::Key_K, kShift, Stepped(Action::StepKernel, -1)}}},
        {"T",
         "opens \"All In One Tiles...\", the seven methods All In One shows",
         {{Qt::Key_T, kPlain, Act(Action::Tiles)}}},
        {"+ (or =) and - (keypad too)", "zooms one 2.5 % step in or out about the centre",
         [] {
             // An entry holds a single list, so the bindings for zooming in and out are joined
             // here: three keys, each with and without Shift, give six.
             std::vector<Binding> zoom =
                 WithOrWithoutShift({Qt::Key_Plus, Qt::Key_Equal}, Act(Action::ZoomIn));
             for (const Binding& out : WithOrWithoutShift({Qt::Key_Minus}, Act(Action::ZoomOut))) {
                 zoom.push_back(out);
             }
             return zoom;
         }()},
        {"Page Up, Page Down",
         "zooms in or out by a factor of 2 about the pointer (about the centre when the pointer "
         "is off the views)",
         {{Qt::Key_PageUp, kPlain, Stepped(Action::ZoomTwice, 1)},
          {Qt::Key_PageDown, kPlain, Stepped(Action::ZoomTwice, -1)}}},
        {"0",
         "shows 1:1, one texel per view pixel, about the centre",
         {{Qt::Key_0, kPlain, Act(Action::OneToOne)}}},
        {"Ctrl+G",
         "opens \"Go To\": a zoom factor (16x) and/or a texel's column and row to centre on",
         {{Qt::Key_G, kControl, Act(Action::GoTo)}}},
        {"arrows, Shift+arrows",
         "pans one texel, or a tenth of the view; Right and Up look further that way", ArrowKeys()},
        {"F, Home",
         "fits the whole picture; returns to the start region",
         {{Qt::Key_F, kPlain, Act(Action::Fit)}, {Qt::Key_Home, kPlain, Act(Action::Reset)}}},
        {"Ctrl+O, Ctrl+S, Ctrl+C",
         "loads, saves, copies the main view to the clipboard as a picture",
         {{Qt::Key_O, kControl, Act(Action::Load)},
          {Qt::Key_S, kControl, Act(Action::Save)},
          {Qt::Key_C, kControl, Act(Action::Copy)}}},
        {"P",
         "pins the probe at the pixel under the pointer; P again releases it",
         {{Qt::Key_P, kPlain, Act(Action::Probe)}}},
        {"G",
         "shows or hides the texel grid (where a texel spans 8 pixels or more)",
         {{Qt::Key_G, kPlain, Act(Action::Grid)}}},
        {"M",
         "prefilters the views that shrink the picture, or stops (\"Prefilter\")",
         {{Qt::Key_M, kPlain, Act(Action::Prefilter)}}},
        {"L, C",
         "switches linear light; shows or hides the clipped pixels",
         {{Qt::Key_L, kPlain, Act(Action::LinearLight)},
          {Qt::Key_C, kPlain, Act(Action::ShowClipping)}}},
        {"Space",
         "in the flicker comparison, shows B while held",
         {{Qt::Key_Space, kPlain, Act(Action::HoldB)}}},
        {"R",
         "switches the curve area between the kernel's weights and its frequency response (a "
         "click does too)",
         {{Qt::Key_R, kPlain, Act(Action::CurvePlot)}}},
        {"S",
         "opens the round-trip scores of every method for the picture",
         {{Qt::Key_S, kPlain, Act(Action::Scores)}}},
        {"Q",
         "opens the report card of every method (\"Report Card...\" in the window's menu)",
         {{Qt::Key_Q, kPlain, Act(Action::ReportCard)}}},
        {"F11",
         "shows the window full screen, or as it was",
         {{Qt::Key_F11, kPlain, Act(Action::FullScreen)}}},
        {"Tab",
         "hides the controls around the views, or shows them again",
         {{Qt::Key_Tab, kPlain, Act(Action::Controls)}}},
        {"F1", "shows this list", {{Qt::Key_F1, kPlain, Act(Action::Help)}}},
        // Handled by the window and its fields, not by a command.
        {"Return, Escape in a field", "gives the keys back to the window", {}},
        {"Escape", "releases a pinned probe; with none pinned, closes the window", {}},
        {"drag", "pans: the picture follows the pointer", {}},
        {"wheel, Ctrl+wheel",
         "zooms one 2.5 % step about the centre; with Ctrl about the pointer, whose texel stays "
         "put",
         {}},
        {"Shift+wheel", "zooms by a factor of 2 about the pointer", {}},
        {"click",
         "pins the probe at the pixel clicked; a click on the overview centres the region there",
         {}},
        {"right-click",
         "opens the window's menu (About, Scores..., Report Card..., All In One Tiles...)",
         {}},
        {"drag the split's divider", "moves it, in the split comparison", {}},
    };
}

}  // namespace

std::span<const CKeyMap::Entry> CKeyMap::Table() {
    // Built at the first call and not changed afterwards, so the spans handed out stay valid while
    // the program runs.
    static const std::vector<Entry> table = MakeTable();
    return table;
}

CKeyMap::Command CKeyMap::CommandFor(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad sends the same keys as the main block, flagged; both work alike.
    modifiers &= ~Qt::KeypadModifier;
    for (const Entry& entry : Table()) {
        for (const Binding& binding : entry.bindings) {
            // The match is exact: Ctrl+G finds GoTo and G alone finds Grid, but Ctrl+Shift+G finds
            // nothing. The keypad's plus has lost its flag by now and matches as a plain one.
            if (binding.key == key && binding.modifiers == modifiers) {
                return binding.command;
            }
        }
    }
    return Command{};
}

CKeyMap::Command CKeyMap::ReleaseFor(int key) {
    Command command;
    if (key == Qt::Key_Space) {
        command.action = Action::HoldB;
        // `down` defaults to true, so a release has to clear it or it would read as another press.
        command.down = false;
    }
    return command;
}

CKeyMap::Texels CKeyMap::PanTexels(const Command& command, float width, float height,
                                   int pictureWidth, int pictureHeight) {
    // `width` is a fraction of the picture, so width times pictureWidth is the number of texels
    // the view spans. With 0.5 of 800 texels that is 400, a tenth is 40, and Shift+Left gives
    // right -40 and up 0. Without `tenth` the sizes play no part.
    const double across = command.tenth ? double(width) * pictureWidth / 10.0 : 1.0;
    const double down = command.tenth ? double(height) * pictureHeight / 10.0 : 1.0;
    return Texels{command.right * across, command.up * down};
}
