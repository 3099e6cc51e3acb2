#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

#include "BandDecoders.h"
#include "IPictureDecoder.h"
#include "PictureRows.h"

// What every decoder shares: the results it returns, the checks of size and cancel, and the copy
// of decoded rows into the bottom-up rows of the picture.
namespace PictureDecode {

inline constexpr int kRowsBetweenCancelChecks = 256;

bool IsCancelled(const std::atomic_bool* cancel);

// Whether a picture of this size may be decoded whole under `limits`.
bool SizeAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits);

DecodeResult Failed(LoadFailure failure, const QString& format = {});

// A refusal for size: larger than any texture can be is told apart from a broken header.
DecodeResult Refused(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits,
                     const QString& format);

// The refusal of a header's size past the side or the pixels any picture may have, whatever the
// memory; nothing for one within them (or with a side that is not positive, which the decoder
// judges itself). For a header the decoder's own reader cannot take at that size.
std::optional<DecodeResult> PastFixedLimits(std::int64_t width, std::int64_t height,
                                            const ImageLoadLimits& limits, const QString& format);

// The refusal of a file whose coded data cannot hold 1 % of the rows its header claims, even at
// the format's best compression: no decoder need allocate the picture to find that out. Nothing
// for one that could hold more, or whose bound is not known, and nothing for one that is to be
// decoded whole (no sink) past the memory, which is refused for that as it always was.
std::optional<DecodeResult> TooLittleData(const std::optional<PictureRows::CodedBound>& bound,
                                          const DecodeRequest& request, const QString& format);

// Decoded but not allocated: NoMemory, with the size in the status and the buffer.
DecodeResult OutOfMemory(std::int32_t width, std::int32_t height, const QString& format = {});

// The limits a decoder that holds the whole picture works under: it waits for the driver's own
// limit where that is still to come.
ImageLoadLimits SettledLimits(const ImageLoadLimits& limits);

// Allocates the output rows; a failure leaves the buffer without pixels.
bool AllocateBuffer(ImageBuffer& buffer, std::int32_t width, std::int32_t height,
                    PixelLayout layout);

// Whether every pixel of a Bgra8 picture is opaque after all (an RGBA file that uses none of
// its alpha).
bool AllOpaque(const ImageBuffer& picture);

// A picture with alpha that uses none of it is held, and drawn, as an opaque one. False when
// memory ran out for the opaque rows.
bool DropUnusedAlpha(DecodeResult& result);

// Copies top-down rows of pixels of `layout` into a bottom-up buffer, zeroing the fill bytes of
// each row. `rowAt(row, target)` writes the file's row `row`, counted from the top.
template <typename RowSource>
DecodeResult CopyRowsBottomUp(std::int32_t width, std::int32_t height, RowSource rowAt,
                              const std::atomic_bool* cancel,
                              PixelLayout layout = PixelLayout::Bgr8) {
    DecodeResult result;
    if (!AllocateBuffer(result.buffer, width, height, layout)) {
        result.status.failure = LoadFailure::NoMemory;
        result.status.width = width;
        result.status.height = height;
        return result;
    }
    const std::int64_t rowSize = RowSize(width, layout);
    const std::int64_t pixelBytes = std::int64_t{width} * PixelLayouts::BytesPerPixel(layout);
    for (std::int32_t row = 0; row < height; ++row) {
        if (row % kRowsBetweenCancelChecks == 0 && IsCancelled(cancel))
            return Failed(LoadFailure::Cancelled);
        std::uint8_t* target = result.buffer.pixels.get() + (height - 1 - row) * rowSize;
        rowAt(row, target);
        std::memset(target + pixelBytes, 0, static_cast<std::size_t>(rowSize - pixelBytes));
    }
    return result;
}

// One of the direct band decoders (BandDecoders) on the request's device and sink. Nothing when
// it declined the file, with the device back at the file's start for another way to decode it.
using BandDecode = BandDecoders::Outcome (*)(QIODevice&, const ImageLoadLimits&, IBandSink&,
                                             const std::atomic_bool*);
std::optional<DecodeResult> DecodeInBands(const DecodeRequest& request, BandDecode decode,
                                          const QString& format);

}  // namespace PictureDecode
