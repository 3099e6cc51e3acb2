#pragma once

#include <vector>

#include "CSeparableResampler.h"
#include "KernelDescription.h"
#include "ResizeAxis.h"
#include "SeparableAxisTable.h"

// The whole picture resized to a new size through one kernel, as a reference resizer does it:
// each axis has its own scale, the pixel positions follow a convention (kernels::ResizePhase),
// and where an axis shrinks the kernel is widened by that axis's factor (WidenedKernel), as the
// prefilter widens it. The rows come out a band at a time, in the order the caller asks for them,
// so that a band can be encoded or written while the next one is made; the arithmetic is the CPU
// resampler's (CSeparableResampler). No GL, no Qt.
class CPictureResizer {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        kernels::ResizePhase phase = kernels::ResizePhase::Centre;
        // Off, the kernel keeps its own width where the picture shrinks (nearest samples).
        bool widen = true;
    };

    CPictureResizer(const kernels::KernelDescription& kernel, int inWidth, int inHeight,
                    const Settings& settings);

    int Width() const { return m_Columns.pixels; }
    int Height() const { return m_Rows.pixels; }
    // The tables of the two axes, for a resampler that takes the picture in bands.
    const SeparableAxisTable& ColumnTable() const { return m_Columns; }
    const SeparableAxisTable& RowTable() const { return m_Rows; }

    // Output rows [begin, end), counted as the picture's rows are (the bottom row first), as
    // RGBA floats, 1 for the picture's full scale, unclamped; with the picture weighed in linear
    // light (Picture::linearLight) still linear. The rows are `resampler`'s, valid until its next
    // run; one resampler serves many resizes without faulting its memory in anew.
    const std::vector<float>& Rows(CSeparableResampler& resampler,
                                   const CSeparableResampler::Picture& picture, int begin, int end,
                                   int threads) const;

private:
    SeparableAxisTable m_Columns;
    SeparableAxisTable m_Rows;
};
