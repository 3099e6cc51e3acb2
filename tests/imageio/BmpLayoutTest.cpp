#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "BmpLayout.h"
#include "ImageBuffer.h"
#include "TgaLayout.h"

namespace {

struct RowSizeCase {
    std::int64_t width;
    std::int64_t rowSize;
};

TEST(RowSize, PadsThreeBytesPerPixelToFour) {
    const RowSizeCase cases[] = {{0, 0},  {1, 4},      {2, 8},       {3, 12},     {4, 12},
                                 {5, 16}, {800, 2400}, {1023, 3072}, {1024, 3072}};
    for (const RowSizeCase& c : cases)
        EXPECT_EQ(RowSize(c.width), c.rowSize) << "width " << c.width;
}

TEST(RowSize, DoesNotOverflowForHugeSides) {
    // 2^31 - 1 pixels wide: 3 * width exceeds 32 bits.
    EXPECT_EQ(RowSize(2147483647), 6442450944);
    EXPECT_EQ(RowSize(16384) * 16384, 805306368);
}

TEST(BmpHeader, MatchesTheTableFor800x600) {
    const std::array<std::uint8_t, 54> expected = {
        'B',  'M',                           // bfType
        0x36, 0xF9, 0x15, 0x00,              // bfSize 1,440,054
        0x00, 0x00, 0x00, 0x00,              // reserved
        0x36, 0x00, 0x00, 0x00,              // bfOffBits 54
        0x28, 0x00, 0x00, 0x00,              // biSize 40
        0x20, 0x03, 0x00, 0x00,              // biWidth 800
        0x58, 0x02, 0x00, 0x00,              // biHeight 600
        0x01, 0x00,                          // biPlanes
        0x18, 0x00,                          // biBitCount 24
        0x00, 0x00, 0x00, 0x00,              // biCompression
        0x00, 0xF9, 0x15, 0x00,              // biSizeImage 1,440,000
        0,    0,    0,    0,    0, 0, 0, 0,  // pixels per metre
        0,    0,    0,    0,    0, 0, 0, 0,  // colour counts
    };
    EXPECT_EQ(BmpLayout::BuildBmpHeader24(800, 600), expected);
}

TEST(BmpHeader, CountsPaddedRowsForOddWidths) {
    // 5 x 3: rows of 15 pixel bytes padded to 16.
    const auto header = BmpLayout::BuildBmpHeader24(5, 3);
    auto u32 = [&header](int offset) {
        return header[offset] | header[offset + 1] << 8 | header[offset + 2] << 16 |
               header[offset + 3] << 24;
    };
    EXPECT_EQ(u32(2), 54 + 48);
    EXPECT_EQ(u32(18), 5);
    EXPECT_EQ(u32(22), 3);
    EXPECT_EQ(u32(34), 48);
}

TEST(BmpHeader, SizeFieldsBoundWhatCanBeWritten) {
    EXPECT_TRUE(BmpLayout::FitsBmpHeader24(1, 1));
    EXPECT_TRUE(BmpLayout::FitsBmpHeader24(16384, 16384));
    EXPECT_FALSE(BmpLayout::FitsBmpHeader24(0, 10));
    EXPECT_FALSE(BmpLayout::FitsBmpHeader24(10, -1));
    // 40000 x 40000 x 3 bytes do not fit the 32-bit bfSize.
    EXPECT_FALSE(BmpLayout::FitsBmpHeader24(40000, 40000));
}

std::vector<std::uint8_t> InfoHeader(std::int32_t width, std::int32_t height,
                                     std::uint16_t bitCount) {
    std::vector<std::uint8_t> bytes(40, 0);
    auto put = [&bytes](int offset, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(width), 4);
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2);
    put(14, bitCount, 2);
    put(16, 3, 4);
    put(32, 7, 4);
    return bytes;
}

TEST(DibInfoHeader, ReadsTheFieldsLittleEndian) {
    const auto bytes = InfoHeader(1024, -768, 24);
    const auto header = BmpLayout::ParseDibInfoHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headerSize, 40u);
    EXPECT_EQ(header->width, 1024);
    EXPECT_EQ(header->height, -768);
    EXPECT_EQ(header->planes, 1);
    EXPECT_EQ(header->bitCount, 24);
    EXPECT_EQ(header->compression, 3u);
    EXPECT_EQ(header->colorsUsed, 7u);
}

TEST(DibInfoHeader, RefusesShortInput) {
    const auto bytes = InfoHeader(2, 2, 24);
    EXPECT_FALSE(BmpLayout::ParseDibInfoHeader(bytes.data(), 39));
    EXPECT_FALSE(BmpLayout::ParseDibInfoHeader(nullptr, 40));
}

struct DibSizeCase {
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::int64_t expected;  // -1: refused
};

TEST(DibInfoHeader, PixelDataSizeUsesPaddedRows) {
    const DibSizeCase cases[] = {
        {1024, 768, 24, 2359296},
        {3, 2, 24, 24},
        {1, 1, 24, 4},
        {2, 2, 32, 16},
        {3, 1, 32, 12},
        {0, 5, 24, -1},
        {5, -5, 24, -1},
        {4, 4, 8, -1},
        {4, 4, 16, -1},
        {16384, 16384, 32, 1073741824},
    };
    for (const DibSizeCase& c : cases) {
        BmpLayout::DibInfoHeader header;
        header.width = c.width;
        header.height = c.height;
        header.bitCount = c.bitCount;
        const auto size = BmpLayout::DibPixelDataSize(header);
        if (c.expected < 0)
            EXPECT_FALSE(size) << c.width << "x" << c.height << "x" << c.bitCount;
        else
            EXPECT_EQ(size.value_or(-1), c.expected) << c.width << "x" << c.height;
    }
}

std::array<std::uint8_t, 18> TgaBytes(std::uint8_t imageType, std::uint16_t width,
                                      std::uint16_t height, std::uint8_t bits,
                                      std::uint8_t colorMapType = 0,
                                      std::uint16_t colorMapLength = 0,
                                      std::uint8_t colorMapBits = 0, std::uint8_t descriptor = 0) {
    std::array<std::uint8_t, 18> bytes{};
    bytes[1] = colorMapType;
    bytes[2] = imageType;
    bytes[5] = static_cast<std::uint8_t>(colorMapLength);
    bytes[6] = static_cast<std::uint8_t>(colorMapLength >> 8);
    bytes[7] = colorMapBits;
    bytes[12] = static_cast<std::uint8_t>(width);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = bits;
    bytes[17] = descriptor;
    return bytes;
}

struct TgaCase {
    const char* name;
    std::array<std::uint8_t, 18> bytes;
    bool plausible;
};

TEST(TgaHeader, TellsPlausibleHeadersFromOtherData) {
    const TgaCase cases[] = {
        {"true colour 24", TgaBytes(2, 10, 20, 24), true},
        {"true colour rle 32", TgaBytes(10, 10, 20, 32), true},
        {"grey 8", TgaBytes(3, 4, 4, 8), true},
        {"colour map 8", TgaBytes(1, 4, 4, 8, 1, 256, 24), true},
        {"colour map without map", TgaBytes(1, 4, 4, 8, 0, 0, 0), false},
        {"colour map of 5-bit entries", TgaBytes(1, 4, 4, 8, 1, 256, 5), false},
        {"width 0", TgaBytes(2, 0, 20, 24), false},
        {"height 0", TgaBytes(2, 10, 0, 24), false},
        {"true colour 8 bits", TgaBytes(2, 10, 10, 8), false},
        {"grey 24 bits", TgaBytes(3, 10, 10, 24), false},
        {"no image data", TgaBytes(0, 10, 10, 24), false},
        {"image type 4", TgaBytes(4, 10, 10, 24), false},
        {"colour map type 2", TgaBytes(2, 10, 10, 24, 2), false},
    };
    for (const TgaCase& c : cases)
        EXPECT_EQ(TgaLayout::ParseTgaHeader(c.bytes.data(), c.bytes.size()).has_value(),
                  c.plausible)
            << c.name;
    const auto png = std::array<std::uint8_t, 18>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_FALSE(TgaLayout::ParseTgaHeader(png.data(), png.size()));
    EXPECT_FALSE(TgaLayout::ParseTgaHeader(cases[0].bytes.data(), 17));
}

TEST(TgaHeader, ReadsSizeAndHorizontalOrigin) {
    const auto bytes = TgaBytes(2, 300, 2, 24, 0, 0, 0, 0x30);
    const auto header = TgaLayout::ParseTgaHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 300);
    EXPECT_EQ(header->height, 2);
    EXPECT_TRUE(header->rightToLeft);
}

TEST(TgaHeader, MinimumFileSizeCountsMapAndPixels) {
    auto sizeOf = [](const std::array<std::uint8_t, 18>& bytes) {
        return TgaLayout::MinimumFileSize(*TgaLayout::ParseTgaHeader(bytes.data(), bytes.size()));
    };
    EXPECT_EQ(sizeOf(TgaBytes(2, 10, 20, 24)), 18 + 600);
    EXPECT_EQ(sizeOf(TgaBytes(2, 10, 20, 15)), 18 + 400);
    EXPECT_EQ(sizeOf(TgaBytes(1, 4, 4, 8, 1, 256, 24)), 18 + 768 + 16);
    // Run-length data: at least one packet of header byte + pixel per 128 pixels.
    EXPECT_EQ(sizeOf(TgaBytes(10, 128, 2, 32)), 18 + 2 * 5);
    EXPECT_EQ(sizeOf(TgaBytes(10, 129, 1, 32)), 18 + 2 * 5);
    // 65535 x 65535 x 4 does not overflow.
    EXPECT_EQ(sizeOf(TgaBytes(2, 65535, 65535, 32)), 18 + 4LL * 65535 * 65535);
}

}  // namespace
