/*
 * Resamples a picture whose rows arrive in bands, keeping only the filtered rows that unfinished
 * view rows still need. Start must succeed first: it repacks the tables and counts, for each
 * picture row, the view rows that reach it. AddBgrxRows filters the arriving rows and hands each
 * view row whose reach has become complete to WeighRow, which sums it and lowers those counts,
 * freeing a filtered row at zero. Reach gives the interval of picture rows that all three steps
 * must agree on.
 */
#include "CStreamingResampler.h"

#include <algorithm>

#include "SeparableAxisTable.h"

using namespace kernels::resample;

bool CStreamingResampler::Start(int width, int height, const SeparableAxisTable& columns,
                                const SeparableAxisTable& rows) {
    // Assigning a fresh object drops all state of an earlier picture, including on failure; only
    // the caller's choice of vector units is carried over.
    const bool vectorUnits = m_bVectorUnits;
    *this = CStreamingResampler{};
    m_bVectorUnits = vectorUnits;
    if (width <= 0 || height <= 0 || columns.pixels <= 0 || rows.pixels <= 0 ||
        columns.groups <= 0 || rows.groups <= 0) {
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_Columns = Repack(columns);
    m_Rows = Repack(rows);
    // Texels to the left and right of the picture that the column taps can reach; ConvertRow8 and
    // FilterRow must be given the same left padding.
    m_nPad = std::max(0, -m_Columns.lowest);
    m_nLineTexels = m_nPad + width + std::max(0, m_Columns.highest - (width - 1));
    m_nViewRows = rows.pixels;
    m_nPending = m_nViewRows;
    m_Line.resize(static_cast<std::size_t>(m_nLineTexels) * 4);
    m_Rgba.resize(static_cast<std::size_t>(width) * 4);
    m_Filtered.resize(static_cast<std::size_t>(height));
    m_Needed.assign(static_cast<std::size_t>(height), 0);
    m_Arrived.assign(static_cast<std::size_t>(height), false);
    m_Weighed.assign(static_cast<std::size_t>(m_nViewRows), false);
    // A view row weighs the rows its nonzero taps reach, the edge rows standing in for those
    // beyond the picture.
    for (int r = 0; r < m_nViewRows; ++r) {
        int lowest = 0;
        int highest = 0;
        Reach(r, lowest, highest);
        // The whole interval is counted, with any row inside it whose own tap is zero, because
        // WeighRow counts down over the same interval. Counting only nonzero taps here would leave
        // the two out of step.
        for (int j = lowest; j <= highest; ++j) {
            ++m_Needed[static_cast<std::size_t>(j)];
        }
        if (highest < lowest) {
            // Nothing to weigh: the row stays 0.
            m_Weighed[static_cast<std::size_t>(r)] = true;
            --m_nPending;
        }
    }
    // Every float is written: each view row is cleared before its taps are added.
    m_View.assign(static_cast<std::size_t>(m_Columns.pixels) * m_nViewRows * 4, 0.0f);
    return true;
}

void CStreamingResampler::Reach(int r, int& lowest, int& highest) const {
    const float* w = &m_Rows.weights[static_cast<std::size_t>(r) * m_Rows.taps];
    // These starting values form an empty interval, lowest above highest, which is what remains
    // when all taps are zero. Otherwise taps past an edge fold onto it: in a picture of at least 2
    // rows, 4 nonzero taps from row -2 land on 0, 0, 0 and 1, giving [0, 1].
    lowest = m_nHeight;
    highest = -1;
    for (int t = 0; t < m_Rows.taps; ++t) {
        if (w[t] == 0.0f) {
            continue;
        }
        const int j = std::clamp(m_Rows.first[r] + t, 0, m_nHeight - 1);
        lowest = std::min(lowest, j);
        highest = std::max(highest, j);
    }
}

bool CStreamingResampler::AddBgrxRows(int bottomRow, int rows, const std::uint8_t* pixels,
                                      std::size_t rowStride) {
    // No view rows means that Start has not succeeded, so there are no tables to filter with.
    if (m_nViewRows == 0 || bottomRow < 0 || rows <= 0 || bottomRow + rows > m_nHeight) {
        return false;
    }
    m_bAvx2 = m_bVectorUnits && HasAvx2();
    const std::size_t rowFloats = static_cast<std::size_t>(m_Columns.pixels) * 4;
    for (int y = 0; y < rows; ++y) {
        const int j = bottomRow + y;
        m_Arrived[static_cast<std::size_t>(j)] = true;
        // No unfinished view row reaches this row, so converting and filtering it would be wasted
        // work.
        if (m_Needed[static_cast<std::size_t>(j)] == 0) {
            continue;
        }
        // The texture's texels as a read-back gives them: R, G, B and a full alpha.
        const std::uint8_t* from = pixels + rowStride * static_cast<std::size_t>(y);
        for (int x = 0; x < m_nWidth; ++x) {
            std::uint8_t* to = &m_Rgba[static_cast<std::size_t>(x) * 4];
            to[0] = from[4 * x + 2];
            to[1] = from[4 * x + 1];
            to[2] = from[4 * x];
            to[3] = 255;
        }
        ConvertRow8(m_Rgba.data(), m_nWidth, m_nPad, m_Line.data(), m_nLineTexels, m_bAvx2);
        auto& filtered = m_Filtered[static_cast<std::size_t>(j)];
        filtered = std::make_unique<float[]>(rowFloats);
        FilterRow(m_Line.data(), m_Columns, m_nPad, filtered.get(), m_bAvx2);
        m_nMostHeld = std::max(m_nMostHeld, ++m_nHeld);
    }
    // The view rows whose reach is complete now.
    for (int r = 0; r < m_nViewRows; ++r) {
        if (m_Weighed[static_cast<std::size_t>(r)]) {
            continue;
        }
        int lowest = 0;
        int highest = 0;
        Reach(r, lowest, highest);
        // Only a view row whose reach overlaps this band can have become complete through it; the
        // others were settled by earlier calls or still wait for later ones. After rows 8 to 15
        // arrive, a reach of [6, 9] is tested and one of [16, 19] is passed over.
        if (lowest > bottomRow + rows - 1 || highest < bottomRow) {
            continue;
        }
        bool ready = true;
        for (int j = lowest; j <= highest && ready; ++j) {
            ready = m_Arrived[static_cast<std::size_t>(j)];
        }
        if (ready) {
            WeighRow(r);
        }
    }
    return true;
}

void CStreamingResampler::WeighRow(int r) {
    const std::size_t rowFloats = static_cast<std::size_t>(m_Columns.pixels) * 4;
    float* out = m_View.data() + static_cast<std::size_t>(r) * rowFloats;
    const float* w = &m_Rows.weights[static_cast<std::size_t>(r) * m_Rows.taps];
    const float scale = 1.0f / 255.0f;
    // Taps folded onto the same edge row each add their own weight, so the edge counts as often as
    // it is reached. The output row is still zero from Start, since a view row is weighed once.
    for (int t = 0; t < m_Rows.taps; ++t) {
        if (w[t] == 0.0f) {
            continue;
        }
        const int j = std::clamp(m_Rows.first[r] + t, 0, m_nHeight - 1);
        AddRow(w[t] * scale, m_Filtered[static_cast<std::size_t>(j)].get(),
               static_cast<int>(rowFloats), out, m_bAvx2);
    }
    m_Weighed[static_cast<std::size_t>(r)] = true;
    --m_nPending;
    int lowest = 0;
    int highest = 0;
    Reach(r, lowest, highest);
    // Rows are released only after the sum above has read them. A row needed by two view rows
    // drops to 1 and stays after the first, then drops to 0 and is freed after the second.
    for (int j = lowest; j <= highest; ++j) {
        if (--m_Needed[static_cast<std::size_t>(j)] == 0 &&
            m_Filtered[static_cast<std::size_t>(j)]) {
            m_Filtered[static_cast<std::size_t>(j)].reset();
            --m_nHeld;
        }
    }
}
