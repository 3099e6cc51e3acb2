/*
 * Averages a picture over square cells. Start sizes one 64-bit sum for each cell and channel,
 * AddRows adds pixels into them, and Finish divides by the number of pixels a cell covers. Bands
 * may come in any sequence because they are only added up, but each row must be added exactly
 * once: Finish divides by the full cell area, and no count of the rows received is kept.
 */
#include "CBoxSums.h"

#include <algorithm>

void CBoxSums::Start(int width, int height, int factor) {
    Clear();
    if (width <= 0 || height <= 0 || factor <= 0) {
        return;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nFactor = factor;
    // Rounds up so that leftover pixels get a cell: width 10 with factor 4 gives 3.
    m_nCellsX = (width + factor - 1) / factor;
    m_nCellsY = (height + factor - 1) / factor;
    m_Sums.assign(static_cast<std::size_t>(m_nCellsX) * m_nCellsY * 4, 0);
}

void CBoxSums::AddRows(int bottomRow, int rows, const std::uint8_t* pixels, std::size_t rowStride,
                       bool opaque) {
    if (!Started() || pixels == nullptr) {
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const int y = bottomRow + r;
        if (y < 0 || y >= m_nHeight) {
            continue;
        }
        const std::uint8_t* row = pixels + static_cast<std::size_t>(r) * rowStride;
        std::uint64_t* cellRow = &m_Sums[static_cast<std::size_t>(y / m_nFactor) * m_nCellsX * 4];
        for (int x = 0; x < m_nWidth; ++x) {
            std::uint64_t* cell = cellRow + static_cast<std::size_t>(x / m_nFactor) * 4;
            const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
            cell[0] += pixel[0];
            cell[1] += pixel[1];
            cell[2] += pixel[2];
            cell[3] += opaque ? 255 : pixel[3];
        }
    }
}

BoxReduction::Copy CBoxSums::Finish() const {
    BoxReduction::Copy copy;
    if (!Started()) {
        return copy;
    }
    copy.factor = m_nFactor;
    copy.width = m_nCellsX;
    copy.height = m_nCellsY;
    copy.bgra.resize(m_Sums.size());
    for (int j = 0; j < m_nCellsY; ++j) {
        const int rows = std::min(m_nFactor, m_nHeight - j * m_nFactor);
        for (int i = 0; i < m_nCellsX; ++i) {
            // The last cell may be short: for width 10 and factor 4, cell 2 covers min(4, 10 - 8)
            // = 2 columns.
            const int columns = std::min(m_nFactor, m_nWidth - i * m_nFactor);
            const std::uint64_t count = static_cast<std::uint64_t>(rows) * columns;
            const std::size_t at = (static_cast<std::size_t>(j) * m_nCellsX + i) * 4;
            for (int c = 0; c < 4; ++c) {
                // Adding half the count rounds to nearest: sum 7 over 4 pixels gives 9 / 4 = 2.
                copy.bgra[at + c] = static_cast<std::uint8_t>((m_Sums[at + c] + count / 2) / count);
            }
        }
    }
    return copy;
}
