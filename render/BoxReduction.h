#pragma once

#include <cstdint>
#include <vector>

// A picture shrunk by a whole factor with every pixel counted: each pixel of the copy is the mean
// of a cell of factor x factor picture pixels (fewer at the right and top edges). What the
// overview draws a large picture from, so that it neither aliases nor needs the driver's mipmaps.
// Plain arithmetic, no GL.
namespace BoxReduction {

struct Copy {
    int width = 0;
    int height = 0;
    int factor = 1;
    // 4-byte blue-green-red-alpha pixels, bottom row first, as the picture's were.
    std::vector<std::uint8_t> bgra;
};

// The smallest whole factor that brings a width x height picture within maxWidth x maxHeight.
int FactorFor(int width, int height, int maxWidth, int maxHeight);

// `bgra`: width x height pixels of 4 bytes, rows packed, bottom row first.
Copy Reduce(const std::uint8_t* bgra, int width, int height, int factor);

}  // namespace BoxReduction
