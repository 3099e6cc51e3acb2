#include "CPngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "BandDecoders.h"
#include "CCancellableDevice.h"
#include "CDecoderChatter.h"
#include "PictureDecode.h"
#include "PictureEnd.h"
#include "PictureRows.h"
#include "Png16Decoder.h"
#include "PngDeviceReader.h"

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

// libpng's long jump may not lose the row buffer, so it lives in the caller's frame.
void ReadRows(png_structp png, png_infop info, std::vector<png_byte>& row) {
    if (setjmp(png_jmpbuf(png)))
        return;
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    }
    png_read_end(png, nullptr);
}

// Reads the whole file with our own libpng, whose words go to the thread's chatter: for a file
// Qt's reader failed on, since it does not pass libpng's errors on.
void ReadQuietly(QIODevice& device) {
    if (!device.seek(0))
        return;
    PngDeviceReader reader{&device};
    png_structp png = reader.CreateReadStruct();
    if (png == nullptr)
        return;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;
    if (info != nullptr)
        ReadRows(png, info, row);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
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
    // Before anything of the claimed size is allocated, in bands or whole.
    if (std::optional<DecodeResult> refused = PictureDecode::TooLittleData(
            PictureRows::PngCodedBound(request.device), request, PictureFormat::Name(Kind())))
        return std::move(*refused);
    // Qt's reader would hold such a chunk whole, however long it says it is; the file is cut
    // short in it, and our own reader, which holds no more than the file could, says how.
    if (PictureEnd::PngChunkPastEnd(request.device)) {
        ReadQuietly(request.device);
        DecodeResult failed =
            PictureDecode::Failed(LoadFailure::Truncated, PictureFormat::Name(Kind()));
        failed.status.decoderSaid = chatter.Text();
        return failed;
    }
    if (!request.device.seek(0))
        return PictureDecode::Failed(LoadFailure::ReadError, PictureFormat::Name(Kind()));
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
    DecodeResult decoded = DecodeWithQt(request);
    const LoadFailure failure = decoded.status.failure;
    if ((failure == LoadFailure::Damaged || failure == LoadFailure::Truncated) &&
        !chatter.GaveUp()) {
        ReadQuietly(request.device);
        decoded.status.decoderSaid = chatter.Text();
    }
    return decoded;
}

bool CPngDecoder::IsCutShort(QIODevice& device) const {
    return PictureEnd::PngIsCutShort(device);
}
