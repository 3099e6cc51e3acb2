/*
 * Decodes a BMP in two stages: first it settles from the headers and the data's length whether the
 * picture can be shown, then it decodes the pixels. Decode reads the headers, applies the fixed
 * limits and has CheckRows judge the rows, so a refusal comes before a pixel buffer is allocated
 * here. The pixels go in bands to the request's sink if there is one; without a sink, or when the
 * bands yield no result, DecodeWhole collects them in a WholePicture. The warning found in the
 * first stage is added to whatever loaded.
 */
#include "CBmpDecoder.h"

#include <QIODevice>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "BmpHeaders.h"
#include "CCancellableDevice.h"
#include "PictureDecode.h"
#include "PictureRows.h"

namespace {

// What a BMP's data holds of the rows its headers announce.
enum class BmpVerdict {
    Whole,
    EndsEarly,  // shown, with the warning
    CutShort,   // refused: too few rows to show
};

// Called after the fixed limits, so sizes refused there never reach the products below. The data
// size is negative when pixelStart lies past the end of the file.
BmpVerdict CheckRows(QIODevice& device, const BmpHeaders& headers) {
    const std::int64_t dataBytes = device.size() - headers.pixelStart;
    if (!headers.RunLength()) {
        const std::int64_t stride = headers.Stride();
        if (dataBytes >= stride * headers.height)
            return BmpVerdict::Whole;
        // Only complete rows count. At 100 pixels of 24 bits the stride is 300, so 45100 bytes
        // hold 150 rows. The stride is at least 4, as Read refuses a width below 1.
        const std::int64_t rows = std::max<std::int64_t>(dataBytes, 0) / stride;
        return PictureRows::TooFewRows(rows, headers.height) ? BmpVerdict::CutShort
                                                             : BmpVerdict::EndsEarly;
    }
    // A bound from the byte count alone comes first, which spares hopeless files the walk over
    // their codes.
    if (PictureRows::TooFewRows(PictureRows::BmpRleRowsAtMost(headers.width, dataBytes),
                                headers.height))
        return BmpVerdict::CutShort;
    const PictureRows::RleCoverage coverage = PictureRows::WalkBmpRle(
        device, headers.pixelStart, headers.height, headers.compression == BmpHeaders::kRle4);
    // Data whose codes came to their end is whole, however few rows they covered.
    if (coverage.ended)
        return BmpVerdict::Whole;
    return PictureRows::TooFewRows(coverage.rows, headers.height) ? BmpVerdict::CutShort
                                                                  : BmpVerdict::EndsEarly;
}

// Gathers the bands of a picture decoded whole into its bottom-up rows, with alpha or not.
class WholePicture : public IBandSink {
public:
    explicit WholePicture(PixelLayout layout) : m_Layout(layout) {}

    bool Start(std::int32_t width, std::int32_t height) override {
        return PictureDecode::AllocateBuffer(m_Picture, width, height, m_Layout);
    }
    // Bands have 4 bytes per pixel whatever the final layout. The one buffer is reused, so a
    // pointer from here holds only until the next call.
    std::uint8_t* Acquire(std::int32_t rows) override {
        m_Band.resize(static_cast<std::size_t>(std::int64_t{m_Picture.width} * 4 * rows));
        return m_Band.data();
    }
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        const std::int64_t rowBytes = m_Picture.RowBytes();
        const int step = PixelLayouts::BytesPerPixel(m_Layout);
        // Row 0 of the band is its lowest, and the picture is stored bottom row first, so rows go
        // in without flipping. Each pixel keeps its first `step` bytes; clearing the row
        // beforehand leaves any padding after the last pixel at zero.
        for (std::int32_t r = 0; r < rows; ++r) {
            const std::uint8_t* source = m_Band.data() + std::int64_t{r} * m_Picture.width * 4;
            std::uint8_t* target = m_Picture.pixels.get() + (bottomRow + r) * rowBytes;
            std::memset(target, 0, static_cast<std::size_t>(rowBytes));
            for (std::int32_t x = 0; x < m_Picture.width; ++x, source += 4, target += step)
                std::memcpy(target, source, static_cast<std::size_t>(step));
        }
        return true;
    }
    void Discard() override { m_Picture = ImageBuffer{}; }

    ImageBuffer& Picture() { return m_Picture; }

private:
    const PixelLayout m_Layout;
    ImageBuffer m_Picture;
    std::vector<std::uint8_t> m_Band;
};

DecodeResult DecodeWhole(const DecodeRequest& request, const BmpHeaders& headers,
                         const QString& format) {
    const ImageLoadLimits limits = PictureDecode::SettledLimits(request.limits);
    if (!PictureDecode::SizeAllowed(headers.width, headers.height, limits))
        return PictureDecode::Refused(headers.width, headers.height, limits, format);
    // Wrapping the device also rewinds it, so it does not matter where the header and row checks
    // left it.
    CCancellableDevice device(request.device, request.cancel);
    WholePicture whole(headers.hasAlpha ? PixelLayout::Bgra8 : PixelLayout::Bgr8);
    // Both fit: Read takes sides of 32 bits at most and refuses the one height whose magnitude
    // would not.
    const auto width = static_cast<std::int32_t>(headers.width);
    const auto height = static_cast<std::int32_t>(headers.height);
    switch (BandDecoders::DecodeBmpWithAlpha(device, limits, whole, request.cancel)) {
        case BandDecoders::Outcome::Declined:
            return PictureDecode::Failed(LoadFailure::Damaged, format);
        // A cancel and a refusing sink both arrive as Stopped, so the flag is asked first.
        // Otherwise it was memory: in WholePicture only Start, which allocates, can refuse.
        case BandDecoders::Outcome::Stopped:
            if (PictureDecode::IsCancelled(request.cancel))
                return PictureDecode::Failed(LoadFailure::Cancelled);
            return PictureDecode::OutOfMemory(width, height, format);
        case BandDecoders::Outcome::Done:
            break;
    }
    DecodeResult result;
    result.buffer = std::move(whole.Picture());
    result.status.format = format;
    // A picture with an alpha mask that uses none of it is held as an opaque one.
    if (!PictureDecode::DropUnusedAlpha(result))
        return PictureDecode::OutOfMemory(width, height, format);
    return result;
}

}  // namespace

bool CBmpDecoder::Claims(const PictureProbe& probe) const {
    return probe.kind == PictureFormat::Kind::Bmp;
}

DecodeResult CBmpDecoder::Decode(const DecodeRequest& request) const {
    const QString format = PictureFormat::Name(PictureFormat::Kind::Bmp);
    BmpHeaders headers;
    switch (BmpHeaders::Read(request.device, headers)) {
        case BmpHeaders::Verdict::Damaged:
            return PictureDecode::Failed(LoadFailure::Damaged, format);
        case BmpHeaders::Verdict::CutShort:
            return PictureDecode::Failed(LoadFailure::Truncated, format);
        case BmpHeaders::Verdict::Read:
            break;
    }
    // Comes before CheckRows, which multiplies the sides and may walk the whole of the run-length
    // data.
    if (std::optional<DecodeResult> refused =
            PictureDecode::PastFixedLimits(headers.width, headers.height, request.limits, format))
        return std::move(*refused);
    const BmpVerdict rows = CheckRows(request.device, headers);
    if (rows == BmpVerdict::CutShort)
        return PictureDecode::Failed(LoadFailure::Truncated, format);
    const LoadWarning warning =
        rows == BmpVerdict::EndsEarly ? LoadWarning::Truncated : LoadWarning::None;
    std::optional<DecodeResult> decoded;
    // A transparent pixel makes the band decoder decline; the whole picture keeps it.
    if (request.sink != nullptr)
        decoded = PictureDecode::DecodeInBands(request, &BandDecoders::DecodeBmp, format);
    // Still empty when there was no sink or the band path gave no result; a failure it did report
    // is kept and not tried again.
    if (!decoded)
        decoded = DecodeWhole(request, headers, format);
    // A failed decode keeps its own status, without a warning about missing rows.
    if (decoded->status.Loaded())
        decoded->status.warning = warning;
    // The move is spelled out because returning `*decoded` would copy the result.
    return std::move(*decoded);
}
