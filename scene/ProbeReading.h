#pragma once

#include <array>

#include "CReferenceRenderer.h"

// What the probe found at one pixel of a main view drawn with one method: the CPU's explanation
// of the pixel and the 8-bit value the frame holds there.
struct ProbeReading {
    // The method, 0 to 6.
    int method = 0;
    // The view pixel, from the main view's top-left corner.
    int pixelX = 0;
    int pixelY = 0;
    // The pixel's sample lies past the picture, where the view shows grey.
    bool outside = false;
    CReferenceRenderer::Explanation explanation;
    // Red, green, blue as the frame holds them.
    std::array<int, 3> rendered{};
};
