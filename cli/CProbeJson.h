#pragma once

#include <QString>
#include <vector>

#include "ProbeReading.h"

// The probe's findings as the JSON array texelscope-render --probe prints: one object a method,
// values on the picture's 0 to 255 scale (0 to 65535, with "scale": 65535, for a picture of 16
// bits a channel), the result unrounded and unclamped. For a picture with alpha, "alpha" is the
// view's own alpha at the pixel on the same scale, which "rendered", over the background, hides.
// A reading of more than kMaxListedTaps taps (a widened kernel's) lists only a summary of them
// unless every tap is asked for.
class CProbeJson {
public:
    static constexpr int kMaxListedTaps = 64;

    static QString Format(const std::vector<ProbeReading>& readings, bool allTaps = false);
    static QString FormatOne(const ProbeReading& reading, bool allTaps = false);
};
