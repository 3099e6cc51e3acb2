// libpng, read row by row straight into bands of 4-byte rows.
#include <png.h>

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "BandDecoders.h"
#include "CBandColour.h"
#include "ImageLoadLimits.h"
#include "PngColourSpace.h"
#include "PngDeviceReader.h"

namespace {

// The state the long jump may not lose: plain values only, no destructors.
struct Decode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
};

BandDecoders::Outcome Run(Decode& decode, PngDeviceReader& reader, const ImageLoadLimits& limits,
                          IBandSink& sink, const std::atomic_bool* cancel, CBandColour& colour,
                          bool& started) {
    using BandDecoders::Outcome;
    png_structp png = decode.png;
    png_infop info = decode.info;
    if (setjmp(png_jmpbuf(png)))
        return Outcome::Declined;
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // 16 bits and interlacing the general path decodes whole; those files go its way.
    if (reader.warned || bitDepth > 8 || interlace != PNG_INTERLACE_NONE || width == 0 ||
        height == 0 || width > static_cast<png_uint_32>(limits.maxSide) ||
        height > static_cast<png_uint_32>(limits.maxSide) ||
        std::int64_t{width} * height > limits.pixelLimit)
        return Outcome::Declined;
    // Colour chunks make the general path convert colour pictures to sRGB, which the bands do
    // alike; it converts grey and palette pictures otherwise, so those go its way.
    if (png_get_valid(png, info, PNG_INFO_iCCP | PNG_INFO_gAMA | PNG_INFO_cHRM) != 0) {
        if (bitDepth != 8 ||
            (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA))
            return Outcome::Declined;
        colour = CBandColour(PngColourSpace::OfFile(png, info));
    }
    // Every layout to blue, green, red and an opaque fourth byte.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // A file's own alpha takes the fourth byte. Bands are opaque: a file that turns out to have
    // a pixel that is not is declined there, and the general path keeps its transparency.
    // libpng expands a palette's transparency entries to alpha along with the palette.
    const bool hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return Outcome::Declined;
    const auto w = static_cast<std::int32_t>(width);
    const auto h = static_cast<std::int32_t>(height);
    started = true;
    if (!sink.Start(w, h))
        return Outcome::Stopped;
    const std::int32_t bandRows = BandRows(w, h);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::int32_t top = 0;
    while (top < h) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            return Outcome::Stopped;
        const std::int32_t rows = std::min(bandRows, h - top);
        std::uint8_t* band = sink.Acquire(rows);
        if (band == nullptr)
            return Outcome::Stopped;
        for (std::int32_t i = 0; i < rows; ++i)
            decode.rows[i] = band + static_cast<std::size_t>(rows - 1 - i) * stride;
        png_read_rows(png, decode.rows, nullptr, static_cast<png_uint_32>(rows));
        if (reader.warned)
            return Outcome::Declined;
        if (hasAlpha) {
            const std::size_t bytes = stride * static_cast<std::size_t>(rows);
            for (std::size_t i = 3; i < bytes; i += 4) {
                if (band[i] != 0xFF)
                    return Outcome::Declined;
            }
        }
        colour.Apply(band, w, rows);
        if (!sink.Commit(h - top - rows, rows))
            return Outcome::Stopped;
        top += rows;
    }
    // The end chunk and every checksum up to it, as a whole file has them.
    png_read_end(png, nullptr);
    return reader.warned ? Outcome::Declined : Outcome::Done;
}

}  // namespace

namespace BandDecoders {

Outcome DecodePng(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                  const std::atomic_bool* cancel) {
    if (!device.seek(0))
        return Outcome::Declined;
    PngDeviceReader reader{&device};
    Decode decode;
    decode.png = reader.CreateReadStruct();
    if (decode.png == nullptr)
        return Outcome::Declined;
    decode.info = png_create_info_struct(decode.png);
    if (decode.info == nullptr) {
        png_destroy_read_struct(&decode.png, nullptr, nullptr);
        return Outcome::Declined;
    }
    std::vector<png_bytep> rowPointers(kMaxBandRows);
    decode.rows = rowPointers.data();
    bool started = false;
    CBandColour colour;
    const Outcome outcome = Run(decode, reader, limits, sink, cancel, colour, started);
    png_destroy_read_struct(&decode.png, &decode.info, nullptr);
    if (outcome == Outcome::Declined && started)
        sink.Discard();
    return outcome;
}

}  // namespace BandDecoders
