#pragma once

#include <array>
#include <cstdint>

class QIODevice;

// What a BMP's headers say, read the way the program has always read them (Windows headers of
// 40, 64, 108 or 124 bytes; any other size as the 12-byte OS/2 1.x header with 16-bit sides), so
// the files it took and the ones it refused stay as they were.
struct BmpHeaders {
    static constexpr std::uint32_t kRgb = 0;
    static constexpr std::uint32_t kRle8 = 1;
    static constexpr std::uint32_t kRle4 = 2;
    static constexpr std::uint32_t kBitFields = 3;

    // How a file's headers read.
    enum class Verdict {
        Read,
        Damaged,   // values no BMP has, or that the program never took
        CutShort,  // the file ends inside its headers, masks or palette
    };

    // One colour channel of a 16- or 32-bit pixel: its bits moved down to bit 0, then scaled by
    // 256 over the number of values they hold (a whole number), so 5 bits give 0 to 248 and
    // more than 8 bits give 0, as the program has always shown them.
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t scale = 0;

        std::uint32_t Of(std::uint32_t pixel) const {
            return (((pixel & mask) >> shift) * scale) & 0xFF;
        }
    };

    std::int64_t width = 0;
    std::int64_t height = 0;  // positive; `topDown` says which row comes first
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    // Palette files (1, 4 and 8 bits): the entries the file has, as 0xFFRRGGBB; an index past
    // them is black, or white for the second colour of a 1-bit file with one entry.
    int paletteEntries = 0;
    std::array<std::uint32_t, 256> palette{};
    // 16-, 24- and 32-bit files.
    Channel red, green, blue, alpha;
    bool hasAlpha = false;
    // Where the pixel data starts: the offset the file header gives, unless that points back
    // into the headers or the palette, in which case right after them.
    std::int64_t pixelStart = 0;

    bool Paletted() const { return bits <= 8; }
    bool RunLength() const { return compression == kRle8 || compression == kRle4; }
    // Bytes of one uncompressed row, padded to 4.
    std::int64_t Stride() const { return (width * bits + 31) / 32 * 4; }
    // The colour of palette index `index`.
    std::uint32_t Colour(int index) const;
    // The colour, with alpha, of a 16-, 24- or 32-bit pixel's value.
    std::uint32_t Direct(std::uint32_t pixel) const;

    // Reads the headers (and palette) of the BMP file from the device's start, leaving the
    // device anywhere. A picture of any size reads; its size is for the caller to judge.
    static Verdict Read(QIODevice& device, BmpHeaders& headers);
};
