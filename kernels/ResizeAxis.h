#pragma once

#include "SeparableAxisTable.h"
#include "WidenedKernel.h"

// Where the pixels of a picture resized to a new size sample the old one, along one axis, and the
// axis table (SeparableAxisTable) the CPU resampler reads for it. Texel centres lie at whole
// numbers. Plain arithmetic, no GL.
namespace kernels {

enum class ResizePhase {
    // Pixel centres map onto pixel centres: x = (i + 0.5) in / out - 0.5.
    Centre,
    // The first and last pixels map onto the first and last texels: x = i (in - 1) / (out - 1).
    Corner,
};

// The texel position output pixel `i` of `outSize` samples in a row of `inSize` texels. A single
// output pixel samples the middle in either convention.
double ResizeSourcePosition(int i, int inSize, int outSize, ResizePhase phase);

// The texels one output pixel spans, in / out: where it exceeds 1 the kernel is widened by it.
double ResizeFactor(int inSize, int outSize);

// The taps of every output pixel along the axis, through `kernel` (already widened or not), the
// weights normalised as WidenedKernel::At gives them.
SeparableAxisTable MakeResizeAxisTable(const WidenedKernel& kernel, int inSize, int outSize,
                                       ResizePhase phase);

// Rows [begin, end) of `table`, as a table of end - begin pixels.
SeparableAxisTable SliceAxisTable(const SeparableAxisTable& table, int begin, int end);

}  // namespace kernels
