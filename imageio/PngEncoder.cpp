#include "PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "ImageBuffer.h"

namespace {

// Rows per strip at least, so that a small picture is not split for nothing.
constexpr std::int32_t kLeastStripRows = 64;
constexpr unsigned kMostStrips = 8;

void AppendBigEndian32(QByteArray& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, type and data, and the checksum of type and data.
void AppendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* checked = reinterpret_cast<const Bytef*>(out.constData() + typeAt);
    AppendBigEndian32(out, static_cast<std::uint32_t>(
                               crc32(0, checked, static_cast<uInt>(data.size() + 4))));
}

// One strip of rows, filtered and deflated on its own: the Sub filter and zlib's run-length
// strategy look back no further than the row, so strips compress as well apart as together.
struct Strip {
    std::int32_t firstRow = 0;  // from the picture's top
    std::int32_t rows = 0;
    bool last = false;
    std::vector<std::uint8_t> deflated;
    std::uint32_t adler = 1;
    std::uint64_t filteredBytes = 0;
    bool ok = false;
};

// One row of 16-bit blue-green-red samples in the machine's order as the file's big-endian red,
// green, blue, Sub-filtered: each byte less the byte of the same sample of the pixel to its left.
void FilterWideRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* line) {
    line[0] = 1;
    std::uint8_t left[6] = {0, 0, 0, 0, 0, 0};
    for (std::int32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            std::uint16_t value = 0;
            std::memcpy(&value, source + 6 * x + 2 * (2 - c), 2);
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8),
                                           static_cast<std::uint8_t>(value)};
            for (int b = 0; b < 2; ++b) {
                line[1 + 6 * x + 2 * c + b] = static_cast<std::uint8_t>(bytes[b] - left[2 * c + b]);
                left[2 * c + b] = bytes[b];
            }
        }
    }
}

void EncodeStrip(Strip& strip, std::int32_t width, std::int32_t height,
                 const std::uint8_t* pixels, bool wide) {
    const std::int64_t rowSize = RowSize(width, wide ? PixelLayout::Bgr16 : PixelLayout::Bgr8);
    const std::size_t lineBytes = static_cast<std::size_t>(width) * (wide ? 6 : 3) + 1;
    std::vector<std::uint8_t> filtered(lineBytes * static_cast<std::size_t>(strip.rows));
    for (std::int32_t i = 0; wide && i < strip.rows; ++i) {
        FilterWideRow(pixels + (height - 1 - (strip.firstRow + i)) * rowSize, width,
                      filtered.data() + static_cast<std::size_t>(i) * lineBytes);
    }
    for (std::int32_t i = 0; !wide && i < strip.rows; ++i) {
        // The file's rows go top down; the buffer's bottom up, blue-green-red.
        const std::uint8_t* source = pixels + (height - 1 - (strip.firstRow + i)) * rowSize;
        std::uint8_t* line = filtered.data() + static_cast<std::size_t>(i) * lineBytes;
        line[0] = 1;  // Sub: each byte less the byte of the pixel to its left
        std::uint8_t left[3] = {0, 0, 0};
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t rgb[3] = {source[3 * x + 2], source[3 * x + 1], source[3 * x]};
            for (int c = 0; c < 3; ++c) {
                line[1 + 3 * x + c] = static_cast<std::uint8_t>(rgb[c] - left[c]);
                left[c] = rgb[c];
            }
        }
    }
    strip.filteredBytes = filtered.size();
    strip.adler = static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size())));
    z_stream stream{};
    // Raw deflate: the strips are joined into one zlib stream with one header and checksum.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
        return;
    strip.deflated.resize(deflateBound(&stream, static_cast<uLong>(filtered.size())) + 16);
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = strip.deflated.data();
    stream.avail_out = static_cast<uInt>(strip.deflated.size());
    // A strip before the last ends on a byte boundary without closing the stream.
    const int result = deflate(&stream, strip.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = strip.last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    strip.deflated.resize(strip.deflated.size() - stream.avail_out);
    deflateEnd(&stream);
    strip.ok = done;
}

}  // namespace

namespace PngEncoder {

bool Encode(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
            QByteArray& encoded, PixelLayout layout) {
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        (layout != PixelLayout::Bgr8 && layout != PixelLayout::Bgr16))
        return false;
    const bool wide = layout == PixelLayout::Bgr16;
    try {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const auto strips = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(height / kLeastStripRows, 1, std::min(cores, kMostStrips)));
        std::vector<Strip> parts(static_cast<std::size_t>(strips));
        for (std::int32_t s = 0; s < strips; ++s) {
            Strip& strip = parts[static_cast<std::size_t>(s)];
            strip.firstRow = static_cast<std::int32_t>(std::int64_t{height} * s / strips);
            strip.rows =
                static_cast<std::int32_t>(std::int64_t{height} * (s + 1) / strips) - strip.firstRow;
            strip.last = s == strips - 1;
        }
        std::vector<std::thread> helpers;
        for (std::size_t s = 1; s < parts.size(); ++s)
            helpers.emplace_back(EncodeStrip, std::ref(parts[s]), width, height, pixels, wide);
        EncodeStrip(parts[0], width, height, pixels, wide);
        for (std::thread& helper : helpers)
            helper.join();

        QByteArray header;
        AppendBigEndian32(header, static_cast<std::uint32_t>(width));
        AppendBigEndian32(header, static_cast<std::uint32_t>(height));
        // 8 or 16 bits, RGB, deflate, adaptive filtering, not interlaced.
        header.append(wide ? "\x10\x02\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
        QByteArray data;
        std::size_t deflatedBytes = 0;
        for (const Strip& strip : parts) {
            if (!strip.ok)
                return false;
            deflatedBytes += strip.deflated.size();
        }
        data.reserve(static_cast<qsizetype>(deflatedBytes + 6));
        // The zlib header of a 32 KiB window at the fastest level.
        data.append("\x78\x01", 2);
        std::uint32_t adler = parts.front().adler;
        for (std::size_t s = 0; s < parts.size(); ++s) {
            const Strip& strip = parts[s];
            data.append(reinterpret_cast<const char*>(strip.deflated.data()),
                        static_cast<qsizetype>(strip.deflated.size()));
            if (s > 0)
                adler = static_cast<std::uint32_t>(
                    adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.filteredBytes)));
        }
        AppendBigEndian32(data, adler);

        encoded.clear();
        encoded.reserve(data.size() + 64);
        encoded.append("\x89PNG\r\n\x1a\n", 8);
        AppendChunk(encoded, "IHDR", header);
        AppendChunk(encoded, "IDAT", data);
        AppendChunk(encoded, "IEND", QByteArray());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::system_error&) {
        return false;  // no thread could be started
    }
}

}  // namespace PngEncoder
