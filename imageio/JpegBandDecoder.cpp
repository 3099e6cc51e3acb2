// libjpeg-turbo, read straight into bands of 4-byte rows.
#include <stdio.h>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QColorSpace>

#include "BandDecoders.h"
#include "CBandColour.h"
#include "ImageLoadLimits.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr int kIccMarker = JPEG_APP0 + 2;

struct Source {
    jpeg_source_mgr manager{};
    QIODevice* device = nullptr;
    JOCTET buffer[kReadChunk];
    bool ranOut = false;
};

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<Source*>(info->src);
    qint64 got = -1;
    try {
        got = source->device->read(reinterpret_cast<char*>(source->buffer), kReadChunk);
    } catch (...) {
        got = -1;
    }
    if (got <= 0) {
        // As libjpeg's own sources do: a fake end-of-image marker, with a warning that makes
        // the decode decline.
        source->ranOut = true;
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > 0) {
        if (static_cast<std::size_t>(count) <= source->manager.bytes_in_buffer) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
            return;
        }
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        source->manager.bytes_in_buffer = 0;
        FillInput(info);
    }
}

void NoOp(j_decompress_ptr) {}

struct ErrorManager {
    jpeg_error_mgr manager{};
    std::jmp_buf jump;
    bool warned = false;
};

void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Level -1 is a warning (corrupt data, data ending early); the rest are traces.
void EmitMessage(j_common_ptr info, int level) {
    if (level < 0)
        reinterpret_cast<ErrorManager*>(info->err)->warned = true;
}

void OutputNothing(j_common_ptr) {}

std::uint16_t Read16(const std::uint8_t* bytes, bool bigEndian) {
    return bigEndian ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1])
                     : static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
}

std::uint32_t Read32(const std::uint8_t* bytes, bool bigEndian) {
    return bigEndian ? std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                           std::uint32_t{bytes[2]} << 8 | bytes[3]
                     : std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
                           std::uint32_t{bytes[1]} << 8 | bytes[0];
}

// Whether an Exif block leaves the picture as it is stored: no orientation tag in its first
// directory, or orientation 1. Anything that cannot be read for sure counts as not.
bool ExifKeepsOrientation(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (size < 6 || std::memcmp(data, kExifHeader, 6) != 0)
        return true;  // not Exif: nothing the general path would apply
    const std::uint8_t* tiff = data + 6;
    const std::size_t length = size - 6;
    if (length < 8)
        return false;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return false;
    const std::uint32_t directory = Read32(tiff + 4, bigEndian);
    if (directory > length - 2)
        return false;
    const std::uint16_t entries = Read16(tiff + directory, bigEndian);
    if (std::size_t{directory} + 2 + std::size_t{entries} * 12 > length)
        return false;
    for (std::uint16_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = tiff + directory + 2 + std::size_t{i} * 12;
        if (Read16(entry, bigEndian) != 0x0112)
            continue;
        // A SHORT, one of it, is what every writer uses; anything else is left to Qt.
        if (Read16(entry + 2, bigEndian) != 3 || Read32(entry + 4, bigEndian) != 1)
            return false;
        return Read16(entry + 8, bigEndian) == 1;
    }
    return true;
}

bool IsIccMarker(const jpeg_marker_struct& marker) {
    return marker.marker == kIccMarker && marker.data_length >= 14 &&
           std::memcmp(marker.data, "ICC_PROFILE", 12) == 0;
}

// The profile the general path's reader takes from the file: the ICC markers' contents, in the
// order they come.
QColorSpace IccColourSpace(const jpeg_decompress_struct& info) {
    QByteArray profile;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (IsIccMarker(*marker))
            profile.append(reinterpret_cast<const char*>(marker->data) + 14,
                           static_cast<qsizetype>(marker->data_length) - 14);
    }
    return profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile);
}

bool HasIccProfile(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == kIccMarker && marker->data_length >= 12 &&
            std::memcmp(marker->data, "ICC_PROFILE", 12) == 0)
            return true;
    }
    return false;
}

// What the markers saved with the header say: whether the file can be decoded as it is stored.
bool MarkersAllowDirectDecode(const jpeg_decompress_struct& info) {
    bool sawExif = false;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == kExifMarker && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            // Only the first Exif block counts, as for the general path's reader.
            if (sawExif)
                continue;
            sawExif = true;
            if (!ExifKeepsOrientation(marker->data, marker->data_length))
                return false;
        }
    }
    return true;
}

// The state the long jump may not lose: plain values only, no destructors.
struct Decode {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    Source* source = nullptr;
    JSAMPROW* rows = nullptr;
};

// The decode between the long jumps: nothing here owns memory.
BandDecoders::Outcome Run(Decode& decode, const ImageLoadLimits& limits, IBandSink& sink,
                          const std::atomic_bool* cancel, CBandColour& colour, bool& started) {
    using BandDecoders::Outcome;
    jpeg_decompress_struct& info = decode.info;
    if (setjmp(decode.errors.jump))
        return Outcome::Declined;
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    jpeg_save_markers(&info, kIccMarker, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || decode.errors.warned)
        return Outcome::Declined;
    const bool plainColour = info.jpeg_color_space == JCS_YCbCr ||
                             info.jpeg_color_space == JCS_RGB ||
                             info.jpeg_color_space == JCS_GRAYSCALE;
    const std::int64_t width = info.image_width;
    const std::int64_t height = info.image_height;
    if (!plainColour || !MarkersAllowDirectDecode(info) || width <= 0 || height <= 0 ||
        width > limits.maxSide || height > limits.maxSide || width * height > limits.pixelLimit)
        return Outcome::Declined;
    // A progressive picture's coefficients are all held while it decodes, a few bytes a pixel
    // beside the texels: past what a picture decoded whole may cost, the general path refuses it
    // from its header before libjpeg allocates them.
    if (info.progressive_mode && limits.maxPixels > 0 && width * height > limits.maxPixels)
        return Outcome::Declined;
    if (HasIccProfile(info)) {
        // The general path converts colour pictures with a profile to sRGB, as the bands do
        // alike; grey ones it leaves, and those go its way.
        if (info.jpeg_color_space == JCS_GRAYSCALE || info.num_components != 3)
            return Outcome::Declined;
        colour = CBandColour(IccColourSpace(info));
    }
    // libjpeg's defaults (accurate integer IDCT, fancy upsampling) are what the general path
    // decodes with at full size, so both give the same pixels.
    info.out_color_space = JCS_EXT_BGRA;
    // A draft decode reduces the picture while it decodes, where the caller asks for it.
    const int reduction = limits.draftReduction
                              ? limits.draftReduction(static_cast<std::int32_t>(width),
                                                      static_cast<std::int32_t>(height))
                              : 1;
    if (reduction == 2 || reduction == 4 || reduction == 8) {
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned int>(reduction);
    }
    const std::int64_t scale = info.scale_denom == 0 ? 1 : info.scale_denom;
    if (!jpeg_start_decompress(&info) || info.output_components != 4 ||
        static_cast<std::int64_t>(info.output_width) != (width + scale - 1) / scale ||
        static_cast<std::int64_t>(info.output_height) != (height + scale - 1) / scale)
        return Outcome::Declined;
    const auto w = static_cast<std::int32_t>(info.output_width);
    const auto h = static_cast<std::int32_t>(info.output_height);
    started = true;
    if (!sink.Start(w, h))
        return Outcome::Stopped;
    const std::int32_t bandRows = BandRows(w, h);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::int32_t top = 0;  // rows decoded so far, from the picture's top
    while (top < h) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            return Outcome::Stopped;
        const std::int32_t rows = std::min(bandRows, h - top);
        std::uint8_t* band = sink.Acquire(rows);
        if (band == nullptr)
            return Outcome::Stopped;
        // The band is stored bottom row first: the picture's row top + i is band row rows-1-i.
        for (std::int32_t i = 0; i < rows; ++i)
            decode.rows[i] = band + static_cast<std::size_t>(rows - 1 - i) * stride;
        std::int32_t done = 0;
        while (done < rows) {
            const JDIMENSION got = jpeg_read_scanlines(&info, decode.rows + done,
                                                       static_cast<JDIMENSION>(rows - done));
            if (got == 0 || decode.errors.warned)
                return Outcome::Declined;
            done += static_cast<std::int32_t>(got);
        }
        colour.Apply(band, w, rows);
        if (!sink.Commit(h - top - rows, rows))
            return Outcome::Stopped;
        top += rows;
    }
    jpeg_finish_decompress(&info);
    return decode.errors.warned ? Outcome::Declined : Outcome::Done;
}

}  // namespace

namespace BandDecoders {

Outcome DecodeJpeg(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                   const std::atomic_bool* cancel) {
    // A file cut short makes libjpeg warn (the source gives it a fake end marker), and the decode
    // declines: the general path then tells what arrived and fills in the rest.
    if (!device.seek(0))
        return Outcome::Declined;

    auto source = std::make_unique<Source>();
    source->device = &device;
    source->manager.init_source = &NoOp;
    source->manager.fill_input_buffer = &FillInput;
    source->manager.skip_input_data = &SkipInput;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &NoOp;

    Decode decode;
    decode.source = source.get();
    decode.info.err = jpeg_std_error(&decode.errors.manager);
    decode.errors.manager.error_exit = &ErrorExit;
    decode.errors.manager.emit_message = &EmitMessage;
    decode.errors.manager.output_message = &OutputNothing;
    jpeg_create_decompress(&decode.info);
    decode.info.src = &source->manager;
    // Enough row pointers for the largest band any width allows.
    std::vector<JSAMPROW> rowPointers(kMaxBandRows);
    decode.rows = rowPointers.data();
    bool started = false;
    CBandColour colour;
    Outcome outcome = Run(decode, limits, sink, cancel, colour, started);
    jpeg_destroy_decompress(&decode.info);
    if (outcome == Outcome::Declined && started)
        sink.Discard();
    return outcome;
}

}  // namespace BandDecoders
