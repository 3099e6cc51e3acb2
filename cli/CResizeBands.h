#pragma once

#include <cstdint>
#include <memory>

#include "CBandQueue.h"
#include "CPictureResizer.h"
#include "CStreamingResampler.h"
#include "PictureResize.h"

// Where --resize takes a picture's bands: a picture larger than the output along both axes (a
// reduction) is filtered band by band as it arrives (CStreamingResampler through the resizer's
// own tables), so that memory follows the bands and the output, never the picture; any other
// picture is gathered as the resizer reads it (PictureResize::Packed) and resized whole, as
// before. Both give the same output, to the bit. Gamma light and separable kernels only: the
// streaming passes weigh the 8-bit values as they are, row then column.
class CResizeBands : public IBandReceiver {
public:
    explicit CResizeBands(const PictureResize::Settings& settings);

    bool Start(std::int32_t width, std::int32_t height) override;
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override;
    void Discard() override;

    // Whether the picture started is filtered as it arrives, and whether all of it was.
    bool Streaming() const { return m_pResizer != nullptr; }
    bool Complete() const { return Streaming() && m_Resampler.Complete(); }
    // The output as CPictureResizer::Rows gives it, once Complete.
    std::vector<float> TakeView() { return m_Resampler.TakeView(); }
    // The picture gathered where it was not streamed.
    PictureResize::Packed& Gathered() { return m_Gathered; }
    int MostHeldRows() const { return m_Resampler.MostHeldRows(); }

private:
    PictureResize::Settings m_Settings;
    std::unique_ptr<CPictureResizer> m_pResizer;
    CStreamingResampler m_Resampler;
    PictureResize::Packed m_Gathered;
    std::int32_t m_nWidth = 0;
};
