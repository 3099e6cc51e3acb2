/*
 * Turns the start of a BMP into a BmpHeaders, and stored pixel values into 0xAARRGGBB colours.
 * Read goes through the file header, the info header, the colour masks and the palette in file
 * order, with `at` tracking where the last of them ends, and returns at the first thing it cannot
 * accept. Colour and Direct work only from the fields Read filled in, so they have meaning only
 * after Verdict::Read.
 */
#include "BmpHeaders.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr std::int64_t kFileHeader = 14;
// The one header size read with 16-bit sides and 3-byte palette entries.
constexpr std::int32_t kOs2Header = 12;

// No bounds check: the caller makes sure four bytes exist from `at`. The bytes are widened to
// unsigned before the shift, as a top byte of 0x80 or more would not fit a signed int.
std::uint32_t Le32(const QByteArray& bytes, qsizetype at) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

std::uint16_t Le16(const QByteArray& bytes, qsizetype at) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

bool IsWindowsHeader(std::int32_t size) {
    return size == 40 || size == 64 || size == 108 || size == 124;
}

// The channel of `mask`, from its lowest set bit; nothing for a mask of all 32 bits, whose
// values have no count in 32 bits.
std::optional<BmpHeaders::Channel> ChannelOf(std::uint32_t mask) {
    // Mask 0x7C00 gives shift 10, 32 values and scale 8, so a full channel shows as 31 * 8 = 248.
    // An empty mask stops the loop at once with shift 0, and its channel reads 0 for each pixel.
    BmpHeaders::Channel channel;
    channel.mask = mask;
    while (channel.shift < 31 && ((mask >> channel.shift) & 1) == 0 && (mask >> channel.shift) != 0)
        ++channel.shift;
    // Added in 64 bits, since a full mask plus one would wrap to 0 and then be divided by.
    const std::uint64_t values = std::uint64_t{mask >> channel.shift} + 1;
    if (values > 0xFFFFFFFFu)
        return std::nullopt;
    channel.scale = static_cast<std::uint32_t>(256 / values);
    return channel;
}

// Bit fields are accepted only with 16 or 32 bits, so a file never has both masks after its header
// and a palette.
bool ValidLayout(int bits, std::uint32_t compression) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    switch (compression) {
        case BmpHeaders::kRgb:
            return true;
        case BmpHeaders::kRle8:
            return bits == 8;
        case BmpHeaders::kRle4:
            return bits == 4;
        case BmpHeaders::kBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

}  // namespace

// `index` must not be negative, as only the upper end is checked. Read keeps paletteEntries at 256
// or less, which keeps the lookup inside the array.
std::uint32_t BmpHeaders::Colour(int index) const {
    if (index < paletteEntries)
        return palette[static_cast<std::size_t>(index)];
    // What the pixels of an index past the palette have always shown.
    return bits == 1 ? 0xFFFFFFFFu : 0xFF000000u;
}

std::uint32_t BmpHeaders::Direct(std::uint32_t pixel) const {
    // Without an alpha mask the channel would read 0, fully transparent, so opaque is put in
    // instead.
    const std::uint32_t a = hasAlpha ? alpha.Of(pixel) : 0xFF;
    return a << 24 | red.Of(pixel) << 16 | green.Of(pixel) << 8 | blue.Of(pixel);
}

BmpHeaders::Verdict BmpHeaders::Read(QIODevice& device, BmpHeaders& headers) {
    if (!device.seek(0))
        return Verdict::CutShort;
    // The 14-byte file header plus the first field of the info header, its own size, which decides
    // how the rest is read.
    const QByteArray start = device.read(kFileHeader + 4);
    if (start.size() < 2 || !start.startsWith("BM"))
        return Verdict::Damaged;
    if (start.size() < kFileHeader + 4)
        return Verdict::CutShort;
    // An offset of 2^31 or more turns negative here and so loses to `at` in the final max.
    const auto dataOffset = static_cast<std::int32_t>(Le32(start, 10));
    const auto infoSize = static_cast<std::int32_t>(Le32(start, 14));
    if (infoSize < 0)
        return Verdict::Damaged;
    const bool windows = IsWindowsHeader(infoSize);
    // An OS/2 2.x header of 64 bytes has the Windows fields first, and the rest means nothing here.
    const std::int64_t fieldBytes = !windows ? kOs2Header : infoSize == 64 ? 40 : infoSize;
    // `info` starts at the info header, with the four size bytes already read put back in front,
    // so the offsets below count from the header's start.
    const QByteArray info = start.mid(kFileHeader) + device.read(fieldBytes - 4);
    if (info.size() < fieldBytes)
        return Verdict::CutShort;

    std::int64_t height = 0;
    int planes = 0;
    std::uint32_t colours = 0;
    if (windows) {
        headers.width = static_cast<std::int32_t>(Le32(info, 4));
        height = static_cast<std::int32_t>(Le32(info, 8));
        planes = Le16(info, 12);
        headers.bits = Le16(info, 14);
        headers.compression = Le32(info, 16);
        colours = Le32(info, 32);
    } else {
        // The 12-byte form has no compression field, so `compression` keeps what the caller passed
        // in: kRgb for a fresh BmpHeaders.
        headers.width = static_cast<std::int16_t>(Le16(info, 4));
        height = static_cast<std::int16_t>(Le16(info, 6));
        planes = Le16(info, 8);
        headers.bits = Le16(info, 10);
    }
    // INT_MIN is refused because its positive counterpart does not fit the 32-bit height that the
    // decoder narrows to.
    if (planes != 1 || !ValidLayout(headers.bits, headers.compression) || headers.width <= 0 ||
        height == 0 || height == INT_MIN)
        return Verdict::Damaged;
    headers.topDown = height < 0;
    headers.height = height < 0 ? -height : height;

    // Masks: in the header from 108 bytes on, else after a 40-byte one for bit fields.
    std::uint32_t masks[4] = {};
    // Uses the size the header declares, even where fewer bytes of it were read, as with 64.
    std::int64_t at = kFileHeader + infoSize;
    if (windows && infoSize >= 108) {
        for (int i = 0; i < 4; ++i)
            masks[i] = Le32(info, 40 + 4 * i);
    } else if (headers.compression == kBitFields) {
        // The size is compared first because a seek beyond the end can succeed on a file.
        if (at > device.size() || !device.seek(at))
            return Verdict::CutShort;
        const QByteArray bytes = device.read(12);
        if (bytes.size() < 12)
            return Verdict::CutShort;
        for (int i = 0; i < 3; ++i)
            masks[i] = Le32(bytes, 4 * i);
        at += 12;
    }
    if (headers.compression != kBitFields) {
        // Uncompressed direct colour has fixed layouts, whatever masks a header gives.
        const bool sixteen = headers.bits == 16;
        masks[0] = sixteen ? 0x7C00u : 0xFF0000u;
        masks[1] = sixteen ? 0x03E0u : 0xFF00u;
        masks[2] = sixteen ? 0x001Fu : 0xFFu;
        // Only a 32-bit file whose header names the fourth byte as alpha keeps it.
        if (headers.bits != 32 || masks[3] != 0xFF000000u)
            masks[3] = 0;
    }
    BmpHeaders::Channel* channels[] = {&headers.red, &headers.green, &headers.blue, &headers.alpha};
    for (int i = 0; i < 4; ++i) {
        const std::optional<BmpHeaders::Channel> channel = ChannelOf(masks[i]);
        if (!channel)
            return Verdict::Damaged;
        *channels[i] = *channel;
    }
    headers.hasAlpha = masks[3] != 0 && headers.bits > 8;

    if (headers.Paletted()) {
        // A count of 0 means the full set for the depth: 16 entries for 4 bits, which after a
        // 40-byte header moves `at` from 54 to 54 + 16 * 4 = 118.
        const std::int64_t entries = colours != 0 ? std::int64_t{colours} : 1 << headers.bits;
        if (entries < 1 || entries > 256)
            return Verdict::Damaged;
        const int entryBytes = infoSize == kOs2Header ? 3 : 4;
        if (at > device.size() || !device.seek(at))
            return Verdict::CutShort;
        const QByteArray table = device.read(entries * entryBytes);
        if (table.size() < entries * entryBytes)
            return Verdict::CutShort;
        headers.paletteEntries = static_cast<int>(entries);
        // Entries are stored blue, green, red; a fourth byte is skipped and each colour is made
        // opaque.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.constData());
        for (std::int64_t i = 0; i < entries; ++i, bytes += entryBytes)
            headers.palette[static_cast<std::size_t>(i)] = 0xFF000000u |
                                                           std::uint32_t{bytes[2]} << 16 |
                                                           std::uint32_t{bytes[1]} << 8 | bytes[0];
        at += entries * entryBytes;
    }
    // An offset back into the headers or the palette (0, often) means right after them.
    headers.pixelStart = std::max<std::int64_t>(at, dataOffset);
    return Verdict::Read;
}
