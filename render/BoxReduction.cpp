/*
 * Finds the whole factor that makes a picture fit a limit and averages a picture down by a given
 * factor through CBoxSums.
 */
#include "BoxReduction.h"

#include "CBoxSums.h"

#include <algorithm>
#include <cstddef>

namespace BoxReduction {

int FactorFor(int width, int height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) {
        return 1;
    }
    // Rounds up: 1000 wide into 300 gives 1299 / 300 = 4, hence 250 cells; 3 would leave 334.
    const int alongX = (width + maxWidth - 1) / maxWidth;
    const int alongY = (height + maxHeight - 1) / maxHeight;
    return std::max({1, alongX, alongY});
}

Copy Reduce(const std::uint8_t* bgra, int width, int height, int factor) {
    if (bgra == nullptr || width <= 0 || height <= 0 || factor <= 0) {
        return {};
    }
    CBoxSums sums;
    sums.Start(width, height, factor);
    sums.AddRows(0, height, bgra, static_cast<std::size_t>(width) * 4, false);
    return sums.Finish();
}

}  // namespace BoxReduction
