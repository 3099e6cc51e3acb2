/*
 * Builds the header of a 24-bit BMP file and reads the info header of a packed DIB, working only
 * on bytes and numbers in memory. Fields are put together and taken apart one byte at a time, so
 * the result depends on neither the machine's byte order nor the alignment of the buffer. For
 * writing, the size check comes before the header is built; for reading, the parsed header goes on
 * to the size calculation, which decides whether its layout is supported.
 */
#include "BmpLayout.h"

#include <limits>

#include "ImageBuffer.h"

namespace BmpLayout {
namespace {

void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::uint16_t GetU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t* at) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

}  // namespace

std::int64_t PixelDataSize24(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return 0;
    return RowSize(width) * height;
}

bool FitsBmpHeader24(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    // The file size, headers included, is the larger of the two size fields, so testing it covers
    // both.
    return PixelDataSize24(width, height) + kHeaderSize <=
           std::int64_t{std::numeric_limits<std::uint32_t>::max()};
}

std::array<std::uint8_t, kHeaderSize> BuildBmpHeader24(std::int32_t width, std::int32_t height) {
    std::array<std::uint8_t, kHeaderSize> header{};
    const auto imageSize = static_cast<std::uint32_t>(PixelDataSize24(width, height));
    std::uint8_t* bytes = header.data();
    // File header.
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes + 2, static_cast<std::uint32_t>(kHeaderSize) + imageSize);
    PutU16(bytes + 6, 0);
    PutU16(bytes + 8, 0);
    // Pixels start right after the two headers, at byte 54, as 24-bit pictures carry no palette
    // here.
    PutU32(bytes + 10, static_cast<std::uint32_t>(kHeaderSize));
    // Info header.
    PutU32(bytes + 14, static_cast<std::uint32_t>(kInfoHeaderSize));
    PutU32(bytes + 18, static_cast<std::uint32_t>(width));
    PutU32(bytes + 22, static_cast<std::uint32_t>(height));
    PutU16(bytes + 26, 1);
    PutU16(bytes + 28, 24);
    PutU32(bytes + 30, kCompressionRgb);
    PutU32(bytes + 34, imageSize);
    // Pixels per metre and both colour counts stay 0.
    return header;
}

std::optional<DibInfoHeader> ParseDibInfoHeader(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < static_cast<std::size_t>(kInfoHeaderSize))
        return std::nullopt;
    DibInfoHeader header;
    header.headerSize = GetU32(data + 0);
    header.width = static_cast<std::int32_t>(GetU32(data + 4));
    // A top-down DIB stores a negative height; the cast keeps the sign, and DibPixelDataSize then
    // returns nothing for it.
    header.height = static_cast<std::int32_t>(GetU32(data + 8));
    header.planes = GetU16(data + 12);
    header.bitCount = GetU16(data + 14);
    header.compression = GetU32(data + 16);
    header.colorsUsed = GetU32(data + 32);
    return header;
}

std::optional<std::int64_t> DibPixelDataSize(const DibInfoHeader& header) {
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    if (header.bitCount != 24 && header.bitCount != 32)
        return std::nullopt;
    const std::int64_t bitsPerRow = std::int64_t{header.width} * header.bitCount;
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 of pixels.
    const std::int64_t bytesPerRow = (bitsPerRow + 31) / 32 * 4;
    return bytesPerRow * header.height;
}

}  // namespace BmpLayout
