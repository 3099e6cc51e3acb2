/*
 * Builds one weight table per axis at construction, then makes output rows by passing both tables
 * to a resampler the caller owns. Nothing changes after construction, so bands can be asked for in
 * whatever order suits.
 */
#include "CPictureResizer.h"

#include <algorithm>

namespace {

SeparableAxisTable AxisTable(const kernels::KernelDescription& kernel, int inSize, int outSize,
                             const CPictureResizer::Settings& settings) {
    const double factor = settings.widen ? kernels::ResizeFactor(inSize, outSize) : 1.0;
    return kernels::MakeResizeAxisTable(kernels::WidenedKernel(kernel, factor), inSize, outSize,
                                        settings.phase);
}

}  // namespace

CPictureResizer::CPictureResizer(const kernels::KernelDescription& kernel, int inWidth,
                                 int inHeight, const Settings& settings)
    : m_Columns(AxisTable(kernel, inWidth, settings.width, settings)),
      m_Rows(AxisTable(kernel, inHeight, settings.height, settings)) {}

const std::vector<float>& CPictureResizer::Rows(CSeparableResampler& resampler,
                                                const CSeparableResampler::Picture& picture,
                                                int begin, int end, int threads) const {
    // The full range passes the stored table as it is, which saves slicing it.
    if (begin == 0 && end == m_Rows.pixels) {
        return resampler.Run(picture, m_Columns, m_Rows, threads);
    }
    // Only the row table is cut: a band has fewer rows but still the full width.
    return resampler.Run(picture, m_Columns, kernels::SliceAxisTable(m_Rows, begin, end), threads);
}
