/*
 * Shrinks a picture in two passes: the first adds every source pixel into its cell's four channel
 * sums, the second divides each sum by the number of pixels that fell in the cell.
 */
#include "BoxReduction.h"

#include <algorithm>
#include <cstddef>

namespace BoxReduction {

int FactorFor(int width, int height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) {
        return 1;
    }
    // Rounding up is what makes the copy fit: 1000 pixels into 300 need factor 4 (250 pixels),
    // since 3 would leave 334.
    const int alongX = (width + maxWidth - 1) / maxWidth;
    const int alongY = (height + maxHeight - 1) / maxHeight;
    return std::max({1, alongX, alongY});
}

Copy Reduce(const std::uint8_t* bgra, int width, int height, int factor) {
    Copy copy;
    // Unusable input yields the empty copy, 0 x 0 with factor 1.
    if (bgra == nullptr || width <= 0 || height <= 0 || factor <= 0) {
        return copy;
    }
    copy.factor = factor;
    copy.width = (width + factor - 1) / factor;
    copy.height = (height + factor - 1) / factor;
    const std::size_t cells = static_cast<std::size_t>(copy.width) * copy.height;
    std::vector<std::uint64_t> sums(cells * 4, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bgra + static_cast<std::size_t>(y) * width * 4;
        std::uint64_t* cellRow = &sums[static_cast<std::size_t>(y / factor) * copy.width * 4];
        for (int x = 0; x < width; ++x) {
            std::uint64_t* cell = cellRow + static_cast<std::size_t>(x / factor) * 4;
            for (int c = 0; c < 4; ++c) {
                cell[c] += row[static_cast<std::size_t>(x) * 4 + c];
            }
        }
    }
    copy.bgra.resize(cells * 4);
    for (int j = 0; j < copy.height; ++j) {
        // Edge cells may be cut short: height 10 with factor 4 gives three rows of cells, the last
        // covering 10 - 8 = 2 picture rows.
        const int rows = std::min(factor, height - j * factor);
        for (int i = 0; i < copy.width; ++i) {
            const int columns = std::min(factor, width - i * factor);
            const std::uint64_t count = static_cast<std::uint64_t>(rows) * columns;
            const std::size_t at = (static_cast<std::size_t>(j) * copy.width + i) * 4;
            for (int c = 0; c < 4; ++c) {
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4
                // = 3.
                copy.bgra[at + c] = static_cast<std::uint8_t>((sums[at + c] + count / 2) / count);
            }
        }
    }
    return copy;
}

}  // namespace BoxReduction
