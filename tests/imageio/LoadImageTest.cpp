/*
 * Checks what CImageIO makes of pictures in several formats: colour, alpha, orientation, size
 * limits, broken input and cancellation. Most tests build their input in memory, load it and
 * compare single pixels, counted from the top, with the values that went in. The helpers between
 * the tests patch or assemble file bytes that Qt's encoder is not asked for, such as an Exif block
 * or a false PNG size. Where a refusal is expected, the result flag or the output buffer often
 * starts with the opposite value, so a call that leaves it untouched fails the test.
 */
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

#include "CImageIO.h"
#include "ImageTestSupport.h"

namespace {

using namespace ImageTestSupport;

using Bgr = std::array<std::uint8_t, 3>;

// Drops the alpha and uses the channel order of PixelFromTop, so the two results can be compared
// directly.
Bgr BgrOf(QRgb color) {
    return {static_cast<std::uint8_t>(qBlue(color)), static_cast<std::uint8_t>(qGreen(color)),
            static_cast<std::uint8_t>(qRed(color))};
}

// Compares channel by channel and returns the worst one, not a sum. The values are widened to int
// first so that the difference can be negative: 10 against 12 gives 2.
int LargestDifference(const Bgr& a, const Bgr& b) {
    int largest = 0;
    for (int i = 0; i < 3; ++i)
        largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
    return largest;
}

TEST(LoadImage, AlphaPngArrivesAsStoredColourWithItsAlpha) {
    QImage image(3, 2, QImage::Format_ARGB32);
    // The colours under alpha 0 and 10 are deliberately not black. Premultiplying or blending
    // during the load would change them, while a loader that keeps the stored colour returns them
    // exactly.
    const QRgb colors[2][3] = {{qRgba(10, 200, 30, 0), qRgba(90, 60, 30, 128), qRgba(1, 2, 3, 255)},
                               {qRgba(255, 0, 128, 10), qRgba(0, 0, 0, 0), qRgba(7, 8, 9, 200)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colors[y][x]);
    const QByteArray png = Encode(image, "png");
    // Guards the fixture: without an alpha channel in the encoded file the checks below would
    // prove nothing.
    ASSERT_TRUE(QImage::fromData(png).hasAlphaChannel());

    bool ok = false;
    const ImageBuffer loaded = LoadBytes(png, QString(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(loaded.width, 3);
    ASSERT_EQ(loaded.height, 2);
    ASSERT_EQ(loaded.layout, PixelLayout::Bgra8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelFromTop(loaded, x, y), BgrOf(colors[y][x])) << x << "," << y;
            // The buffer is bottom-up and two rows high, so picture row y is stored row 1 - y.
            // Alpha is the last of the 4 bytes: for x = 1, y = 0 it lies 7 bytes into the second
            // stored row.
            const std::uint8_t alpha = loaded.pixels[(1 - y) * loaded.RowBytes() + 4 * x + 3];
            EXPECT_EQ(alpha, qAlpha(colors[y][x])) << x << "," << y;
        }
    }
    // Made opaque, the picture keeps the stored colour of every pixel, transparent ones too.
    ImageBuffer opaque{loaded.width, loaded.height, nullptr, loaded.layout};
    opaque.pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(loaded.ByteCount()));
    // A deep copy, because ToOpaque8 changes the buffer it is given and the loaded one is const.
    // Copying ByteCount() bytes brings the row padding along, so the layouts match byte for byte.
    std::memcpy(opaque.pixels.get(), loaded.pixels.get(),
                static_cast<std::size_t>(loaded.ByteCount()));
    ASSERT_TRUE(PixelLayouts::ToOpaque8(opaque));
    ASSERT_EQ(opaque.layout, PixelLayout::Bgr8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelFromTop(opaque, x, y), BgrOf(colors[y][x])) << x << "," << y;
}

TEST(LoadImage, GreyPngArrivesAsEqualChannels) {
    QImage image(2, 1, QImage::Format_Grayscale8);
    image.scanLine(0)[0] = 17;
    image.scanLine(0)[1] = 240;
    bool ok = false;
    const ImageBuffer loaded = LoadBytes(Encode(image, "png"), QString(), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(PixelFromTop(loaded, 0, 0), (Bgr{17, 17, 17}));
    EXPECT_EQ(PixelFromTop(loaded, 1, 0), (Bgr{240, 240, 240}));
}

// Takes Qt's own colour transformation as the reference and allows a difference of 1 per channel
// for rounding. One colour fills the picture, so the pixel that is sampled does not matter.
TEST(LoadImage, EmbeddedProfileIsConvertedToSrgb) {
    const QRgb stored = qRgb(60, 180, 90);
    for (const auto named :
         {QColorSpace::DisplayP3, QColorSpace::AdobeRgb, QColorSpace::ProPhotoRgb}) {
        const QColorSpace profile(named);
        SCOPED_TRACE(profile.description().toStdString());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(stored);
        // This only tags the image; the stored values stay as filled. The encoder then embeds the
        // profile, and the conversion is left to the loader.
        image.setColorSpace(profile);
        const QByteArray png = Encode(image, "png");
        ASSERT_TRUE(QImage::fromData(png).colorSpace().isValid()) << "profile not embedded";

        const Bgr expected =
            BgrOf(profile.transformationToColorSpace(QColorSpace::SRgb).map(stored));
        // The fixture only shows a conversion if the profile really moves this colour.
        ASSERT_GT(LargestDifference(expected, BgrOf(stored)), 8);
        bool ok = false;
        const ImageBuffer loaded = LoadBytes(png, QString(), ok);
        ASSERT_TRUE(ok);
        EXPECT_LE(LargestDifference(PixelFromTop(loaded, 1, 2), expected), 1);
    }
}

// A JPEG with an Exif block that carries only the orientation tag, spliced in after SOI.
QByteArray WithExifOrientation(const QByteArray& jpeg, std::uint16_t orientation) {
    // The lengths are passed explicitly here and below because the literals contain zero bytes, at
    // which a plain C string would end.
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("II*\0\x08\0\0\0", 8);           // little-endian TIFF header, IFD at 8
    exif += QByteArray("\x01\0", 2);                    // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);  // tag 0x0112, SHORT, count 1
    // A SHORT sits in the first two bytes of the 4-byte value field, low byte first in this
    // little-endian block; the two zeros after it fill the field.
    exif += char(orientation & 0xFF);
    exif += char(orientation >> 8);
    exif += QByteArray(2, '\0');
    exif += QByteArray(4, '\0');  // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes but not the marker. The block is 32 bytes, so 34
    // is written, as 0x00 0x22: JPEG lengths are big-endian whatever the TIFF header says.
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// One orientation value with the size and red position expected after loading. The width and
// height are those of the turned picture, so the quarter turns swap 32 and 16.
struct OrientationCase {
    std::uint16_t orientation;
    std::int32_t width;
    std::int32_t height;
    // Where the stored picture's red top-left corner must appear, as a point well inside it.
    std::int32_t redX;
    std::int32_t redY;
};

TEST(LoadImage, ExifOrientationIsApplied) {
    // 32 x 16, a red 8 x 8 block in the top-left corner on grey.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray jpeg = Encode(image, "jpeg", 100);
    ASSERT_FALSE(jpeg.isEmpty());

    // The probe starts at (4, 4) in the stored picture. A half turn takes it to (31 - 4, 15 - 4) =
    // (27, 11), a clockwise quarter turn to (15 - 4, 4) = (11, 4), and an anticlockwise one to (4,
    // 31 - 4) = (4, 27).
    const OrientationCase cases[] = {
        {1, 32, 16, 4, 4},    // as stored
        {3, 32, 16, 27, 11},  // turned half way
        {6, 16, 32, 11, 4},   // turned a quarter clockwise: top-left goes top-right
        {8, 16, 32, 4, 27},   // turned a quarter anticlockwise: top-left goes bottom-left
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        bool ok = false;
        const ImageBuffer loaded =
            LoadBytes(WithExifOrientation(jpeg, c.orientation), QString(), ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(loaded.width, c.width);
        ASSERT_EQ(loaded.height, c.height);
        const Bgr red = PixelFromTop(loaded, c.redX, c.redY);
        // Loose bounds, since JPEG is lossy even at quality 100.
        EXPECT_GT(red[2], 200);
        EXPECT_LT(red[1], 60);
        // The point mirrored through the centre is grey in every orientation.
        const Bgr grey = PixelFromTop(loaded, c.width - 1 - c.redX, c.height - 1 - c.redY);
        EXPECT_LE(LargestDifference(grey, Bgr{128, 128, 128}), 6);
    }
}

// A PNG whose header claims another size, with a recomputed CRC so that the header itself is
// sound.
QByteArray WithPngSize(QByteArray png, std::uint32_t width, std::uint32_t height) {
    // An 8-byte signature and a 4-byte chunk length put the chunk type at 12, the width at 16 and
    // the height at 20. The array is taken by value, so the caller's copy keeps its size.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // Must follow both size writes. The checksum covers the 4 type bytes and the 13 data bytes, 17
    // from offset 12, and is stored right behind them at 29.
    qToBigEndian(PngCrc(png.mid(12, 17)), png.data() + 29);
    return png;
}

TEST(LoadImage, SidesBeyondTheLimitAreRefused) {
    QImage wide(20000, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QByteArray widePng = Encode(wide, "png");
    QImage small(64, 32, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QByteArray smallPng = Encode(small, "png");

    struct Case {
        const char* name;
        QByteArray bytes;
        std::int32_t maxSide;
        bool accepted;
    };
    // The pair at 63 and 64 shows that the limit applies to the longer side and is inclusive. The
    // altered headers keep the pixel data of the 64 x 32 picture, so only the claimed size
    // differs.
    const Case cases[] = {
        // Qt itself decodes these; only our own limit refuses them.
        {"20000 wide", widePng, 16384, false},
        {"64 x 32 at limit 63", smallPng, 63, false},
        {"64 x 32 at limit 64", smallPng, 64, true},
        {"header claims 16385 high", WithPngSize(smallPng, 64, 16385), 16384, false},
        {"header claims width 0", WithPngSize(smallPng, 0, 32), 16384, false},
        {"header claims 2^31 wide", WithPngSize(smallPng, 0x80000000u, 32), 16384, false},
    };
    for (const Case& c : cases) {
        // Starts as the wrong answer, so the loader has to set it in accepted and refused cases
        // alike.
        bool ok = !c.accepted;
        const ImageBuffer loaded = LoadBytes(c.bytes, QString(), ok, c.maxSide);
        EXPECT_EQ(ok, c.accepted) << c.name;
        EXPECT_EQ(loaded.pixels != nullptr, c.accepted) << c.name;
    }
}

TEST(LoadImage, WideBmpBeyondTheLimitIsRefused) {
    QTemporaryDir folder;
    const QString path = folder.filePath("wide.bmp");
    const ImageBuffer wide = MakePattern(20000, 2, 9);
    // MakePattern's rows are already bottom-up, so they are passed to the writer as they are.
    ASSERT_TRUE(CImageIO().SaveBmpFile(path, 20000, 2, wide.pixels.get()));
    bool ok = true;
    EXPECT_EQ(LoadFile(path, ok).pixels, nullptr);
    EXPECT_FALSE(ok);
    // The same file is fine under a limit that allows its width.
    EXPECT_NE(LoadFile(path, ok, 20000).pixels, nullptr);
    EXPECT_TRUE(ok);
}

// An uncompressed 24-bit TGA of 3 x 2 pixels, rows stored in the order the descriptor says.
QByteArray MakeTga(std::uint8_t descriptor, const QRgb (&topDown)[2][3]) {
    QByteArray tga(18, '\0');
    // Type 2 is uncompressed true colour. Width and height are 16-bit little-endian fields at 12
    // and 14; their high bytes stay zero for this size.
    tga[2] = 2;
    tga[12] = 3;
    tga[14] = 2;
    tga[16] = 24;
    tga[17] = static_cast<char>(descriptor);
    const bool topFirst = descriptor & 0x20;
    const bool rightFirst = descriptor & 0x10;
    for (int stored = 0; stored < 2; ++stored) {
        const int y = topFirst ? stored : 1 - stored;
        for (int column = 0; column < 3; ++column) {
            const QRgb color = topDown[y][rightFirst ? 2 - column : column];
            tga += char(qBlue(color));
            tga += char(qGreen(color));
            tga += char(qRed(color));
        }
    }
    return tga;
}

TEST(LoadImage, TgaArrivesUprightFromEveryOrigin) {
    const QRgb picture[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)}};
    for (const std::uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
        SCOPED_TRACE(testing::Message() << "descriptor " << int{descriptor});
        const QByteArray tga = MakeTga(descriptor, picture);
        bool ok = false;
        // TGA data does not begin with a signature, so the name supplies the format. The capital
        // extension also covers a hint that is not in lower case.
        const ImageBuffer loaded = LoadBytes(tga, QStringLiteral("picture.TGA"), ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(loaded.width, 3);
        ASSERT_EQ(loaded.height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(PixelFromTop(loaded, x, y), BgrOf(picture[y][x])) << x << "," << y;
    }
}

TEST(LoadImage, TruncatedTgaIsRefused) {
    const QRgb picture[2][3] = {};
    QByteArray tga = MakeTga(0, picture);
    // The width is now 0x03E8, low byte first, that is 3 * 256 + 232.
    tga[12] = char(0xE8);  // claims 1000 x 2: 6000 pixel bytes, of which 18 follow
    tga[13] = 3;
    bool ok = true;
    const ImageBuffer loaded = LoadBytes(tga, "truncated.tga", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(loaded.pixels, nullptr);
}

TEST(LoadImage, UnreadableInputFailsWithClearedOutputs) {
    QTemporaryDir folder;
    const QString text = folder.filePath("notes.png");
    ASSERT_TRUE(WriteFileBytes(text, "not a picture at all, just words"));
    const QString truncated = folder.filePath("truncated.png");
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The signature and header chunk take the first 33 bytes, so this cut leaves a readable size
    // and the load has to fail further on.
    ASSERT_TRUE(WriteFileBytes(truncated, Encode(image, "png").left(60)));
    const QString empty = folder.filePath("empty.bmp");
    ASSERT_TRUE(WriteFileBytes(empty, QByteArray()));

    // Besides bad contents, the list has a folder, a missing file and a device that never reaches
    // its end, which a reader waiting for the end of the file would not survive.
    for (const QString& path : {text, truncated, empty, folder.path(),
                                folder.filePath("missing.jpg"), QStringLiteral("/dev/zero")}) {
        // Filled with junk in every member, so that the checks below can tell clearing from
        // leaving alone.
        ImageBuffer picture{-1, -1, std::make_unique<std::uint8_t[]>(1), PixelLayout::Bgra16};
        EXPECT_FALSE(CImageIO().LoadPicture(NativePath::FromString(path), nullptr, picture))
            << path.toStdString();
        EXPECT_EQ(picture.width, 0);
        EXPECT_EQ(picture.height, 0);
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.layout, PixelLayout::Bgr8);
    }
}

TEST(LoadImage, CancelledBeforeStartingFails) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QRgb picture[2][3] = {};
    const std::atomic_bool cancelled{true};
    // The PNG goes in under a .tga name as well and must still load in the second call, so its
    // content has to count for more than the hint.
    for (const QByteArray& bytes : {Encode(image, "png"), MakeTga(0, picture)}) {
        ImageBuffer loaded;
        EXPECT_FALSE(CImageIO().LoadPictureData(bytes, "x.tga", nullptr, loaded, {}, &cancelled));
        EXPECT_EQ(loaded.pixels, nullptr);
        // The same bytes load once the flag is false, which shows that the refusal above came from
        // the cancellation and not from the input.
        const std::atomic_bool running{false};
        EXPECT_TRUE(CImageIO().LoadPictureData(bytes, "x.tga", nullptr, loaded, {}, &running));
    }
}

}  // namespace
