#include "CPngDecoder.h"

#include "BandDecoders.h"
#include "CCancellableDevice.h"
#include "PictureDecode.h"
#include "PictureEnd.h"
#include "Png16Decoder.h"

namespace {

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
    if (request.sink != nullptr) {
        if (std::optional<DecodeResult> banded = PictureDecode::DecodeInBands(
                request, &BandDecoders::DecodePng, PictureFormat::Name(Kind())))
            return std::move(*banded);
    }
    if (Png16Decoder::IsSixteenBit(request.probe.head)) {
        if (std::optional<DecodeResult> wide = DecodeSixteenBit(request))
            return std::move(*wide);
    }
    return DecodeWithQt(request);
}

bool CPngDecoder::IsCutShort(QIODevice& device) const {
    return PictureEnd::PngIsCutShort(device);
}
