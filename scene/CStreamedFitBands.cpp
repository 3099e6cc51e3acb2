/*
 * Sends a picture's bands down one of two paths, the resampler here or the receiver for whole
 * pictures; Start makes the choice and it holds until the next Start or Discard.
 */
#include "CStreamedFitBands.h"

#include <utility>

CStreamedFitBands::CStreamedFitBands(IBandReceiver& whole, Plan plan)
    : m_Whole(whole), m_Plan(std::move(plan)) {}

bool CStreamedFitBands::Start(std::int32_t width, std::int32_t height) {
    Discard();
    m_nWidth = width;
    m_nHeight = height;
    // Stops at the first false: with no plan, a plan that declines or a resampler that does not
    // start, the picture goes to m_Whole.
    m_bStreaming = m_Plan && m_Plan(width, height, m_Columns, m_Rows) &&
                   m_Resampler.Start(width, height, m_Columns, m_Rows);
    return m_bStreaming || m_Whole.Start(width, height);
}

bool CStreamedFitBands::Band(std::int32_t bottomRow, std::int32_t rows,
                             const std::uint8_t* pixels) {
    if (!m_bStreaming) {
        return m_Whole.Band(bottomRow, rows, pixels);
    }
    return m_Resampler.AddBgrxRows(bottomRow, rows, pixels, static_cast<std::size_t>(m_nWidth) * 4);
}

void CStreamedFitBands::Discard() {
    m_Whole.Discard();
    m_Resampler = CStreamingResampler{};
    m_bStreaming = false;
}
