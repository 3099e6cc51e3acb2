/*
 * Decodes a 16-bit PNG through libpng into bottom-first rows that keep the full depth, with
 * colours brought to sRGB. Decode checks the header, has libpng deliver every picture as 16-bit
 * RGBA into a QImage, converts the colours there, then copies the rows into an ImageBuffer,
 * without alpha if no pixel uses it. A libpng error or a warning noted by the reader ends in
 * Declined. The caller's picture is replaced only in the last step, so any other outcome leaves it
 * alone.
 */
#include "Png16Decoder.h"

#include <png.h>

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "ImageLoadLimits.h"
#include "PngColourSpace.h"
#include "PngDeviceReader.h"

namespace {

// What the header said, once the transformations to 16-bit RGBA are set up.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    // The file gamma of a gAMA that is the file's only colour chunk, else 0.
    double plainGamma = 0.0;
};

// Plain values only between the long jumps.
bool ReadHeader(png_structp png, png_infop info, PngDeviceReader& reader,
                const ImageLoadLimits& limits, Header& header, QColorSpace& space) {
    // libpng reports an error by jumping back here. The target is valid only while this function
    // runs, so ReadRows sets its own.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &bitDepth, &colourType, nullptr, nullptr,
                 nullptr);
    // Beyond the limits the general path refuses the file with its own message.
    if (reader.warned || bitDepth != 16 || header.width == 0 || header.height == 0 ||
        header.width > static_cast<png_uint_32>(limits.maxSide) ||
        header.height > static_cast<png_uint_32>(limits.maxSide) ||
        (limits.maxPixels > 0 && std::int64_t{header.width} * header.height > limits.maxPixels) ||
        std::int64_t{header.width} * header.height > limits.pixelLimit ||
        png_get_valid(png, info, PNG_INFO_eXIf) != 0)
        return false;
    space = PngColourSpace::OfFile(png, info);
    // The gamma counts as plain only if none of the three other colour chunks is present;
    // otherwise plainGamma stays 0 and `space` decides.
    double gamma = 0.0;
    if (png_get_valid(png, info, PNG_INFO_cHRM | PNG_INFO_iCCP | PNG_INFO_sRGB) == 0 &&
        png_get_gAMA(png, info, &gamma) != 0 && gamma > 0.0)
        header.plainGamma = gamma;
    // A transparent colour key counts as alpha too, since it is turned into an alpha channel
    // below.
    header.hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // The colour key compares the file's own 16-bit samples: every pixel of that colour becomes
    // transparent, and no other.
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    // Opaque pictures get a full alpha sample, so that every pixel has the four samples
    // Format_RGBA64 expects.
    if (!header.hasAlpha)
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    // Samples in the machine's order, as QImage's 64-bit layout and the texture take them.
    png_set_swap(png);
    png_set_interlace_handling(png);
    // The transformations must all be set before this call, which works out the row size they lead
    // to.
    png_read_update_info(png, info);
    // Four samples of two bytes a pixel. Any other size would not match the QImage rows libpng
    // writes into.
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(header.width) * 8;
}

// The row pointers belong to the caller, so a jump out of libpng passes over no destructor here.
bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool Cancelled(const std::atomic_bool* cancel) {
    // Relaxed order is enough, as the flag guards no other data; a null pointer means that the
    // load cannot be cancelled.
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// A gamma alone is converted sample by sample at full precision (Qt's transform of 64-bit
// pictures is good to about 12 bits): sRGB-encoded (v^(1 / gamma)).
void ConvertGamma(QImage& image, double fileGamma) {
    // One entry for each possible sample, so the powers are computed 65,536 times whatever the
    // picture's size. With a file gamma of 1, sample 32768 is half of full light and becomes about
    // 0.735 of full scale.
    std::vector<std::uint16_t> table(65536);
    for (std::size_t v = 0; v < table.size(); ++v) {
        const double linear = std::pow(static_cast<double>(v) / 65535.0, 1.0 / fileGamma);
        const double encoded =
            linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
        // Clamped before rounding, so the result fits 16 bits.
        table[v] = static_cast<std::uint16_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 65535.0));
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The fourth sample is alpha, which is linear and must not go through the table.
            for (int c = 0; c < 3; ++c)
                row[4 * x + c] = table[row[4 * x + c]];
        }
    }
}

std::uint16_t Sample(const std::uint8_t* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

namespace Png16Decoder {

// The bit depth is at offset 24, so a head of fewer than 25 bytes answers false before that byte
// is read.
bool IsSixteenBit(const QByteArray& head) {
    // The signature, then the IHDR chunk: length, type, width, height, bit depth.
    return head.size() >= 25 && head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")) &&
           head.mid(12, 4) == QByteArrayLiteral("IHDR") &&
           static_cast<unsigned char>(head[24]) == 16;
}

Outcome Decode(QIODevice& device, const ImageLoadLimits& limits, const std::atomic_bool* cancel,
               ImageBuffer& picture) {
    if (!device.seek(0))
        return Outcome::Declined;
    // The reader must outlive the libpng structures; its `warned` flag is looked at after the
    // header and again after the rows.
    PngDeviceReader reader{&device};
    png_structp png = reader.CreateReadStruct();
    if (png == nullptr)
        return Outcome::Declined;
    png_infop info = png_create_info_struct(png);
    // Every way out once the read structure exists goes through here, so it is released exactly
    // once, also when no info structure could be made.
    const auto finish = [&png, &info](Outcome outcome) {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return outcome;
    };
    Header header;
    QColorSpace space;
    if (info == nullptr || !ReadHeader(png, info, reader, limits, header, space))
        return finish(Outcome::Declined);
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height),
                 QImage::Format_RGBA64);
    if (image.isNull())
        return finish(Outcome::NoMemory);
    // libpng writes straight into the image through these pointers, top row first, so the image
    // must not be copied or replaced until the rows are read.
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = image.scanLine(static_cast<int>(y));
    if (!ReadRows(png, info, rows.data()) || reader.warned)
        return finish(Outcome::Declined);
    // Called for its release alone: libpng's memory is freed before the conversions below ask for
    // more.
    finish(Outcome::Done);
    if (Cancelled(cancel))
        return Outcome::Cancelled;
    // A plain gamma takes the table at full precision; another valid space goes through Qt;
    // samples already in sRGB or without a usable space stay as they are.
    if (header.plainGamma > 0.0) {
        ConvertGamma(image, header.plainGamma);
    } else if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        // This only labels the samples with their space; the next call is what changes them.
        image.setColorSpace(space);
        image.convertToColorSpace(QColorSpace::SRgb);
        if (image.isNull())
            return Outcome::NoMemory;
    }
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    // Alpha that is 0xFFFF throughout is dropped, which saves 2 of 8 bytes a pixel. The search
    // stops at the first pixel that is not fully opaque.
    bool opaque = true;
    if (header.hasAlpha) {
        for (std::int32_t y = 0; y < height && opaque; ++y) {
            const std::uint8_t* row = image.constScanLine(y);
            for (std::int32_t x = 0; x < width; ++x) {
                if (Sample(row + 8 * x + 6) != 0xFFFF) {
                    opaque = false;
                    break;
                }
            }
        }
    }
    ImageBuffer result;
    result.width = width;
    result.height = height;
    result.layout = opaque ? PixelLayout::Bgr16 : PixelLayout::Bgra16;
    result.pixels.reset(new (std::nothrow)
                            std::uint8_t[static_cast<std::size_t>(result.ByteCount())]);
    if (!result.pixels)
        return Outcome::NoMemory;
    const int channels = PixelLayouts::ChannelCount(result.layout);
    const std::int64_t rowBytes = result.RowBytes();
    for (std::int32_t y = 0; y < height; ++y) {
        // QImage's rows run from the top and the buffer's from the bottom, so target row 0 takes
        // the last source row.
        const std::uint8_t* source = image.constScanLine(height - 1 - y);
        std::uint8_t* target = result.pixels.get() + rowBytes * y;
        // Clears the padding as well: 3 opaque pixels take 18 bytes of a 20-byte row.
        std::memset(target, 0, static_cast<std::size_t>(rowBytes));
        // The source always has 8 bytes a pixel; the target has 6, or 8 with alpha.
        for (std::int32_t x = 0; x < width; ++x, source += 8, target += 2 * channels) {
            // Red, green, blue, alpha to blue, green, red (and alpha).
            std::memcpy(target, source + 4, 2);
            std::memcpy(target + 2, source + 2, 2);
            std::memcpy(target + 4, source, 2);
            if (channels == 4)
                std::memcpy(target + 6, source + 6, 2);
        }
    }
    picture = std::move(result);
    return Outcome::Done;
}

}  // namespace Png16Decoder
