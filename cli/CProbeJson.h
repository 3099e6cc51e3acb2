#pragma once

#include <QString>
#include <vector>

#include "ProbeReading.h"

// The probe's findings as the JSON array texelscope-render --probe prints: one object a method,
// values on the picture's 0 to 255 scale (0 to 65535, with "scale": 65535, for a picture of 16
// bits a channel), the result unrounded and unclamped.
class CProbeJson {
public:
    static QString Format(const std::vector<ProbeReading>& readings);
    static QString FormatOne(const ProbeReading& reading);
};
