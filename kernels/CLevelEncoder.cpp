/*
 * Precomputes the two tables for encoding linear-light values to sRGB levels; without linear light
 * both stay empty and values are only scaled.
 */
#include "CLevelEncoder.h"

#include <algorithm>

#include "SrgbCurve.h"

CLevelEncoder::CLevelEncoder(int maxValue, bool linearLight)
    : m_nMax(maxValue), m_fMax(static_cast<float>(maxValue)), m_bLinear(linearLight) {
    if (!m_bLinear) {
        return;
    }
    m_Bounds.resize(static_cast<std::size_t>(m_nMax));
    for (int level = 1; level <= m_nMax; ++level) {
        m_Bounds[level - 1] =
            static_cast<float>(kernels::SrgbToLinear((level - 0.5) / static_cast<double>(m_nMax)));
    }
    // The curve's steepest part (12.92 at 0) then spans less than a level a cell.
    m_Start.resize(16 * (static_cast<std::size_t>(m_nMax) + 1));
    // For 255 that is 16 * 256 = 4096 cells, a power of two, so scaling a float to or from cells
    // is exact.
    m_fCells = static_cast<float>(m_Start.size());
    const float cells = m_fCells;
    for (std::size_t cell = 0; cell < m_Start.size(); ++cell) {
        const float start = static_cast<float>(cell) / cells;
        m_Start[cell] = static_cast<std::uint16_t>(
            std::upper_bound(m_Bounds.begin(), m_Bounds.end(), start) - m_Bounds.begin());
    }
}
