#pragma once

#include <Qt>
#include <array>
#include <span>
#include <vector>

// What a key does anywhere in the main window, whatever control has the focus. One table holds
// every key and mouse action with its text: the commands are looked up in it and the help window
// lists it. Widget-free, so the whole table is tested without a window.
class CKeyMap {
public:
    enum class Action {
        None,
        Method,
        ZoomIn,
        ZoomOut,
        Pan,
        Fit,
        Reset,
        Load,
        Save,
        Copy,
        Probe,
        Grid,
        Scores,
        // Q: the report card of every method.
        ReportCard,
        // R: the curve area between the kernel's weights and its frequency response.
        CurvePlot,
        // Space: held, the flicker view shows B.
        HoldB,
        // K and Shift+K: the next or previous kernel of the "More kernels" list.
        StepKernel,
        // T: the dialog that chooses All In One's seven tiles.
        Tiles,
        // M: the "Prefilter" switch of minified views.
        Prefilter,
        // L: linear light on or off.
        LinearLight,
        // C: clipped pixels shown or not.
        ShowClipping,
        // F11: full screen or back.
        FullScreen,
        // Tab: the controls around the views hidden or shown.
        Controls,
        // Page Up and Page Down: zoom by a factor of 2, in or out (step 1 or -1).
        ZoomTwice,
        // 0: one texel per view pixel, about the centre.
        OneToOne,
        // Ctrl+G: the "Go To" dialog.
        GoTo,
        // F1: the help window with every key.
        Help
    };

    struct Command {
        Action action = Action::None;
        // Method: the button, in the method group's on-screen order.
        unsigned button = 0;
        // Pan: the direction, -1, 0 or 1 each way (right and up positive), and whether the step is
        // a tenth of the view rather than one texel.
        int right = 0;
        int up = 0;
        bool tenth = false;
        // HoldB: whether the key went down (true) or up.
        bool down = true;
        // StepKernel: 1 for the next kernel, -1 for the previous one; ZoomTwice: 1 in, -1 out.
        int step = 0;

        bool operator==(const Command&) const = default;
    };

    // The method buttons from top to bottom as they stand in the group, then "More kernels"
    // beside it; keys 1 to 9 choose them.
    static constexpr std::array<unsigned, 9> kMethodButtons = {1001, 1002, 1003, 1004, 1006,
                                                               1005, 1007, 1008, 1015};

    // One key with the modifiers it takes (Qt::NoModifier alone: none).
    struct Binding {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        Command command;
    };
    // A line of the help: the keys or mouse actions as the user reads them, what they do, and the
    // bindings behind them (none for the mouse and for keys the window itself handles).
    struct Entry {
        const char* keys;
        const char* does;
        std::vector<Binding> bindings;
    };
    static std::span<const Entry> Table();

    // The command of a key press; Action::None leaves the key to the control with the focus.
    static Command CommandFor(int key, Qt::KeyboardModifiers modifiers);
    // The command of a key release: only Space's ends its hold, whatever modifiers are down by
    // then; every other release is Action::None.
    static Command ReleaseFor(int key);

    // The texels a pan command moves the region by, for a region of width x height fractions of
    // a W x H picture: one texel, or a tenth of the view's texels along that axis.
    struct Texels {
        double right = 0;
        double up = 0;
    };
    static Texels PanTexels(const Command& command, float width, float height, int pictureWidth,
                            int pictureHeight);
};
