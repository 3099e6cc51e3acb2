/*
 * Splits each axis of a picture into adjoining cores and widens each core into an overlapping
 * tile, the picture being the grid of the two axes. Tiles and cores share an index, so an index
 * found from the cores by PieceOf or ViewSpans also picks the tile.
 */
#include "TileLayout.h"

#include <algorithm>
#include <cmath>

#include "RegionGeometry.h"

TileLayout::TileLayout(int width, int height, int tileSide) : m_nWidth(width), m_nHeight(height) {
    Cut(width, tileSide, m_Columns, m_ColumnCores);
    Cut(height, tileSide, m_Rows, m_RowCores);
}

void TileLayout::Cut(int size, int tileSide, std::vector<Span>& tiles, std::vector<Span>& cores) {
    tiles.clear();
    cores.clear();
    if (size <= 0) {
        return;
    }
    // An axis that fits needs no overlap, so core and tile are the same span.
    if (size <= tileSide) {
        tiles.push_back({0, size});
        cores.push_back({0, size});
        return;
    }
    // This must stay positive, or begin would never advance to size. With size 100 and tileSide 40
    // it is 28: the second core is [28, 56) and its tile [22, 62).
    const int core = tileSide - 2 * kOverlap;
    for (int begin = 0; begin < size; begin += core) {
        const int end = std::min(size, begin + core);
        cores.push_back({begin, end});
        tiles.push_back({std::max(0, begin - kOverlap), std::min(size, end + kOverlap)});
    }
}

long long TileLayout::TexelCount() const {
    long long columns = 0;
    long long rows = 0;
    for (const Span& span : m_Columns) {
        columns += span.Length();
    }
    for (const Span& span : m_Rows) {
        rows += span.Length();
    }
    // Every column crosses every row, so the product of the sums equals the sum over all tiles.
    return columns * rows;
}

int TileLayout::PieceOf(const std::vector<Span>& cores, int texel) {
    if (cores.empty()) {
        return 0;
    }
    // Finds the first core that ends beyond the texel, so a negative texel gives core 0.
    const auto after =
        std::upper_bound(cores.begin(), cores.end(), texel,
                         [](int value, const Span& span) { return value < span.end; });
    return after == cores.end() ? static_cast<int>(cores.size()) - 1
                                : static_cast<int>(after - cores.begin());
}

std::vector<TileLayout::Span> TileLayout::ViewSpans(const std::vector<Span>& cores, float low,
                                                    float high, int pixels, int size) {
    std::vector<Span> spans(cores.size());
    if (cores.empty() || pixels <= 0) {
        return spans;
    }
    // The base texel of a pixel's sample, as the programs work it out; the samples grow across
    // the axis, so each core's pixels are one run.
    const auto base = [&](int pixel) {
        const float u =
            RegionGeometry::SampleAt(low, high, pixel, pixels) * static_cast<float>(size) - 0.5f;
        return static_cast<int>(std::floor(u));
    };
    int pixel = 0;
    for (std::size_t k = 0; k < cores.size(); ++k) {
        spans[k].begin = pixel;
        // The last core takes all remaining pixels, including samples past the picture's edge.
        if (k + 1 == cores.size()) {
            pixel = pixels;
        } else {
            // The first pixel whose base reaches the next core, found by halving.
            int lowPixel = pixel;
            // If no pixel reaches the next core, the search ends at pixels and later cores get
            // empty spans.
            int highPixel = pixels;
            while (lowPixel < highPixel) {
                const int middle = lowPixel + (highPixel - lowPixel) / 2;
                if (base(middle) >= cores[k + 1].begin) {
                    highPixel = middle;
                } else {
                    lowPixel = middle + 1;
                }
            }
            pixel = lowPixel;
        }
        spans[k].end = pixel;
    }
    return spans;
}
