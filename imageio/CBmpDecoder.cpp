#include "CBmpDecoder.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "BmpLayout.h"
#include "CCancellableDevice.h"
#include "CSplicedDevice.h"
#include "PictureDecode.h"
#include "PictureRows.h"

namespace {

std::uint32_t ReadLe32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// What a BMP's data holds of the rows its headers announce.
enum class BmpVerdict {
    Whole,
    EndsEarly,  // run-length data ends early: shown, with the warning
    CutShort,   // refused: uncompressed rows missing, or too few rows to show
};

struct BmpRows {
    BmpVerdict verdict = BmpVerdict::Whole;
    // Run-length data only: what its codes cover, from the bottom row.
    std::optional<PictureRows::RleCoverage> coverage;
};

// Uncompressed rows that are missing cannot be shown: Qt's reader stops at the end and leaves
// the rows it did not read as they were allocated. Run-length data that ends early leaves the
// rest blank, which is worth showing unless nearly all of it is missing. Either way this is known
// from the headers and the file's size before Qt allocates the picture.
BmpRows CheckBmpRows(QIODevice& device) {
    constexpr qint64 kHeaders = BmpLayout::kFileHeaderSize + BmpLayout::kInfoHeaderSize;
    // The reader has read past the headers; it goes on from where it was.
    const qint64 readerAt = device.pos();
    QByteArray head;
    if (device.seek(0))
        head = device.read(kHeaders);
    const auto restore = [&device, readerAt](
                             BmpVerdict verdict,
                             std::optional<PictureRows::RleCoverage> coverage = {}) {
        device.seek(readerAt);
        return BmpRows{verdict, coverage};
    };
    if (head.size() < kHeaders)
        return restore(BmpVerdict::Whole);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    const auto info = BmpLayout::ParseDibInfoHeader(bytes + BmpLayout::kFileHeaderSize,
                                                    BmpLayout::kInfoHeaderSize);
    constexpr std::uint32_t kCompressionRle8 = 1;
    constexpr std::uint32_t kCompressionRle4 = 2;
    constexpr std::uint32_t kCompressionBitFields = 3;
    if (!info || info->headerSize < BmpLayout::kInfoHeaderSize || info->width <= 0 ||
        info->bitCount == 0)
        return restore(BmpVerdict::Whole);
    const std::int64_t rows = std::abs(std::int64_t{info->height});
    const std::int64_t pixelOffset = ReadLe32(bytes + 10);
    if (info->compression == BmpLayout::kCompressionRgb ||
        info->compression == kCompressionBitFields) {
        const std::int64_t rowBytes = (std::int64_t{info->width} * info->bitCount + 31) / 32 * 4;
        return restore(device.size() < pixelOffset + rowBytes * rows ? BmpVerdict::CutShort
                                                                     : BmpVerdict::Whole);
    }
    const bool rle8 = info->compression == kCompressionRle8 && info->bitCount == 8;
    const bool rle4 = info->compression == kCompressionRle4 && info->bitCount == 4;
    if (!rle8 && !rle4)
        return restore(BmpVerdict::Whole);
    // Qt's reader only ever moves forward to the pixel data: an offset inside the headers or the
    // palette (0, often) means right after the palette.
    const std::int64_t paletteEntries =
        info->colorsUsed != 0 ? info->colorsUsed : std::int64_t{1} << info->bitCount;
    const std::int64_t pixelStart = std::max<std::int64_t>(
        pixelOffset, BmpLayout::kFileHeaderSize + info->headerSize + 4 * paletteEntries);
    if (PictureRows::TooFewRows(
            PictureRows::BmpRleRowsAtMost(info->width, device.size() - pixelStart), rows))
        return restore(BmpVerdict::CutShort);
    const PictureRows::RleCoverage coverage =
        PictureRows::WalkBmpRle(device, pixelStart, rows, rle4);
    if (coverage.ended)
        return restore(BmpVerdict::Whole, coverage);
    if (PictureRows::TooFewRows(coverage.rows, rows))
        return restore(BmpVerdict::CutShort);
    return restore(BmpVerdict::EndsEarly, coverage);
}

// Qt's reader refuses a header of more pixels than this.
constexpr std::int64_t kQtReaderPixels = std::int64_t{16384} * 16384;

// Gathers the bands of a picture decoded whole into its bottom-up rows.
class WholePicture : public IBandSink {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        return PictureDecode::AllocateBuffer(m_Picture, width, height, PixelLayout::Bgr8);
    }
    std::uint8_t* Acquire(std::int32_t rows) override {
        m_Band.resize(static_cast<std::size_t>(std::int64_t{m_Picture.width} * 4 * rows));
        return m_Band.data();
    }
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        const std::int64_t rowBytes = m_Picture.RowBytes();
        for (std::int32_t r = 0; r < rows; ++r) {
            const std::uint8_t* source = m_Band.data() + std::int64_t{r} * m_Picture.width * 4;
            std::uint8_t* target = m_Picture.pixels.get() + (bottomRow + r) * rowBytes;
            std::memset(target, 0, static_cast<std::size_t>(rowBytes));
            for (std::int32_t x = 0; x < m_Picture.width; ++x, source += 4, target += 3)
                std::memcpy(target, source, 3);
        }
        return true;
    }
    void Discard() override { m_Picture = ImageBuffer{}; }

    ImageBuffer& Picture() { return m_Picture; }

private:
    ImageBuffer m_Picture;
    std::vector<std::uint8_t> m_Band;
};

}  // namespace

// Past Qt's reader, our own decoder: in bands where there is a sink, else whole.
std::optional<DecodeResult> CBmpDecoder::DecodeOwn(const DecodeRequest& request, std::int64_t width,
                                                   std::int64_t height) const {
    const QString format = PictureFormat::Name(Kind());
    const BmpRows rows = CheckBmpRows(request.device);
    if (rows.verdict == BmpVerdict::CutShort)
        return PictureDecode::Failed(LoadFailure::Truncated, format);
    const LoadWarning warning =
        rows.verdict == BmpVerdict::EndsEarly ? LoadWarning::Truncated : LoadWarning::None;
    if (request.sink != nullptr) {
        std::optional<DecodeResult> banded =
            PictureDecode::DecodeInBands(request, &BandDecoders::DecodeBmp, format);
        if (banded && banded->status.Loaded())
            banded->status.warning = warning;
        return banded;
    }
    const ImageLoadLimits limits = PictureDecode::SettledLimits(request.limits);
    if (!PictureDecode::SizeAllowed(width, height, limits))
        return PictureDecode::Refused(width, height, limits, format);
    CCancellableDevice device(request.device, request.cancel);
    WholePicture whole;
    switch (BandDecoders::DecodeBmp(device, limits, whole, request.cancel)) {
        case BandDecoders::Outcome::Declined:
            request.device.seek(0);
            return std::nullopt;
        case BandDecoders::Outcome::Stopped:
            if (PictureDecode::IsCancelled(request.cancel))
                return PictureDecode::Failed(LoadFailure::Cancelled);
            return PictureDecode::OutOfMemory(static_cast<std::int32_t>(width),
                                              static_cast<std::int32_t>(height), format);
        case BandDecoders::Outcome::Done:
            break;
    }
    DecodeResult result;
    result.buffer = std::move(whole.Picture());
    result.status.format = format;
    result.status.warning = warning;
    return result;
}

CBmpDecoder::CBmpDecoder() : CQtReaderDecoder(PictureFormat::Kind::Bmp) {}

DecodeResult CBmpDecoder::Decode(const DecodeRequest& request) const {
    // Qt's reader takes the header as damage past its own limit; what the size is past is said
    // from the header here.
    const QByteArray& head = request.probe.head;
    if (head.size() >= BmpLayout::kHeaderSize) {
        const auto info = BmpLayout::ParseDibInfoHeader(
            reinterpret_cast<const std::uint8_t*>(head.constData()) + BmpLayout::kFileHeaderSize,
            BmpLayout::kInfoHeaderSize);
        if (info && info->headerSize >= BmpLayout::kInfoHeaderSize) {
            const std::int64_t height = std::abs(std::int64_t{info->height});
            if (std::optional<DecodeResult> refused = PictureDecode::PastFixedLimits(
                    info->width, height, request.limits, PictureFormat::Name(Kind())))
                return std::move(*refused);
            if (info->width > 0 && info->width * height > kQtReaderPixels) {
                if (std::optional<DecodeResult> own = DecodeOwn(request, info->width, height))
                    return std::move(*own);
            }
        }
    }
    return DecodeWithQt(request);
}

std::int64_t CBmpDecoder::AnnouncedHeight(const QSize& announced) const {
    // Qt's BMP reader passes a top-down bitmap's negative header height through.
    return std::abs(std::int64_t{announced.height()});
}

CQtReaderDecoder::ReadPlan CBmpDecoder::Plan(QIODevice& device, std::int32_t width,
                                             std::int64_t height, const ImageLoadLimits&,
                                             const std::atomic_bool*) const {
    const QString format = PictureFormat::Name(Kind());
    ReadPlan plan;
    // Data far too short for the announced rows is refused before the decoder allocates them.
    const BmpRows rows = CheckBmpRows(device);
    if (rows.verdict == BmpVerdict::CutShort) {
        plan.refused = PictureDecode::Failed(LoadFailure::Truncated, format);
        return plan;
    }
    if (rows.verdict == BmpVerdict::EndsEarly) {
        plan.warning = LoadWarning::Truncated;
        plan.endsEarly = true;
        // Qt's reader gives up on run-length data cut inside a code; up to the last whole code
        // and with the end-of-bitmap code after it, it decodes the rows that arrived.
        plan.readFrom = std::make_unique<CSplicedDevice>(device, rows.coverage->codedEnd,
                                                         QByteArray("\x00\x01", 2));
    }
    if (rows.coverage) {
        // Qt's reader leaves the pixels that run-length codes skip (by a move, after the
        // end-of-bitmap code, or where the data ran out) as they were allocated, and it decodes
        // into the picture it is given when that has the right size and format: given one of
        // colour 0, they come out as in a blank bitmap.
        plan.into = QImage(width, static_cast<int>(height), QImage::Format_Indexed8);
        if (plan.into.isNull()) {
            plan.readFrom.reset();
            plan.refused =
                PictureDecode::OutOfMemory(width, static_cast<std::int32_t>(height), format);
            return plan;
        }
        plan.into.fill(0);
    }
    return plan;
}
