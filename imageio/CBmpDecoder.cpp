#include "CBmpDecoder.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>

#include "BmpLayout.h"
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

}  // namespace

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
            if (std::optional<DecodeResult> refused = PictureDecode::PastFixedLimits(
                    info->width, std::abs(std::int64_t{info->height}), request.limits,
                    PictureFormat::Name(Kind())))
                return std::move(*refused);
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
