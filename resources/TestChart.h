#pragma once

#include <cstdint>
#include <vector>

// The built-in start picture: a test chart for comparing interpolation methods under
// magnification. Everything is computed from plain arithmetic, so the bytes are the same on every
// run and machine.
//
// Layout, in pixels from the top-left corner (x right, y down), panels as half-open ranges:
//   top row      y   8..256  zone plate | Siemens star | lines and checkerboards | colour ramps
//   middle row   y 264..456  photo-like still life (to y 760) | slanted edges | colour edges
//   bottom row   y 464..760  focus card (x 464..628, y 464..592) above a pixel-text card |
//                            single pixels | line fan
// The focus card holds a small sample of every kind of feature and sits under the region the
// program first magnifies (columns 473..618, rows 472..581 from the top).
class TestChart {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // The first magnified region, in pixels from the top-left corner, inclusive.
    static constexpr int kFocusLeft = 473;
    static constexpr int kFocusRight = 618;
    static constexpr int kFocusTop = 472;
    static constexpr int kFocusBottom = 581;

    // Size of the packed DIB: a 40-byte BITMAPINFOHEADER and the pixel rows.
    static constexpr std::int64_t kDibHeaderSize = 40;
    static constexpr std::int64_t kPixelBytes = std::int64_t{kWidth} * kHeight * 3;
    static constexpr std::int64_t kDibSize = kDibHeaderSize + kPixelBytes;

    // The chart as red, green, blue bytes, top row first, kWidth * kHeight pixels.
    static std::vector<std::uint8_t> DrawRgb();

    // A packed 24-bit DIB of a kWidth x kHeight top-down RGB picture: BITMAPINFOHEADER, then
    // blue-green-red rows, bottom row first.
    static std::vector<std::uint8_t> EncodePackedDib(const std::vector<std::uint8_t>& rgb);

    // The same DIB behind a 14-byte BMP file header, for ordinary image viewers.
    static std::vector<std::uint8_t> EncodeBmpFile(const std::vector<std::uint8_t>& rgb);
};
