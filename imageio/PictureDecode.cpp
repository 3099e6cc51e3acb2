/*
 * Builds the results that decoders hand back and judges a picture's size before memory is spent on
 * it. A size goes first to SizeAllowed or PastFixedLimits; when it fails, Refused works out which
 * limit it broke and fills in the numbers for the message. Decoding then either fills a whole
 * buffer from AllocateBuffer or runs through DecodeInBands, whose result carries a size but no
 * pixels. No state is kept here: limits, device, sink and cancel flag come in with each call.
 */
#include "PictureDecode.h"

#include <QIODevice>
#include <algorithm>
#include <new>

#include "CCancellableDevice.h"
#include "CHeldBandSink.h"

namespace PictureDecode {
namespace {

bool SideAllowed(std::int64_t side, const ImageLoadLimits& limits) {
    return side > 0 && side <= limits.maxSide;
}

// Both limits are inclusive, and a maxPixels of zero or less means that no memory limit applies.
bool PixelsAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    return width * height <= limits.pixelLimit &&
           (limits.maxPixels <= 0 || width * height <= limits.maxPixels);
}

}  // namespace

// A null flag means the load cannot be cancelled. Relaxed order is enough because only the flag's
// own value matters here.
bool IsCancelled(const std::atomic_bool* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

bool SizeAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    // The sides are tested first, so the product is formed only from positive sides within
    // maxSide.
    return SideAllowed(width, limits) && SideAllowed(height, limits) &&
           PixelsAllowed(width, height, limits);
}

DecodeResult Failed(LoadFailure failure, const QString& format) {
    DecodeResult result;
    result.status.failure = failure;
    result.status.format = format;
    return result;
}

DecodeResult Refused(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits,
                     const QString& format) {
    // Damaged is the answer unless a limit below is found broken, so a zero or negative side ends
    // up as damage.
    DecodeResult result = Failed(LoadFailure::Damaged, format);
    LoadStatus& status = result.status;
    // Moves the result out, so it must be the last step: a branch sets its own limit fields before
    // calling it.
    const auto refuse = [&](LoadFailure failure) {
        status.failure = failure;
        status.width = width;
        status.height = height;
        return std::move(result);
    };
    // Sides come before pixels: with a maxSide of 16384, a 20000 x 10 picture is refused for its
    // side although it has only 200000 pixels.
    if (width > limits.maxSide || height > limits.maxSide) {
        status.maxSide = limits.maxSide;
        status.limit = limits.maxSide >= ImageLoadLimits::kLargestSide ? SizeLimit::ProgramSide
                                                                       : SizeLimit::DriverSide;
        return refuse(LoadFailure::TooLarge);
    }
    if (width <= 0 || height <= 0)
        return result;
    if (width * height > limits.pixelLimit) {
        status.maxPixels = limits.pixelLimit;
        status.limit = limits.pixelLimit >= ImageLoadLimits::kLargestPixels
                           ? SizeLimit::ProgramPixels
                           : SizeLimit::GivenPixels;
        return refuse(LoadFailure::TooLarge);
    }
    // Both fixed limits have passed by now, so only maxPixels, the memory limit, can fail here. It
    // is turned back into bytes for the message.
    if (!PixelsAllowed(width, height, limits)) {
        status.bytesNeeded = width * height * limits.bytesPerPixel;
        status.bytesFree = limits.maxPixels * limits.bytesPerPixel;
        return refuse(LoadFailure::NoMemory);
    }
    return result;
}

std::optional<DecodeResult> PastFixedLimits(std::int64_t width, std::int64_t height,
                                            const ImageLoadLimits& limits, const QString& format) {
    // A product is taken only once both sides are known to be positive and within maxSide.
    if (width <= 0 || height <= 0 ||
        (width <= limits.maxSide && height <= limits.maxSide &&
         width * height <= limits.pixelLimit))
        return std::nullopt;
    return Refused(width, height, limits, format);
}

std::optional<DecodeResult> TooLittleData(const std::optional<PictureRows::CodedBound>& bound,
                                          const DecodeRequest& request, const QString& format) {
    // A share equal to kLeastRowShare still passes; only less is refused.
    if (!bound || bound->share >= PictureRows::kLeastRowShare)
        return std::nullopt;
    const ImageLoadLimits& limits = request.limits;
    if (request.sink == nullptr && limits.maxPixels > 0 &&
        bound->width * bound->height > limits.maxPixels)
        return std::nullopt;
    DecodeResult result = Failed(LoadFailure::Truncated, format);
    result.status.width = bound->width;
    result.status.height = bound->height;
    result.status.beyondData = true;
    result.status.codedBytes = bound->codedBytes;
    return result;
}

DecodeResult OutOfMemory(std::int32_t width, std::int32_t height, const QString& format) {
    DecodeResult result = Failed(LoadFailure::NoMemory, format);
    result.status.width = result.buffer.width = width;
    result.status.height = result.buffer.height = height;
    return result;
}

ImageLoadLimits SettledLimits(const ImageLoadLimits& limits) {
    ImageLoadLimits settled = limits;
    if (limits.driverMaxSide) {
        settled.maxSide = limits.driverMaxSide();
        // Cleared so that settling these limits again, or passing them on, does not ask the driver
        // a second time.
        settled.driverMaxSide = nullptr;
    }
    return settled;
}

bool AllocateBuffer(ImageBuffer& buffer, std::int32_t width, std::int32_t height,
                    PixelLayout layout) {
    // The size and layout must be set first, because ByteCount() takes them from the buffer. The
    // nothrow form gives null instead of an exception, which the return value reports.
    buffer.width = width;
    buffer.height = height;
    buffer.layout = layout;
    buffer.pixels.reset(new (std::nothrow)
                            std::uint8_t[static_cast<std::size_t>(buffer.ByteCount())]);
    return buffer.pixels != nullptr;
}

// Expects four bytes a pixel with alpha last, so callers must check the layout first. It stops at
// the first pixel that is not 0xFF.
bool AllOpaque(const ImageBuffer& picture) {
    const std::int64_t rowBytes = picture.RowBytes();
    for (std::int64_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.pixels.get() + y * rowBytes;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (row[4 * x + 3] != 0xFF)
                return false;
        }
    }
    return true;
}

// True also when there was nothing to do: a failed load, a banded result without pixels, another
// layout or alpha in real use.
bool DropUnusedAlpha(DecodeResult& result) {
    if (!result.status.Loaded() || !result.buffer.pixels ||
        result.buffer.layout != PixelLayout::Bgra8 || !AllOpaque(result.buffer))
        return true;
    return PixelLayouts::ToOpaque8(result.buffer);
}

// Needs a sink in the request, since it is dereferenced unchecked.
std::optional<DecodeResult> DecodeInBands(const DecodeRequest& request, BandDecode decode,
                                          const QString& format) {
    CCancellableDevice cancellable(request.device, request.cancel);
    CHeldBandSink held(*request.sink);
    const BandDecoders::Outcome outcome = decode(cancellable, request.limits, held, request.cancel);
    if (outcome == BandDecoders::Outcome::Declined) {
        // The decoder may have read part of the file already, so the next one needs the device
        // rewound.
        request.device.seek(0);
        return std::nullopt;
    }
    if (outcome == BandDecoders::Outcome::Stopped)
        return Failed(LoadFailure::Cancelled);
    DecodeResult result;
    result.banded = true;
    result.status.format = format;
    // The size is known to the held sink only after decoding, and the buffer's pixels stay null.
    result.buffer.width = held.Width();
    result.buffer.height = held.Height();
    return result;
}

}  // namespace PictureDecode
