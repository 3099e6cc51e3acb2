#pragma once

#include <cstdint>
#include <string>

#include "CompareSettings.h"

// The arithmetic of comparing two views, with no GL: their figures, the difference picture the
// GPU pass must reproduce, and where the split view's divider falls. Views are 8-bit pictures as
// the frame is read back: bottom-up BGR rows of RowSize(width) bytes, the padding ignored.
namespace CompareImages {

// The figures over every channel of every pixel of two width x height views.
CompareStats Stats(const std::uint8_t* a, const std::uint8_t* b, int width, int height);

// One channel of the difference picture: |a - b| x gain, clamped to 255.
constexpr std::uint8_t AbsoluteLevel(int a, int b, int gain) {
    const int level = (a > b ? a - b : b - a) * gain;
    return static_cast<std::uint8_t>(level > 255 ? 255 : level);
}
// One channel of the signed map: 128 + (a - b) x gain, clamped to 0..255, so equal is mid-grey,
// a brighter A lighter and a brighter B darker.
constexpr std::uint8_t SignedLevel(int a, int b, int gain) {
    const int level = 128 + (a - b) * gain;
    return static_cast<std::uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
}
// The difference picture of two views into `out`, laid out as they are (padding zeroed).
void Difference(const std::uint8_t* a, const std::uint8_t* b, int width, int height, int gain,
                bool signedMap, std::uint8_t* out);

// The first column of B in a split view `width` pixels wide: A covers [0, x), B [x, width).
int DividerColumn(double divider, int width);

// "max M mean X psnr P differing N": X with 4 decimals, P with 3 or "inf".
std::string FormatStats(const CompareStats& stats);

}  // namespace CompareImages
