#include "CPngDecoder.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "BandDecoders.h"
#include "CCancellableDevice.h"
#include "CDecoderChatter.h"
#include "PictureDecode.h"
#include "PictureEnd.h"
#include "Png16Decoder.h"

namespace {

// The size in a PNG's header chunk, which comes first: nothing where the head has none. Read here
// because libpng refuses a side past 2^31 - 1 as damage, before it says what the size is.
std::optional<std::pair<std::int64_t, std::int64_t>> HeaderSize(const QByteArray& head) {
    constexpr qsizetype kChunkType = 12;
    constexpr qsizetype kHeaderEnd = 24;
    if (head.size() < kHeaderEnd || head.mid(kChunkType, 4) != QByteArrayLiteral("IHDR"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    const auto readBe32 = [bytes](qsizetype at) {
        return std::int64_t{bytes[at]} << 24 | std::int64_t{bytes[at + 1]} << 16 |
               std::int64_t{bytes[at + 2]} << 8 | std::int64_t{bytes[at + 3]};
    };
    return std::pair{readBe32(16), readBe32(20)};
}

// A 16-bit PNG with its 16 bits; nothing when the general path is to decode it after all.
std::optional<DecodeResult> DecodeSixteenBit(const DecodeRequest& request) {
    CCancellableDevice cancellable(request.device, request.cancel);
    DecodeResult result;
    switch (Png16Decoder::Decode(cancellable, PictureDecode::SettledLimits(request.limits),
                                 request.cancel, result.buffer)) {
        case Png16Decoder::Outcome::Done:
            result.status.format = PictureFormat::Name(PictureFormat::Kind::Png);
            return result;
        case Png16Decoder::Outcome::Cancelled:
            return PictureDecode::Failed(LoadFailure::Cancelled);
        case Png16Decoder::Outcome::NoMemory:
        case Png16Decoder::Outcome::Declined:
            break;
    }
    // Out of memory the general path finds out for itself, and says so as it always has.
    request.device.seek(0);
    return std::nullopt;
}

}  // namespace

CPngDecoder::CPngDecoder() : CQtReaderDecoder(PictureFormat::Kind::Png) {}

DecodeResult CPngDecoder::Decode(const DecodeRequest& request) const {
    CDecoderChatter chatter;
    if (const auto size = HeaderSize(request.probe.head)) {
        if (std::optional<DecodeResult> refused = PictureDecode::PastFixedLimits(
                size->first, size->second, request.limits, PictureFormat::Name(Kind())))
            return std::move(*refused);
    }
    if (request.sink != nullptr) {
        if (std::optional<DecodeResult> banded = PictureDecode::DecodeInBands(
                request, &BandDecoders::DecodePng, PictureFormat::Name(Kind())))
            return std::move(*banded);
    }
    if (Png16Decoder::IsSixteenBit(request.probe.head)) {
        if (std::optional<DecodeResult> wide = DecodeSixteenBit(request))
            return std::move(*wide);
    }
    // libpng gave up on the data; Qt's reader, on the same libpng, would give up there too, with
    // libpng printing its error to standard error on its own.
    if (chatter.GaveUp()) {
        if (PictureDecode::IsCancelled(request.cancel))
            return PictureDecode::Failed(LoadFailure::Cancelled);
        DecodeResult failed = PictureDecode::Failed(
            IsCutShort(request.device) ? LoadFailure::Truncated : LoadFailure::Damaged,
            PictureFormat::Name(Kind()));
        failed.status.decoderSaid = chatter.Text();
        return failed;
    }
    return DecodeWithQt(request);
}

bool CPngDecoder::IsCutShort(QIODevice& device) const {
    return PictureEnd::PngIsCutShort(device);
}
