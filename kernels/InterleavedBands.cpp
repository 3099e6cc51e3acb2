/*
 * Deals bands of rows to threads by a fixed stride, so no lock or counter is shared; `rows` must
 * bear concurrent calls on separate ranges.
 */
#include "InterleavedBands.h"

#include <algorithm>
#include <thread>
#include <vector>

void RunInInterleavedBands(int height, int threads, int band,
                           const std::function<void(int begin, int end)>& rows) {
    if (height <= 0) {
        return;
    }
    const int workers = std::clamp(threads, 1, height);
    if (workers == 1) {
        rows(0, height);
        return;
    }
    band = std::max(band, 1);
    // Rounded up: 10 rows in bands of 4 make 3 bands, the last of 2 rows.
    const int bands = (height + band - 1) / band;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        pool.emplace_back([&, w] {
            for (int b = w; b < bands; b += workers) {
                rows(b * band, std::min(height, (b + 1) * band));
            }
        });
    }
    for (std::thread& worker : pool) {
        worker.join();
    }
}
