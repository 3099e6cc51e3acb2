#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "CDirectBandSink.h"
#include "CImageIO.h"
#include "ImageBuffer.h"
#include "ImageTestSupport.h"

// Which pictures keep their transparency, and that they keep it exactly: straight alpha, the
// stored colour as the file gives it, rows bottom first.
namespace {

using ImageTestSupport::Encode;

// Takes whatever bands come and keeps nothing.
class IgnoredBands : public IBandReceiver {
public:
    bool Start(std::int32_t, std::int32_t) override { return true; }
    bool Band(std::int32_t, std::int32_t, const std::uint8_t*) override { return true; }
    void Discard() override {}
};

QString Corpus(const char* path) {
    return ImageTestSupport::CorporaRoot() + QLatin1Char('/') + QString::fromLatin1(path);
}

// An uncompressed TGA, bottom-up, of 8 or 32 bits a pixel: `pixels` in blue, green, red, alpha.
QByteArray Tga(int width, int height, int bits, const std::vector<std::uint8_t>& pixels) {
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    // Only the low byte of each side is set, so a side can be at most 255.
    bytes[12] = static_cast<char>(width);
    bytes[14] = static_cast<char>(height);
    bytes[16] = static_cast<char>(bits);
    // The low bits of this byte state how many alpha bits a pixel has. The bit for top-first rows
    // stays clear, which makes the file bottom-up.
    bytes[17] = static_cast<char>(bits == 32 ? 8 : 0);
    const int step = bits / 8;
    // The input has four bytes a pixel whatever the depth, so i moves by 4 while only step bytes
    // are copied. At 24 bits the pixel 50, 100, 200, 128 is written as 50, 100, 200.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        bytes.append(reinterpret_cast<const char*>(&pixels[i]), step);
    return bytes;
}

// B, G, R, A of pixel (x, y) from the bottom of a Bgra8 picture.
std::vector<int> Bgra(const ImageBuffer& picture, int x, int y) {
    const std::uint8_t* p = picture.pixels.get() + picture.RowBytes() * y + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

struct AlphaCount {
    int transparent = 0;
    int partial = 0;
    int opaque = 0;
};

// Reads four bytes a pixel through Bgra, so it must be given a Bgra8 picture; the cases that count
// expect that layout and run only once it has matched. Alpha 1 to 254 counts as partial.
AlphaCount CountAlpha(const ImageBuffer& picture) {
    AlphaCount count;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int alpha = Bgra(picture, x, y)[3];
            (alpha == 0 ? count.transparent : alpha == 255 ? count.opaque : count.partial) += 1;
        }
    }
    return count;
}

TEST(PictureAlphaTest, TransparencyIsKeptWhereThePictureHasAny) {
    QImage straight(2, 2, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(10, 20, 30, 0));
    straight.setPixel(1, 0, qRgba(200, 100, 50, 128));
    straight.setPixel(0, 1, qRgba(1, 2, 3, 255));
    straight.setPixel(1, 1, qRgba(90, 80, 70, 64));
    QImage opaqueRgba = straight;
    opaqueRgba.fill(qRgba(9, 8, 7, 255));
    // TGA pixels bottom row first: blue, green, red, alpha.
    const std::vector<std::uint8_t> tgaPixels = {30, 20, 10, 0,   50, 100, 200, 128,
                                                 3,  2,  1,  255, 70, 80,  90,  64};
    struct Case {
        const char* what;
        // The file's bytes: made here, or read from the corpora (`corpus`, within them).
        std::function<QByteArray()> bytes;
        const char* corpus;
        QString nameHint;
        PixelLayout layout;
        // Checks of the picture beyond its layout.
        std::function<void(const ImageBuffer&)> check;
    };
    const auto straightValues = [](bool topDown) {
        return [topDown](const ImageBuffer& picture) {
            // The file's top row is the buffer's top row (y = 1) for every format.
            const int top = topDown ? 1 : 0;
            EXPECT_EQ((std::vector<int>{30, 20, 10, 0}), Bgra(picture, 0, top));
            EXPECT_EQ((std::vector<int>{50, 100, 200, 128}), Bgra(picture, 1, top));
            EXPECT_EQ((std::vector<int>{3, 2, 1, 255}), Bgra(picture, 0, 1 - top));
            EXPECT_EQ((std::vector<int>{70, 80, 90, 64}), Bgra(picture, 1, 1 - top));
        };
    };
    const auto someTransparent = [](const ImageBuffer& picture) {
        const AlphaCount count = CountAlpha(picture);
        EXPECT_GT(count.transparent, 0);
        EXPECT_GT(count.opaque, 0);
    };
    const auto nothing = [](const ImageBuffer&) {};
    const Case cases[] = {
        {"PNG with alpha",
         [&] { return Encode(straight, "png"); },
         nullptr,
         {},
         PixelLayout::Bgra8,
         straightValues(true)},
        {"PNG whose alpha is all opaque",
         [&] { return Encode(opaqueRgba, "png"); },
         nullptr,
         {},
         PixelLayout::Bgr8,
         nothing},
        {"32-bit TGA", [&] { return Tga(2, 2, 32, tgaPixels); }, nullptr, QStringLiteral("x.tga"),
         PixelLayout::Bgra8, straightValues(false)},
        {"24-bit TGA", [&] { return Tga(2, 2, 24, tgaPixels); }, nullptr, QStringLiteral("x.tga"),
         PixelLayout::Bgr8, nothing},
        {"PNG colour key",
         {},
         "png/pngsuite/tbrn2c08.png",
         {},
         PixelLayout::Bgra8,
         [](const ImageBuffer& picture) {
             // A colour key makes pixels either transparent or opaque.
             EXPECT_EQ(0, CountAlpha(picture).partial);
             EXPECT_GT(CountAlpha(picture).transparent, 0);
         }},
        {"palette PNG with transparent entries",
         {},
         "png/pngsuite/tbbn3p08.png",
         {},
         PixelLayout::Bgra8,
         someTransparent},
        {"BMP with an alpha mask",
         {},
         "bmp/bmpsuite/q/rgba32-1.bmp",
         {},
         PixelLayout::Bgra8,
         [](const ImageBuffer& picture) { EXPECT_GT(CountAlpha(picture).partial, 0); }},
        {"BMP whose fourth byte is no alpha",
         {},
         "bmp/bmpsuite/q/rgb32fakealpha.bmp",
         {},
         PixelLayout::Bgr8,
         nothing},
    };
    // The cases made here run wherever the corpora are absent; the test then skips, naming the
    // files it lacked.
    QStringList missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.corpus != nullptr && !QFileInfo::exists(Corpus(c.corpus))) {
            missing << Corpus(c.corpus);
            continue;
        }
        const QByteArray bytes =
            c.corpus != nullptr ? ImageTestSupport::ReadFileBytes(Corpus(c.corpus)) : c.bytes();
        ASSERT_FALSE(bytes.isEmpty());
        for (const bool withSink : {false, true}) {
            SCOPED_TRACE(withSink ? "with a band sink" : "whole");
            CImageIO io;
            IgnoredBands bands;
            CDirectBandSink sink(bands);
            ImageBuffer picture;
            ASSERT_TRUE(io.LoadPictureData(bytes, c.nameHint, withSink ? &sink : nullptr, picture));
            if (io.LastLoadBanded()) {
                // Only opaque pictures come in bands.
                EXPECT_EQ(PixelLayout::Bgr8, c.layout);
                continue;
            }
            ASSERT_NE(nullptr, picture.pixels);
            EXPECT_EQ(c.layout, picture.layout);
            if (picture.layout == c.layout)
                c.check(picture);
            // Made opaque 8-bit, the picture keeps the stored colour and drops the alpha.
            ASSERT_FALSE(PixelLayouts::IsWide(picture.layout));
            ImageBuffer flat{
                picture.width, picture.height,
                std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(picture.ByteCount())),
                picture.layout};
            std::memcpy(flat.pixels.get(), picture.pixels.get(),
                        static_cast<std::size_t>(picture.ByteCount()));
            ASSERT_TRUE(PixelLayouts::ToOpaque8(flat));
            ASSERT_EQ(PixelLayout::Bgr8, flat.layout);
            const int step = PixelLayouts::BytesPerPixel(picture.layout);
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const std::uint8_t* stored = picture.pixels.get() + picture.RowBytes() * y +
                                                 static_cast<std::ptrdiff_t>(step) * x;
                    const std::uint8_t* opaque = flat.pixels.get() + flat.RowBytes() * y + 3 * x;
                    ASSERT_EQ(0, std::memcmp(stored, opaque, 3)) << x << ", " << y;
                }
            }
        }
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "corpus files not here: "
                     << missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
