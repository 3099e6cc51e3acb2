#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The 18-byte header of a TGA file. TGA has no signature, so a plausible header is all there is to
// tell it from other data, and it is also where the picture's size is read before decoding.
namespace TgaLayout {

inline constexpr std::size_t kHeaderSize = 18;

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t colorMapLength = 0;
    std::uint8_t colorMapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelBits = 0;
    bool rightToLeft = false;  // pixels of a row stored from the right edge

    bool IsRunLengthEncoded() const { return imageType >= 9; }
};

// Reads the header; nothing when fewer than 18 bytes are given or the fields do not describe a
// colour-mapped, true-colour or greyscale picture (plain or run-length encoded) with a
// non-zero size and a bit depth that exists for its type.
std::optional<TgaHeader> ParseTgaHeader(const std::uint8_t* data, std::size_t size);

// The smallest file that can hold the whole picture this header describes: the headers and
// colour map, plus every pixel stored once, or for run-length data one packet per 128 pixels.
// A shorter file is truncated and is refused before any pixel array is allocated.
std::int64_t MinimumFileSize(const TgaHeader& header);

}  // namespace TgaLayout
