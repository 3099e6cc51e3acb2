#pragma once

#include <cstdint>
#include <limits>

#include "MethodChoice.h"

// How two methods are compared in the main view.
enum class CompareMode {
    Off,
    // A left of a vertical divider, B right of it, over the same region.
    Split,
    // A and B in turn.
    Flicker,
    // Per channel |A - B| x gain, or the signed difference with grey at zero.
    Difference
};

struct CompareSettings {
    CompareMode mode = CompareMode::Off;
    // Any two methods, fixed methods or family kernels.
    MethodChoice methodA = 1;
    MethodChoice methodB = 6;
    // Split: the divider's place as a fraction of the main view's width from its left edge.
    double divider = 0.5;
    // Flicker: whether B is the one shown now.
    bool showingB = false;
    // Difference: 1, 4, 16 or 64.
    int gain = 1;
    bool signedDifference = false;

    bool operator==(const CompareSettings&) const = default;
};

// The figures of two 8-bit views of the same size, over every channel of every pixel.
struct CompareStats {
    // The largest per-channel difference, 0 to 255.
    int maxDifference = 0;
    // The mean per-channel absolute difference.
    double meanAbsolute = 0.0;
    // 10 log10(255^2 / MSE); infinite when the views are equal.
    double psnr = std::numeric_limits<double>::infinity();
    // Pixels where any channel differs.
    std::int64_t differingPixels = 0;

    bool operator==(const CompareStats&) const = default;
};
