#pragma once

#include <cstdint>

struct ImageBuffer;

// How a picture's pixels lie in memory. Every layout keeps the blue, green, red order of the
// 24-bit rows (then alpha, where there is one), rows bottom first, each padded to a multiple of 4
// bytes, so the texture and the writers read any of them alike. Alpha is straight (colours not
// multiplied by it); 16-bit samples are in the machine's byte order.
enum class PixelLayout : std::uint8_t {
    Bgr8,    // opaque, 8 bits a channel: the layout of every picture that needs nothing more
    Bgra8,   // with alpha, 8 bits a channel
    Bgr16,   // opaque, 16 bits a channel
    Bgra16,  // with alpha, 16 bits a channel
};

namespace PixelLayouts {

constexpr bool HasAlpha(PixelLayout layout) {
    return layout == PixelLayout::Bgra8 || layout == PixelLayout::Bgra16;
}
constexpr bool IsWide(PixelLayout layout) {
    return layout == PixelLayout::Bgr16 || layout == PixelLayout::Bgra16;
}
constexpr int ChannelCount(PixelLayout layout) {
    return HasAlpha(layout) ? 4 : 3;
}
constexpr int BytesPerChannel(PixelLayout layout) {
    return IsWide(layout) ? 2 : 1;
}
constexpr int BytesPerPixel(PixelLayout layout) {
    return ChannelCount(layout) * BytesPerChannel(layout);
}
// The largest sample value: 255 or 65535.
constexpr int MaxValue(PixelLayout layout) {
    return IsWide(layout) ? 65535 : 255;
}
// The layout with the same depth and alpha or not.
constexpr PixelLayout Make(bool wide, bool alpha) {
    return wide ? (alpha ? PixelLayout::Bgra16 : PixelLayout::Bgr16)
                : (alpha ? PixelLayout::Bgra8 : PixelLayout::Bgr8);
}

// A 16-bit sample to 8 bits, rounded to the nearest level (v / 257).
constexpr std::uint8_t To8(std::uint16_t value) {
    return static_cast<std::uint8_t>((value + 128u - ((value + 128u) >> 8)) >> 8);
}

// Converts the picture in place to opaque 8-bit rows (Bgr8): alpha dropped as it is, the stored
// colour kept, 16-bit samples rounded. False, and the picture unchanged, when the new rows could
// not be allocated.
bool ToOpaque8(ImageBuffer& picture);

// Multiplies the colour of every pixel by its alpha, rounded, in place: the form in which
// interpolation lets no colour of a transparent pixel through. Opaque layouts are left alone.
void Premultiply(ImageBuffer& picture);
// An 8-bit picture with alpha (Bgra8) premultiplied into new 16-bit rows (Bgra16): each colour
// c x a / 255 kept to 1/257 of a level, so that a texel of alpha a keeps every one of its 256
// colour levels. False, and `wide` untouched, for another layout or when the rows could not be
// allocated.
bool PremultiplyWide(const ImageBuffer& picture, ImageBuffer& wide);

}  // namespace PixelLayouts
