#pragma once

#include <functional>

// Runs `rows(begin, end)` over rows 0 to `height` in bands of `band` rows, dealt out in turn to
// up to `threads` workers (at least one; one runs on the calling thread alone), so that a view
// whose top costs less than its bottom still shares evenly. Returns when every band is done.
void RunInInterleavedBands(int height, int threads, int band,
                           const std::function<void(int begin, int end)>& rows);
