#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A small copy of a picture, made from its rows as they arrive in any order: each pixel of the
// copy is the mean of a regular sample of the picture's pixels in its cell. It stands in for a
// picture too large for one texture wherever the whole picture is drawn small (the overview).
// Plain arithmetic, no GL.
class PictureReduction {
public:
    // The copy's longer side at most; larger than any overview, small beside any picture.
    static constexpr int kLongestSide = 1024;
    // Samples per cell along each axis at most, so the copy costs a small part of the decode.
    static constexpr int kSamplesPerCellSide = 4;

    void Start(int width, int height);
    // Rows `bottomRow` to bottomRow + rows - 1 (from the bottom) of the whole width, lowest row
    // first, `rowStride` bytes apart: pixels of `bytesPerPixel` (3 or 4) bytes blue, green, red.
    void AddRows(int bottomRow, int rows, const std::uint8_t* pixels, int bytesPerPixel,
                 std::size_t rowStride);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The copy as 4-byte blue-green-red-255 pixels, bottom row first.
    std::vector<std::uint8_t> Bgra() const;

private:
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    // Picture pixels per cell side, and the step between samples within a cell.
    int m_nCell = 1;
    int m_nStep = 1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_Sums;
    std::vector<std::uint32_t> m_Counts;
};
