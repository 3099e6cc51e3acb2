#pragma once

// How the views treat colour. Linear light: the texels are decoded from sRGB before any method
// weighs them and every result is encoded back. Show clipping: view pixels where any channel's
// result left 0 to 1 before clamping are painted, magenta above and cyan below.
struct ColourSettings {
    bool linearLight = false;
    bool showClipping = false;

    bool operator==(const ColourSettings&) const = default;
};
