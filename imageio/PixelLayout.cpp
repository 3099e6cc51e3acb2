/*
 * Converts the pixel rows of an ImageBuffer between layouts and multiplies colours by alpha.
 * Conversions that change the pixel size fill a new buffer and hand it over only when it is
 * complete, so a failed allocation leaves the caller's picture as it was; Premultiply keeps the
 * size and works in place.
 */
#include "PixelLayout.h"

#include <cstring>
#include <new>
#include <utility>

#include "ImageBuffer.h"

namespace PixelLayouts {

namespace {

// Copied byte by byte because the rows are plain bytes: no alignment is needed, and the sample
// stays in the machine's order.
std::uint16_t Sample16(const std::uint8_t* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Store16(std::uint8_t* at, std::uint16_t value) {
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

bool ToOpaque8(ImageBuffer& picture) {
    // A picture without pixels counts as converted, but keeps its layout.
    if (picture.layout == PixelLayout::Bgr8 || !picture.pixels)
        return true;
    const std::int64_t targetRow = RowSize(picture.width);
    const std::int64_t sourceRow = picture.RowBytes();
    std::unique_ptr<std::uint8_t[]> rows(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(targetRow * picture.height)]);
    if (!rows)
        return false;
    const int step = BytesPerPixel(picture.layout);
    const bool wide = IsWide(picture.layout);
    for (std::int64_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.pixels.get() + y * sourceRow;
        std::uint8_t* target = rows.get() + y * targetRow;
        for (std::int32_t x = 0; x < picture.width; ++x, source += step, target += 3) {
            // Three channels only: where there is an alpha, `step` carries the source past it.
            for (int c = 0; c < 3; ++c)
                target[c] = wide ? To8(Sample16(source + 2 * c)) : source[c];
        }
        // `target` now stands at the end of the row's pixels, so this clears the padding: 5 pixels
        // take 15 bytes of a 16-byte row, leaving one.
        std::memset(target, 0,
                    static_cast<std::size_t>(targetRow - std::int64_t{picture.width} * 3));
    }
    // Pixels and layout must change together, since the row size is worked out from the layout.
    picture.pixels = std::move(rows);
    picture.layout = PixelLayout::Bgr8;
    return true;
}

bool PremultiplyWide(const ImageBuffer& picture, ImageBuffer& wide) {
    if (picture.layout != PixelLayout::Bgra8 || !picture.pixels)
        return false;
    ImageBuffer rows;
    rows.width = picture.width;
    rows.height = picture.height;
    rows.layout = PixelLayout::Bgra16;
    rows.pixels.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(rows.ByteCount())]);
    if (!rows.pixels)
        return false;
    const std::int64_t sourceRow = picture.RowBytes();
    const std::int64_t targetRow = rows.RowBytes();
    for (std::int64_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.pixels.get() + y * sourceRow;
        std::uint8_t* target = rows.pixels.get() + y * targetRow;
        for (std::int32_t x = 0; x < picture.width; ++x, source += 4, target += 8) {
            // Colour 200 at alpha 128 gives (6,579,200 + 127) / 255 = 25801. The largest product,
            // 255 x 255 x 257, fits 32 bits.
            const std::uint32_t alpha = source[3];
            // (c x 257) x (a x 257) / 65535, rounded: c x a x 257 / 255.
            for (int c = 0; c < 3; ++c)
                Store16(target + 2 * c,
                        static_cast<std::uint16_t>((source[c] * alpha * 257u + 127u) / 255u));
            // Alpha is only widened: 255 x 257 = 65535, so opaque stays fully opaque.
            Store16(target + 6, static_cast<std::uint16_t>(alpha * 257u));
        }
    }
    wide = std::move(rows);
    return true;
}

// The layout does not record that this was done, so a second call would multiply the colours
// again.
void Premultiply(ImageBuffer& picture) {
    if (!HasAlpha(picture.layout) || !picture.pixels)
        return;
    const std::int64_t rowBytes = picture.RowBytes();
    const bool wide = IsWide(picture.layout);
    for (std::int64_t y = 0; y < picture.height; ++y) {
        std::uint8_t* pixel = picture.pixels.get() + y * rowBytes;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (wide) {
                // Unsigned 32 bits just hold the largest case: 65535 x 65535 + 32767 is
                // 4,294,868,992.
                const std::uint32_t alpha = Sample16(pixel + 6);
                for (int c = 0; c < 3; ++c)
                    Store16(pixel + 2 * c,
                            static_cast<std::uint16_t>((Sample16(pixel + 2 * c) * alpha + 32767u) /
                                                       65535u));
                pixel += 8;
            } else {
                // Adding 127 rounds to the nearest level: 200 at alpha 128 is 25,727 / 255 = 100.
                const std::uint32_t alpha = pixel[3];
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 127u) / 255u);
                pixel += 4;
            }
        }
    }
}

}  // namespace PixelLayouts
