/*
 * Checks whether the first 18 bytes of some data can be a TGA header and works out how large the
 * file must at least be. The parser copies the fields, then tests them against the image type. The
 * size estimate relies on those tests, so give it a header that the parser returned.
 */
#include "TgaLayout.h"

namespace TgaLayout {
namespace {

// TGA stores 16-bit fields low byte first: bytes 0x80 0x02 give 0x0280 = 640 on any host.
std::uint16_t GetU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Rounds up to whole bytes, so 15 bits take (15 + 7) / 8 = 2.
constexpr std::int64_t BytesFor(std::int64_t bits) {
    return (bits + 7) / 8;
}

bool IsColorMapped(std::uint8_t imageType) {
    return imageType == 1 || imageType == 9;
}
bool IsTrueColor(std::uint8_t imageType) {
    return imageType == 2 || imageType == 10;
}
bool IsGrey(std::uint8_t imageType) {
    return imageType == 3 || imageType == 11;
}

}  // namespace

std::optional<TgaHeader> ParseTgaHeader(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kHeaderSize)
        return std::nullopt;
    TgaHeader header;
    header.idLength = data[0];
    header.colorMapType = data[1];
    header.imageType = data[2];
    header.colorMapLength = GetU16(data + 5);
    header.colorMapEntryBits = data[7];
    header.width = GetU16(data + 12);
    header.height = GetU16(data + 14);
    header.pixelBits = data[16];
    header.rightToLeft = (data[17] & 0x10) != 0;

    if (header.colorMapType > 1 || header.width == 0 || header.height == 0)
        return std::nullopt;
    const std::uint8_t bits = header.pixelBits;
    if (IsColorMapped(header.imageType)) {
        if (header.colorMapType != 1 || header.colorMapLength == 0 || (bits != 8 && bits != 16))
            return std::nullopt;
        const std::uint8_t entry = header.colorMapEntryBits;
        if (entry != 15 && entry != 16 && entry != 24 && entry != 32)
            return std::nullopt;
    } else if (IsTrueColor(header.imageType)) {
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
            return std::nullopt;
    } else if (IsGrey(header.imageType)) {
        if (bits != 8 && bits != 16)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return header;
}

std::int64_t MinimumFileSize(const TgaHeader& header) {
    // Counted for every image type, since a true-colour or grey file may carry a colour map ahead
    // of its pixels too.
    const std::int64_t colorMapBytes =
        header.colorMapType == 1
            ? std::int64_t{header.colorMapLength} * BytesFor(header.colorMapEntryBits)
            : 0;
    // Widened before multiplying, because 65535 x 65535 overflows a 32-bit int.
    const std::int64_t pixelCount = std::int64_t{header.width} * header.height;
    const std::int64_t pixelBytes = BytesFor(header.pixelBits);
    // 300 run-length pixels of 24 bits need at least (300 + 127) / 128 = 3 packets of 1 + 3 bytes,
    // 12 in all.
    const std::int64_t pixelData = header.IsRunLengthEncoded()
                                       ? (pixelCount + 127) / 128 * (1 + pixelBytes)
                                       : pixelCount * pixelBytes;
    return static_cast<std::int64_t>(kHeaderSize) + header.idLength + colorMapBytes + pixelData;
}

}  // namespace TgaLayout
