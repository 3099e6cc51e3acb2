/*
 * Works out which texels each pixel of a resized row weighs. MakeResizeAxisTable finds every
 * output pixel's position with ResizeSourcePosition, asks the kernel for the taps there and stores
 * them in the table's layout, noting the range of texels touched. SliceAxisTable cuts a run of
 * pixels out of such a table, so that part of the output can be computed alone.
 */
#include "ResizeAxis.h"

#include <algorithm>

namespace kernels {

// From 4 texels to 2 pixels, Centre gives 0.5 and 2.5, Corner 0 and 3. When enlarging, Centre can
// leave the row: 2 texels to 4 pixels starts at -0.25. A single Corner pixel is handled apart
// because outSize - 1 would divide by zero.
double ResizeSourcePosition(int i, int inSize, int outSize, ResizePhase phase) {
    if (phase == ResizePhase::Corner && outSize > 1) {
        return static_cast<double>(i) * (inSize - 1) / (outSize - 1);
    }
    if (phase == ResizePhase::Corner) {
        return 0.5 * (inSize - 1);
    }
    return (i + 0.5) * inSize / outSize - 0.5;
}

// An empty output gives 1, which means no widening, instead of a division by zero.
double ResizeFactor(int inSize, int outSize) {
    return outSize > 0 ? static_cast<double>(inSize) / outSize : 1.0;
}

SeparableAxisTable MakeResizeAxisTable(const WidenedKernel& kernel, int inSize, int outSize,
                                       ResizePhase phase) {
    SeparableAxisTable table;
    table.pixels = std::max(outSize, 0);
    table.taps = kernel.Taps();
    table.groups = (table.taps + 3) / 4;
    table.rgba.assign(static_cast<std::size_t>(table.pixels) * table.Rows() * 4, 0.0f);
    for (int pixel = 0; pixel < table.pixels; ++pixel) {
        const WidenedTaps taps = kernel.At(ResizeSourcePosition(pixel, inSize, outSize, phase));
        table.rgba[4 * pixel] = static_cast<float>(taps.first);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            // In a table of 10 pixels, tap 5 of pixel 2 lies in row 2, texel 22, channel 1, which
            // is float 89.
            table.rgba[4 * (table.pixels * (1 + t / 4) + pixel) + t % 4] =
                static_cast<float>(taps.weights[t]);
        }
        const int last = taps.first + kernel.Taps() - 1;
        table.lowestTexel = pixel == 0 ? taps.first : std::min(table.lowestTexel, taps.first);
        table.highestTexel = pixel == 0 ? last : std::max(table.highestTexel, last);
    }
    return table;
}

// The range is clamped to the table, and one that ends before it begins gives an empty slice.
SeparableAxisTable SliceAxisTable(const SeparableAxisTable& table, int begin, int end) {
    SeparableAxisTable slice;
    begin = std::clamp(begin, 0, table.pixels);
    end = std::clamp(end, begin, table.pixels);
    slice.pixels = end - begin;
    slice.taps = table.taps;
    slice.groups = table.groups;
    slice.rgba.resize(static_cast<std::size_t>(slice.pixels) * slice.Rows() * 4);
    for (int row = 0; row < table.Rows(); ++row) {
        // A table row holds one texel for each pixel, so a run of pixels is a separate piece in
        // every row and is copied row by row.
        const auto from =
            table.rgba.begin() + 4 * (static_cast<std::ptrdiff_t>(row) * table.pixels + begin);
        std::copy(from, from + 4 * slice.pixels,
                  slice.rgba.begin() + 4 * static_cast<std::ptrdiff_t>(row) * slice.pixels);
    }
    // The texel range is worked out again because the slice may touch fewer texels than the whole.
    // The first texels keep the picture's numbering and are not shifted.
    for (int pixel = 0; pixel < slice.pixels; ++pixel) {
        const int first = slice.First(pixel);
        const int last = first + slice.taps - 1;
        slice.lowestTexel = pixel == 0 ? first : std::min(slice.lowestTexel, first);
        slice.highestTexel = pixel == 0 ? last : std::max(slice.highestTexel, last);
    }
    return slice;
}

}  // namespace kernels
