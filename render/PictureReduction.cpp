/*
 * Shrinks a picture by averaging sampled pixels into square cells. Start lays out the cells and
 * clears the sums and counts, AddRows adds to them, and Bgra divides them without changing them,
 * so it can also be called part way through. Rows offered before Start are dropped, as the picture
 * height is still 0.
 */
#include "PictureReduction.h"

#include <algorithm>

void PictureReduction::Start(int width, int height) {
    m_nPictureWidth = std::max(width, 0);
    m_nPictureHeight = std::max(height, 0);
    const int longest = std::max(m_nPictureWidth, m_nPictureHeight);
    // Rounded up, so that the longer side never exceeds kLongestSide cells: 8192 pixels give cells
    // of 8, a step of 2 and 1024 cells.
    m_nCell = std::max(1, (longest + kLongestSide - 1) / kLongestSide);
    m_nStep = std::max(1, m_nCell / kSamplesPerCellSide);
    m_nWidth = (m_nPictureWidth + m_nCell - 1) / m_nCell;
    m_nHeight = (m_nPictureHeight + m_nCell - 1) / m_nCell;
    const std::size_t cells = static_cast<std::size_t>(m_nWidth) * m_nHeight;
    m_Sums.assign(3 * cells, 0);
    m_Counts.assign(cells, 0);
}

void PictureReduction::AddRows(int bottomRow, int rows, const std::uint8_t* pixels,
                               int bytesPerPixel, std::size_t rowStride) {
    for (int y = 0; y < rows; ++y) {
        const int row = bottomRow + y;
        // Sampled rows are chosen by their place in the picture, not in the band, so how the rows
        // are split into calls does not change the result.
        if (row < 0 || row >= m_nPictureHeight || (row % m_nCell) % m_nStep != 0) {
            continue;
        }
        const std::uint8_t* source = pixels + rowStride * static_cast<std::size_t>(y);
        const std::size_t cellRow = static_cast<std::size_t>(row / m_nCell) * m_nWidth;
        for (int cell = 0; cell < m_nWidth; ++cell) {
            const int first = cell * m_nCell;
            const int last = std::min(first + m_nCell, m_nPictureWidth);
            std::uint32_t* sum = &m_Sums[3 * (cellRow + cell)];
            for (int x = first; x < last; x += m_nStep) {
                const std::uint8_t* p = source + static_cast<std::size_t>(x) * bytesPerPixel;
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                ++m_Counts[cellRow + cell];
            }
        }
    }
}

std::vector<std::uint8_t> PictureReduction::Bgra() const {
    std::vector<std::uint8_t> out(m_Counts.size() * 4, 0xFF);
    for (std::size_t i = 0; i < m_Counts.size(); ++i) {
        const std::uint32_t count = m_Counts[i];
        for (int c = 0; c < 3; ++c) {
            // Half the count is added to round to nearest: a sum of 7 over 4 samples gives 2. A
            // cell without samples comes out black.
            out[4 * i + c] =
                count == 0 ? 0 : static_cast<std::uint8_t>((m_Sums[3 * i + c] + count / 2) / count);
        }
    }
    return out;
}
