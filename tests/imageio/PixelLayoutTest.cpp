/*
 * Checks the row size, the conversion to opaque 8-bit colour and the premultiplication by alpha on
 * pictures one row high. Row packs a list of sample values into an ImageBuffer, the function under
 * test changes that buffer in place, and Samples unpacks it again for comparison with a list. Both
 * helpers take the sample width from the layout, so one table can mix 8-bit and 16-bit cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageBuffer.h"
#include "PixelLayout.h"

namespace {

// A picture of `width` x 1 of the given layout whose row holds `samples` (then zero fill).
ImageBuffer Row(PixelLayout layout, std::int32_t width, const std::vector<std::uint16_t>& samples) {
    // ByteCount works from the size and layout, so these are set before the allocation. The empty
    // parentheses after the array zero it, which gives the fill bytes a known value.
    ImageBuffer picture;
    picture.width = width;
    picture.height = 1;
    picture.layout = layout;
    picture.pixels.reset(new std::uint8_t[static_cast<std::size_t>(picture.ByteCount())]());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A wide sample takes two bytes in the machine's own byte order, and memcpy spares the
        // byte buffer any alignment demands. In the narrow layouts the cast keeps the low 8 bits,
        // so table values there must not exceed 255.
        if (PixelLayouts::IsWide(layout))
            std::memcpy(picture.pixels.get() + 2 * i, &samples[i], 2);
        else
            picture.pixels[i] = static_cast<std::uint8_t>(samples[i]);
    }
    return picture;
}

// The count comes from the picture's current layout and leaves out the fill: two Bgra8 pixels give
// 8 samples, and 6 once they have become Bgr8.
std::vector<std::uint16_t> Samples(const ImageBuffer& picture) {
    const int count = picture.width * PixelLayouts::ChannelCount(picture.layout);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (PixelLayouts::IsWide(picture.layout))
            std::memcpy(&samples[static_cast<std::size_t>(i)], picture.pixels.get() + 2 * i, 2);
        else
            samples[static_cast<std::size_t>(i)] = picture.pixels[static_cast<std::size_t>(i)];
    }
    return samples;
}

TEST(PixelLayoutTest, RowsArePaddedToFourBytesInEveryLayout) {
    struct Case {
        PixelLayout layout;
        std::int64_t width;
        std::int64_t rowBytes;
    };
    // Bytes before and after rounding up to a multiple of four: 15 to 16, 20 stays, 30 to 32, 24
    // stays, and 6 to 8.
    for (const Case& c : {Case{PixelLayout::Bgr8, 5, 16}, Case{PixelLayout::Bgra8, 5, 20},
                          Case{PixelLayout::Bgr16, 5, 32}, Case{PixelLayout::Bgra16, 3, 24},
                          Case{PixelLayout::Bgr16, 1, 8}}) {
        EXPECT_EQ(c.rowBytes, RowSize(c.width, c.layout)) << static_cast<int>(c.layout);
    }
    // Without a layout the row size is that of Bgr8; seven pixels take 21 bytes, padded to 24.
    EXPECT_EQ(RowSize(7), RowSize(7, PixelLayout::Bgr8));
}

TEST(PixelLayoutTest, OpaqueEightBitDropsAlphaAndRoundsWideSamples) {
    struct Case {
        PixelLayout layout;
        std::vector<std::uint16_t> samples;
        std::vector<std::uint16_t> expected;
    };
    const Case cases[] = {
        // The stored colour of a transparent pixel stays, as the 24-bit loads always gave it.
        {PixelLayout::Bgra8, {10, 20, 30, 0, 1, 2, 3, 255}, {10, 20, 30, 1, 2, 3}},
        // 65535 / 257 = 255; 128 / 257 rounds to 0, 129 to 1; 32896 is exactly 128.
        {PixelLayout::Bgr16, {65535, 128, 129, 32896, 0, 385}, {255, 0, 1, 128, 0, 1}},
        {PixelLayout::Bgra16, {65535, 0, 32896, 7, 257, 514, 771, 0}, {255, 0, 128, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Two Bgr8 pixels fill 6 bytes of an 8-byte row, so bytes 6 and 7, checked below, are the
        // fill.
        ImageBuffer picture = Row(c.layout, 2, c.samples);
        ASSERT_TRUE(PixelLayouts::ToOpaque8(picture));
        EXPECT_EQ(PixelLayout::Bgr8, picture.layout);
        EXPECT_EQ(c.expected, Samples(picture)) << static_cast<int>(c.layout);
        // The fill bytes of the 24-bit row are zero.
        EXPECT_EQ(0, picture.pixels[6]);
        EXPECT_EQ(0, picture.pixels[7]);
    }
}

TEST(PixelLayoutTest, PremultiplyWeightsColourByAlphaAndLeavesOpaqueAlone) {
    struct Case {
        PixelLayout layout;
        std::vector<std::uint16_t> samples;
        std::vector<std::uint16_t> expected;
    };
    // The middle pixel has about half alpha and shows the rounding to nearest. With 8 bits, 200 *
    // 128 / 255 is 100.4 and gives 100, while 101 gives 50.7 and so 51. With 16 bits, 3 * 32768 /
    // 65535 is just over 1.5 and gives 2. Zero alpha clears the colour, full alpha keeps it, and
    // Bgr8 has no alpha to apply.
    const Case cases[] = {
        {PixelLayout::Bgra8, {255, 200, 100, 0, 255, 200, 101, 128, 9, 8, 7, 255},
         {0, 0, 0, 0, 128, 100, 51, 128, 9, 8, 7, 255}},
        {PixelLayout::Bgra16, {65535, 1000, 3, 0, 65535, 1000, 3, 32768, 9, 8, 7, 65535},
         {0, 0, 0, 0, 32768, 500, 2, 32768, 9, 8, 7, 65535}},
        {PixelLayout::Bgr8, {255, 0, 9, 1, 2, 3, 4, 5, 6}, {255, 0, 9, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        ImageBuffer picture = Row(c.layout, 3, c.samples);
        PixelLayouts::Premultiply(picture);
        EXPECT_EQ(c.expected, Samples(picture)) << static_cast<int>(c.layout);
    }
}

}  // namespace
