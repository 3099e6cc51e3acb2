#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <cstring>

#include "CImageIO.h"

namespace {

// Loads a bitmap resource into out values that start as garbage, so that clearing shows.
struct ResourceLoad {
    QStringList messages;
    bool ok = false;
    std::int32_t width = -7;
    std::int32_t height = -7;
    std::unique_ptr<std::uint8_t[]> pixels = std::make_unique<std::uint8_t[]>(1);

    ResourceLoad(std::uint16_t id, bool withAlpha) {
        CImageIO imageIO([this](const QString& text) { messages << text; });
        ok = imageIO.LoadBmpResource(id, width, height, pixels, withAlpha);
    }

    void ExpectCleared() const {
        EXPECT_FALSE(ok);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(pixels, nullptr);
    }
};

TEST(BmpResource, StartPictureIsCopiedWhole) {
    QFile resource(QStringLiteral(":/RT_BITMAP/129"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray raw = resource.readAll();
    ASSERT_EQ(raw.size(), 2359336);

    ResourceLoad load(129, false);
    ASSERT_TRUE(load.ok);
    EXPECT_TRUE(load.messages.isEmpty());
    EXPECT_EQ(load.width, 1024);
    EXPECT_EQ(load.height, 768);
    ASSERT_NE(load.pixels, nullptr);
    // The rows follow the 40-byte header unchanged: the first bytes are the bottom-left pixel.
    EXPECT_EQ(std::memcmp(load.pixels.get(), raw.constData() + 40, 2359296), 0);
}

TEST(BmpResource, AlphaFromTheTwentyFourBitPictureIsRefusedWithTheMessage) {
    ResourceLoad load(129, true);
    load.ExpectCleared();
    EXPECT_EQ(load.messages, QStringList{QStringLiteral("Number of channels is not correct")});
}

TEST(BmpResource, MissingIdentifierClearsSilently) {
    ResourceLoad load(4321, false);
    load.ExpectCleared();
    EXPECT_TRUE(load.messages.isEmpty());
}

TEST(BmpResource, ThirtyTwoBitPictureServesAlphaOnly) {
    ResourceLoad withAlpha(900, true);
    ASSERT_TRUE(withAlpha.ok);
    EXPECT_EQ(withAlpha.width, 2);
    EXPECT_EQ(withAlpha.height, 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(withAlpha.pixels[i], i + 1);
    EXPECT_TRUE(withAlpha.messages.isEmpty());

    ResourceLoad withoutAlpha(900, false);
    withoutAlpha.ExpectCleared();
    EXPECT_EQ(withoutAlpha.messages.size(), 1);
}

TEST(BmpResource, EightBitPictureIsTheWrongDepthEitherWay) {
    for (const bool withAlpha : {false, true}) {
        ResourceLoad load(901, withAlpha);
        load.ExpectCleared();
        EXPECT_EQ(load.messages.size(), 1) << "withAlpha " << withAlpha;
    }
}

TEST(BmpResource, OddWidthKeepsTheRowsPadded) {
    ResourceLoad load(903, false);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.width, 3);
    EXPECT_EQ(load.height, 2);
    // Two rows of 12 bytes: the second row starts at byte 12, not at byte 9.
    EXPECT_EQ(load.pixels[12], 13);
    EXPECT_EQ(load.pixels[23], 24);
}

TEST(BmpResource, UnsoundHeadersAreRefusedWithoutMessage) {
    // 902: fewer pixel bytes than the header promises; 904: top-down rows; 905: compressed.
    for (const std::uint16_t id : {902, 904, 905}) {
        ResourceLoad load(id, false);
        load.ExpectCleared();
        EXPECT_TRUE(load.messages.isEmpty()) << id;
    }
}

}  // namespace
