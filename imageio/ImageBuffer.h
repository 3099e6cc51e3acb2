#pragma once

#include <cstdint>
#include <memory>

#include "PixelLayout.h"

// Bytes of one 24-bit blue-green-red row padded to a multiple of 4, the layout OpenGL reads and
// writes with its default row alignment. 64-bit so that huge widths cannot overflow.
constexpr std::int64_t RowSize(std::int64_t width) {
    return (width * 3 + 3) / 4 * 4;
}

// The same for a row of any layout.
constexpr std::int64_t RowSize(std::int64_t width, PixelLayout layout) {
    return (width * PixelLayouts::BytesPerPixel(layout) + 3) / 4 * 4;
}

// A picture in memory: height rows of RowSize(width, layout) bytes, bottom row first, pixels as
// blue, green, red (and alpha where the layout has it).
struct ImageBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
    PixelLayout layout = PixelLayout::Bgr8;

    std::int64_t RowBytes() const { return RowSize(width, layout); }
    std::int64_t ByteCount() const { return RowBytes() * height; }
};
