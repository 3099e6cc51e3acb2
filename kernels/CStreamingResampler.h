#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ResampleRows.h"

struct SeparableAxisTable;

// The CPU's separable passes (CSeparableResampler) for a picture that arrives band by band, in
// any order of bands: each picture row is filtered into the view's columns as it arrives, and
// each view row is weighed as soon as every row it reaches is there; a filtered row goes once no
// view row still needs it. So memory follows the rows in reach and the view, never the picture,
// and the view is CSeparableResampler::Run's to the bit for an 8-bit opaque picture (alpha 255).
// One thread; no GL.
class CStreamingResampler {
public:
    // A width x height picture filtered through the GPU passes' tables. False when the picture or
    // the tables are empty.
    bool Start(int width, int height, const SeparableAxisTable& columns,
               const SeparableAxisTable& rows);
    // Rows `bottomRow` to bottomRow + rows - 1 (from the bottom), lowest first, `rowStride` bytes
    // apart, of 4-byte blue-green-red-x pixels, x ignored. False for rows outside the picture.
    bool AddBgrxRows(int bottomRow, int rows, const std::uint8_t* pixels, std::size_t rowStride);
    // Whether every view row is weighed.
    bool Complete() const { return m_nPending == 0 && m_nViewRows > 0; }
    // The view as Run gives it: columns x rows RGBA floats, the bottom row first.
    const std::vector<float>& View() const { return m_View; }
    std::vector<float> TakeView() { return std::move(m_View); }
    // Filtered rows held now, and at most since Start.
    int HeldRows() const { return m_nHeld; }
    int MostHeldRows() const { return m_nMostHeld; }
    // Whether the AVX2 code may run where the processor has it (the default), as in Run.
    void UseVectorUnits(bool use) { m_bVectorUnits = use; }

private:
    // The picture rows view row r weighs, clamped into the picture: [lowest, highest].
    void Reach(int r, int& lowest, int& highest) const;
    void WeighRow(int r);

    kernels::resample::Axis m_Columns;
    kernels::resample::Axis m_Rows;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPad = 0;
    int m_nLineTexels = 0;
    int m_nViewRows = 0;
    int m_nPending = 0;
    int m_nHeld = 0;
    int m_nMostHeld = 0;
    bool m_bVectorUnits = true;
    bool m_bAvx2 = false;
    std::vector<float> m_Line;
    std::vector<std::uint8_t> m_Rgba;
    // Per picture row: its filtered sums while a view row still needs it, and how many do.
    std::vector<std::unique_ptr<float[]>> m_Filtered;
    std::vector<int> m_Needed;
    std::vector<bool> m_Arrived;
    std::vector<bool> m_Weighed;
    std::vector<float> m_View;
};
