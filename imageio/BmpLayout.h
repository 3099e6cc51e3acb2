#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Byte layout of BMP files and packed device-independent bitmaps, as pure functions so that the
// exact bytes can be checked without touching a file.
namespace BmpLayout {

inline constexpr std::int64_t kFileHeaderSize = 14;
inline constexpr std::int64_t kInfoHeaderSize = 40;
inline constexpr std::int64_t kHeaderSize = kFileHeaderSize + kInfoHeaderSize;
inline constexpr std::uint32_t kCompressionRgb = 0;

// Bytes of the pixel rows of an uncompressed 24-bit BMP: rows padded to 4 bytes, 64-bit so that
// no size can overflow. Zero for a non-positive size.
std::int64_t PixelDataSize24(std::int32_t width, std::int32_t height);

// True when a 24-bit BMP of this size can be described by the 32-bit size fields of its header.
bool FitsBmpHeader24(std::int32_t width, std::int32_t height);

// The 14-byte file header and the 40-byte info header of an uncompressed 24-bit bottom-up BMP,
// little-endian. The caller checks FitsBmpHeader24 first.
std::array<std::uint8_t, kHeaderSize> BuildBmpHeader24(std::int32_t width, std::int32_t height);

// The fields of a BITMAPINFOHEADER that a reader needs.
struct DibInfoHeader {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

// Reads the info header at the start of a packed DIB; nothing when fewer than 40 bytes are given.
std::optional<DibInfoHeader> ParseDibInfoHeader(const std::uint8_t* data, std::size_t size);

// Bytes of the pixel rows of an uncompressed DIB with this header: each row padded to 4 bytes,
// bottom row first when the height is positive. Nothing when the size or bit depth is not one
// that a plain copy can serve (non-positive sides, depth other than 24 or 32).
std::optional<std::int64_t> DibPixelDataSize(const DibInfoHeader& header);

}  // namespace BmpLayout
