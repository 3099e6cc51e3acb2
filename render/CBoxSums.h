#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BoxReduction.h"

// BoxReduction's sums, taken from a picture's rows as they arrive in any order, so that the
// reduced copy can be made while a picture decodes instead of from a read-back of its texture.
// Plain arithmetic, no GL.
class CBoxSums {
public:
    void Start(int width, int height, int factor);
    bool Started() const { return !m_Sums.empty(); }
    int Factor() const { return m_nFactor; }
    // Rows `bottomRow` to bottomRow + rows - 1 (from the bottom) of the whole width, lowest row
    // first, `rowStride` bytes apart, of 4-byte blue-green-red-alpha pixels; `opaque`: the fourth
    // byte is not alpha and counts as 255, as a texture without alpha gives it back.
    void AddRows(int bottomRow, int rows, const std::uint8_t* pixels, std::size_t rowStride,
                 bool opaque);
    // The copy: each cell's mean, rounded to nearest.
    BoxReduction::Copy Finish() const;
    void Clear() { *this = CBoxSums(); }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFactor = 1;
    int m_nCellsX = 0;
    int m_nCellsY = 0;
    std::vector<std::uint64_t> m_Sums;
};
