#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CBandQueue.h"
#include "CStreamingResampler.h"
#include "SeparableAxisTable.h"

// Where a picture's bands go when the one view drawn is the whole picture shrunk through the
// prefilter on the CPU: each band is filtered as it arrives (CStreamingResampler) and goes no
// further, so that no copy of the picture is made, neither in memory nor in a texture. Whether a
// picture is taken so is asked at Start (`plan`, which gives the view's tables); any other
// picture goes to `whole` as it would without this.
class CStreamedFitBands : public IBandReceiver {
public:
    // The view's tables for a width x height picture, or false to leave the picture to `whole`.
    using Plan = std::function<bool(int width, int height, SeparableAxisTable& columns,
                                    SeparableAxisTable& rows)>;

    CStreamedFitBands(IBandReceiver& whole, Plan plan);

    bool Start(std::int32_t width, std::int32_t height) override;
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override;
    void Discard() override;

    // Whether the picture started is filtered here, and whether all of its view is.
    bool Streaming() const { return m_bStreaming; }
    bool Complete() const { return m_bStreaming && m_Resampler.Complete(); }
    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }
    const SeparableAxisTable& Columns() const { return m_Columns; }
    const SeparableAxisTable& Rows() const { return m_Rows; }
    std::vector<float> TakeView() { return m_Resampler.TakeView(); }
    // The most filtered rows held at once for the picture.
    int MostHeldRows() const { return m_Resampler.MostHeldRows(); }

private:
    IBandReceiver& m_Whole;
    Plan m_Plan;
    CStreamingResampler m_Resampler;
    SeparableAxisTable m_Columns;
    SeparableAxisTable m_Rows;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    bool m_bStreaming = false;
};
