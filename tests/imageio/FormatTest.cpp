#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "CImageIO.h"
#include "ImageTestSupport.h"
#include "PictureMessage.h"
#include "PictureRows.h"

namespace {

using namespace ImageTestSupport;

QByteArray Le16(std::uint16_t value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray Le32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray Be16(std::uint16_t value) {
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
QByteArray Be32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A 1 x 1 GIF with a two-colour palette.
QByteArray Gif() {
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) +
           QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6) +
           QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) +
           QByteArray("\x02\x02\x44\x01\x00;", 6);
}

// A 1 x 1 uncompressed 8-bit grey TIFF in either byte order: one IFD of eight entries, then the
// pixel.
QByteArray Tiff(bool bigEndian) {
    const auto u16 = [bigEndian](std::uint16_t v) { return bigEndian ? Be16(v) : Le16(v); };
    const auto u32 = [bigEndian](std::uint32_t v) { return bigEndian ? Be32(v) : Le32(v); };
    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    tiff += u32(8);
    const std::uint16_t kShort = 3;
    const std::uint16_t kLong = 4;
    const struct {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;
    } entries[] = {{256, kShort, 1}, {257, kShort, 1}, {258, kShort, 8},
                   {259, kShort, 1}, {262, kShort, 1}, {273, kLong, 8 + 2 + 8 * 12 + 4},
                   {278, kShort, 1}, {279, kLong, 1}};
    tiff += u16(8);
    for (const auto& entry : entries) {
        tiff += u16(entry.tag) + u16(entry.type) + u32(1);
        // A SHORT sits in the first two bytes of the value field.
        tiff += entry.type == kShort ? u16(static_cast<std::uint16_t>(entry.value)) + u16(0)
                                     : u32(entry.value);
    }
    return tiff + u32(0) + QByteArray(1, char(0x80));
}

// The RIFF container and lossless header of a 1 x 1 WebP.
QByteArray WebP() {
    const QByteArray vp8l = QByteArray("\x2F\x00\x00\x00\x00", 5);
    return QByteArray("RIFF", 4) + Le32(4 + 8 + vp8l.size()) + "WEBP" + "VP8L" + Le32(vp8l.size()) +
           vp8l + QByteArray(1, '\0');
}

const char kSvgBody[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
    "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>\n";

// An icon or cursor directory with one 1 x 1 32-bit entry and its bitmap.
QByteArray Icon(std::uint16_t type) {
    QByteArray dib = Le32(40) + Le32(1) + Le32(2) + Le16(1) + Le16(32) + QByteArray(24, '\0');
    dib += QByteArray("\x10\x20\x30\xFF", 4) + QByteArray(4, '\0');
    return Le16(0) + Le16(type) + Le16(1) + QByteArray("\x01\x01\x00\x00", 4) + Le16(1) + Le16(32) +
           Le32(static_cast<std::uint32_t>(dib.size())) + Le32(22) + dib;
}

QByteArray FileTypeBox(const char* major, const QByteArray& compatible) {
    const QByteArray body = QByteArray(major, 4) + QByteArray(4, '\0') + compatible;
    return Be32(static_cast<std::uint32_t>(8 + body.size())) + "ftyp" + body;
}

// An uncompressed 24-bit TGA of 2 x 1 pixels.
QByteArray Tga() {
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    return tga + QByteArray("\x01\x02\x03\x04\x05\x06", 6);
}

struct RefusalCase {
    const char* what;
    QByteArray bytes;
    const char* fileName;  // the name a file of this kind was given, to mislead
    LoadFailure failure;
    const char* format;
    const char* reason;
};

// Every format we recognise but do not read is refused by its signature, whatever the file is
// called, and the reason names it. None of them passes for a TGA under a .tga name either.
TEST(Formats, ForeignSignaturesAreRefusedByName) {
    const char* notRead = ", not a format we read (BMP, JPEG, PNG, TGA)";
    const RefusalCase cases[] = {
        {"GIF", Gif(), "photo.jpg", LoadFailure::UnknownFormat, "GIF", "a GIF picture"},
        {"TIFF, little-endian", Tiff(false), "scan.bmp", LoadFailure::UnknownFormat, "TIFF",
         "a TIFF picture"},
        {"TIFF, big-endian", Tiff(true), "scan.png", LoadFailure::UnknownFormat, "TIFF",
         "a TIFF picture"},
        {"BigTIFF", QByteArray("II+\0\x08\0\0\0", 8) + QByteArray(16, '\0'), "big.jpg",
         LoadFailure::UnknownFormat, "TIFF", "a TIFF picture"},
        {"WebP", WebP(), "web.png", LoadFailure::UnknownFormat, "WebP", "a WebP picture"},
        {"SVG after an XML declaration and a comment",
         QByteArray("<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n") + kSvgBody, "logo.png",
         LoadFailure::UnknownFormat, "SVG", "an SVG drawing"},
        {"SVG after a byte-order mark and blanks", QByteArray("\xEF\xBB\xBF \n\t") + kSvgBody,
         "logo.bmp", LoadFailure::UnknownFormat, "SVG", "an SVG drawing"},
        {"XML that is not SVG", QByteArray("<?xml version=\"1.0\"?><note>hi</note>"), "note.jpg",
         LoadFailure::UnknownFormat, "XML", "an XML document"},
        {"ICO", Icon(1), "icon.png", LoadFailure::UnknownFormat, "ICO", "an ICO icon"},
        {"CUR", Icon(2), "cursor.bmp", LoadFailure::UnknownFormat, "CUR", "a CUR cursor"},
        {"PSD",
         QByteArray("8BPS\0\x01", 6) + QByteArray(6, '\0') + Be16(3) + Be32(1) + Be32(1) + Be16(8) +
             Be16(3) + QByteArray(12, '\0'),
         "layers.png", LoadFailure::UnknownFormat, "PSD", "a PSD picture"},
        {"JPEG 2000 file", QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12) + FileTypeBox("jp2 ", "jp2 "),
         "photo.jpg", LoadFailure::UnknownFormat, "JPEG 2000", "a JPEG 2000 picture"},
        {"JPEG 2000 codestream", QByteArray("\xFF\x4F\xFF\x51\x00\x2F", 6) + QByteArray(40, '\0'),
         "photo.jpg", LoadFailure::UnknownFormat, "JPEG 2000", "a JPEG 2000 picture"},
        {"JPEG XL codestream", QByteArray("\xFF\x0A\xFA\x1F", 4) + QByteArray(20, '\0'),
         "photo.jpg", LoadFailure::UnknownFormat, "JPEG XL", "a JPEG XL picture"},
        {"HEIF", FileTypeBox("heic", "mif1heic") + QByteArray(16, '\0'), "phone.jpg",
         LoadFailure::UnknownFormat, "HEIF", "a HEIF picture"},
        {"AVIF behind a generic major brand", FileTypeBox("mif1", "avifmiaf") + QByteArray(16, 0),
         "web.png", LoadFailure::UnknownFormat, "AVIF", "an AVIF picture"},
        {"PDF", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"), "page.png",
         LoadFailure::UnknownFormat, "PDF", "a PDF document"},
        {"PPM", QByteArray("P6\n1 1\n255\n\x10\x20\x30", 14), "pixel.bmp",
         LoadFailure::UnknownFormat, "PNM", "a PNM picture"},
        {"PGM", QByteArray("P5 2 1 255 \x10\x20", 13), "pixel.png", LoadFailure::UnknownFormat,
         "PNM", "a PNM picture"},
        {"QOI",
         QByteArray("qoif") + Be32(1) + Be32(1) + QByteArray("\x03\x00\xFE\x10\x20\x30", 6) +
             QByteArray(7, '\0') + QByteArray(1, '\x01'),
         "pixel.png", LoadFailure::UnknownFormat, "QOI", "a QOI picture"},
        {"HTML page", QByteArray("<!DOCTYPE html>\n<!-- a page --><html><body>hi</body></html>"),
         "page.png", LoadFailure::UnknownFormat, "",
         "not a picture format we read (BMP, JPEG, PNG, TGA)"},
        {"SVG after a doctype, no declaration",
         QByteArray("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"\">\n") + kSvgBody,
         "drawing.jpg", LoadFailure::UnknownFormat, "SVG", "an SVG drawing"},
        {"words", QByteArray("just some words, no picture"), "notes.png",
         LoadFailure::UnknownFormat, "", "not a picture format we read (BMP, JPEG, PNG, TGA)"},
        {"PNG's first four bytes only", QByteArray("\x89PNG and then words"), "half.png",
         LoadFailure::UnknownFormat, "", "not a picture format we read (BMP, JPEG, PNG, TGA)"},
    };
    QTemporaryDir folder;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString expectedReason =
            QString::fromLatin1(c.reason) + (*c.format != '\0' ? QString::fromLatin1(notRead) : "");
        for (const QString& name : {QString::fromLatin1(c.fileName), QStringLiteral("as.tga")}) {
            SCOPED_TRACE(name.toStdString());
            const QString path = folder.filePath(name);
            ASSERT_TRUE(WriteFileBytes(path, c.bytes));
            CImageIO io;
            ImageBuffer picture;
            picture.width = -1;
            picture.height = -1;
            EXPECT_FALSE(io.LoadPicture(NativePath::FromString(path), nullptr, picture));
            EXPECT_EQ(picture.pixels, nullptr);
            EXPECT_EQ(picture.width, 0);
            EXPECT_EQ(io.LastLoadStatus().failure, c.failure);
            EXPECT_EQ(io.LastLoadStatus().format.toStdString(), c.format);
            EXPECT_EQ(PictureMessage::Text(io.LastLoadStatus(), path),
                      QStringLiteral("Picture loading failed\n") + name + "\n" + expectedReason);
        }
    }
}

// TGA has no signature: its .tga name stands in for one. A valid TGA header under another name
// is told apart, not decoded, and the reason says what would make it load.
TEST(Formats, TgaIsReadOnlyUnderItsName) {
    QTemporaryDir folder;
    for (const char* name : {"picture.tga", "PICTURE.TGA"}) {
        bool ok = false;
        const ImageBuffer loaded = LoadBytes(Tga(), QString::fromLatin1(name), ok);
        EXPECT_TRUE(ok) << name;
        EXPECT_EQ(loaded.width, 2) << name;
        EXPECT_EQ(PixelFromTop(loaded, 1, 0), (std::array<std::uint8_t, 3>{4, 5, 6})) << name;
    }
    for (const char* name : {"picture.dat", "picture", "picture.tga.png"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(WriteFileBytes(path, Tga()));
        CImageIO io;
        ImageBuffer picture;
        EXPECT_FALSE(io.LoadPicture(NativePath::FromString(path), nullptr, picture)) << name;
        EXPECT_EQ(io.LastLoadStatus().failure, LoadFailure::UnnamedTga) << name;
        EXPECT_EQ(PictureMessage::Text(io.LastLoadStatus(), path),
                  QStringLiteral("TGA Loading failed\n") + QString::fromLatin1(name) +
                      "\nit looks like a TGA picture, which is read only from a file named .tga");
    }
}

// The formats we read are chosen by their content, not by the name.
TEST(Formats, ContentDecidesNotTheName) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    const struct {
        const char* format;
        const char* name;
        const char* reported;
    } cases[] = {{"png", "really.jpg", "PNG"},
                 {"jpeg", "really.bmp", "JPEG"},
                 {"bmp", "really.png", "BMP"},
                 {"png", "really.tga", "PNG"}};
    QTemporaryDir folder;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteFileBytes(path, Encode(image, c.format, 95)));
        CImageIO io;
        ImageBuffer loaded;
        ASSERT_TRUE(io.LoadPicture(NativePath::FromString(path), nullptr, loaded)) << c.name;
        EXPECT_EQ(io.LastLoadStatus().format.toStdString(), c.reported) << c.name;
        EXPECT_EQ(loaded.width, 6) << c.name;
        const auto pixel = PixelFromTop(loaded, 3, 2);
        EXPECT_NEAR(pixel[2], 200, 4) << c.name;
        EXPECT_NEAR(pixel[0], 50, 4) << c.name;
    }
}

// An 8-bit BMP of `width` x `height` with a grey palette and the given pixel data; RLE8 when
// `compression` is 1.
QByteArray Bmp8(std::int32_t width, std::int32_t height, std::uint32_t compression,
                const QByteArray& data, std::uint16_t bits = 8) {
    QByteArray palette;
    for (int i = 0; i < (1 << bits); ++i)
        palette += QByteArray(3, char(i)) + QByteArray(1, '\0');
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    const QByteArray info = Le32(40) + Le32(static_cast<std::uint32_t>(width)) +
                            Le32(static_cast<std::uint32_t>(height)) + Le16(1) + Le16(bits) +
                            Le32(compression) + Le32(static_cast<std::uint32_t>(data.size())) +
                            Le32(2835) + Le32(2835) + Le32(1u << bits) + Le32(0);
    return QByteArray("BM") + Le32(offset + static_cast<std::uint32_t>(data.size())) + Le32(0) +
           Le32(offset) + info + palette + data;
}

// A 16384 x 16384 one-component baseline JPEG whose Huffman tables give each block two bits,
// followed by `scanBytes` of coded zeros: 176 bytes in all with 36 of them.
QByteArray HugeJpeg(int scanBytes) {
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    jpeg += QByteArray("\xFF\xC0\x00\x0B\x08", 5) + Be16(16384) + Be16(16384) +
            QByteArray("\x01\x01\x11\x00", 4);
    for (const char table : {'\x00', '\x10'})
        jpeg += QByteArray("\xFF\xC4\x00\x14", 4) + QByteArray(1, table) + QByteArray(1, '\x01') +
                QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    return jpeg + QByteArray(scanBytes, '\0') + QByteArray("\xFF\xD9", 2);
}

// Virtual memory in use by this process now, from /proc.
std::int64_t VirtualBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return std::int64_t{pages} * sysconf(_SC_PAGESIZE);
}

// Loads in a child process whose address space can grow by 256 MB at most and exits with the
// failure's number, so a decoder that allocates what the header announces fails there (as
// NoMemory) instead of succeeding in the test process.
[[noreturn]] void LoadWithLittleMemory(const QString& path) {
    const rlim_t limit = static_cast<rlim_t>(VirtualBytes() + (std::int64_t{256} << 20));
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0)
        _exit(100);
    CImageIO io;
    ImageBuffer buffer;
    io.LoadPicture(NativePath::FromString(path), nullptr, buffer);
    _exit(static_cast<int>(io.LastLoadStatus().failure));
}

struct ShortCase {
    const char* what;
    QByteArray bytes;
    const char* name;
    const char* format;
};

// Files far too short for the size their headers announce (16384 x 16384, 2 GB once decoded)
// are refused as cut short before anything of that size is allocated.
TEST(ShortData, HeadersAnnouncingFarMoreThanTheFileHoldsAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ShortCase cases[] = {
        {"uncompressed 8-bit BMP, no rows", Bmp8(16384, 16384, 0, {}), "big.bmp", "BMP"},
        {"top-down uncompressed BMP, one row", Bmp8(16384, -16384, 0, QByteArray(16384, 'x')),
         "down.bmp", "BMP"},
        {"RLE8 BMP, only its end code", Bmp8(16384, 16384, 1, QByteArray("\x00\x01", 2)), "rle.bmp",
         "BMP"},
        {"RLE4 BMP, one short row",
         Bmp8(16384, 16384, 2, QByteArray("\x10\x11\x00\x00\x00\x01", 6), 4), "rle4.bmp", "BMP"},
        {"176-byte JPEG", HugeJpeg(36), "tiny.jpg", "JPEG"},
    };
    ASSERT_EQ(cases[0].bytes.size(), 1078);
    ASSERT_EQ(cases[2].bytes.size(), 1080);
    ASSERT_EQ(cases[4].bytes.size(), 176);
    QTemporaryDir folder;
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        CImageIO io;
        ImageBuffer buffer;
        EXPECT_FALSE(io.LoadPicture(NativePath::FromString(path), nullptr, buffer));
        EXPECT_EQ(io.LastLoadStatus().failure, LoadFailure::Truncated);
        EXPECT_EQ(io.LastLoadStatus().format.toStdString(), c.format);
        EXPECT_EXIT(LoadWithLittleMemory(path),
                    testing::ExitedWithCode(static_cast<int>(LoadFailure::Truncated)), "");
    }
}

// RLE8 rows of `width` pixels, each one run of the row's own grey (row r from the bottom is
// r + 1), ended by end-of-line codes; `rows` of them, then the end-of-bitmap code if `ended`.
QByteArray RleRows(int width, int rows, bool ended) {
    QByteArray data;
    for (int row = 0; row < rows; ++row)
        data += QByteArray(1, char(width)) + QByteArray(1, char(row + 1)) + QByteArray(2, '\0');
    return ended ? data + QByteArray("\x00\x01", 2) : data;
}

struct EarlyEndCase {
    const char* what;
    QByteArray bytes;
    LoadFailure failure;
    LoadWarning warning;
    int rowsShown;  // rows from the bottom that carry their grey; the rest are black
};

// Compressed data that ends early is shown, with the warning, while at least 1 % of the rows
// arrived; with fewer it is refused. The format's own end code is no damage.
TEST(ShortData, RunLengthBmpThatEndsEarly) {
    constexpr int kWidth = 8;
    constexpr int kHeight = 200;
    const auto bmp = [](const QByteArray& data) { return Bmp8(kWidth, kHeight, 1, data); };
    const EarlyEndCase cases[] = {
        {"whole", bmp(RleRows(kWidth, kHeight, true)), LoadFailure::None, LoadWarning::None,
         kHeight},
        {"half its rows, no end code", bmp(RleRows(kWidth, 100, false)), LoadFailure::None,
         LoadWarning::Truncated, 100},
        {"1 % of its rows", bmp(RleRows(kWidth, 2, false)), LoadFailure::None,
         LoadWarning::Truncated, 2},
        {"one row of 200", bmp(RleRows(kWidth, 1, false)), LoadFailure::Truncated,
         LoadWarning::None, 0},
        {"one row, then its end code", bmp(RleRows(kWidth, 1, true)), LoadFailure::None,
         LoadWarning::None, 1},
        {"ends inside a stored run",
         bmp(RleRows(kWidth, 50, false) + QByteArray("\x00\x08\x01", 3)), LoadFailure::None,
         LoadWarning::Truncated, 50},
    };
    for (const EarlyEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        CImageIO io;
        ImageBuffer loaded;
        const bool ok = io.LoadPictureData(c.bytes, QString(), nullptr, loaded);
        EXPECT_EQ(ok, c.failure == LoadFailure::None);
        EXPECT_EQ(io.LastLoadStatus().failure, c.failure);
        EXPECT_EQ(io.LastLoadStatus().warning, c.warning);
        if (!ok)
            continue;
        ASSERT_EQ(loaded.height, kHeight);
        for (int fromBottom = 0; fromBottom < kHeight; ++fromBottom) {
            const std::uint8_t grey = fromBottom < c.rowsShown ? fromBottom + 1 : 0;
            ASSERT_EQ(PixelFromTop(loaded, 5, kHeight - 1 - fromBottom),
                      (std::array<std::uint8_t, 3>{grey, grey, grey}))
                << "row " << fromBottom << " from the bottom";
        }
    }
}

// Pixels that run-length codes skip, by a move or after the end-of-bitmap code, are colour 0 as
// in a blank bitmap, not whatever the memory held before (freed blocks of the picture's size are
// filled with 0xEE first, so that memory left as it was is unlikely to be zero).
TEST(ShortData, RunLengthSkipsLeaveColourZero) {
    constexpr int kWidth = 24;
    constexpr int kHeight = 10;
    QByteArray data;
    data += QByteArray("\x18\x01\x00\x00", 4);  // bottom row: grey 1, end of line
    data += QByteArray("\x00\x02\x04\x02", 4);  // move 4 right and 2 up
    data += QByteArray("\x14\x02\x00\x00", 4);  // 20 pixels of grey 2, end of line
    data += QByteArray("\x18\x03\x00\x01", 4);  // a row of grey 3, end of bitmap
    const QByteArray bmp = Bmp8(kWidth, kHeight, 1, data);
    const auto expected = [](int x, int fromBottom) -> std::uint8_t {
        if (fromBottom == 0)
            return 1;
        if (fromBottom == 3)
            return x >= 4 ? 2 : 0;
        return fromBottom == 4 ? 3 : 0;
    };
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : {std::size_t{kWidth * kHeight}, std::size_t{256}}) {
            void* block = std::malloc(size);
            ASSERT_NE(block, nullptr);
            std::memset(block, 0xEE, size);
            std::free(block);
        }
        CImageIO io;
        ImageBuffer loaded;
        ASSERT_TRUE(io.LoadPictureData(bmp, QString(), nullptr, loaded));
        EXPECT_EQ(io.LastLoadStatus().warning, LoadWarning::None);
        for (int fromBottom = 0; fromBottom < kHeight; ++fromBottom)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t grey = expected(x, fromBottom);
                ASSERT_EQ(PixelFromTop(loaded, x, kHeight - 1 - fromBottom),
                          (std::array<std::uint8_t, 3>{grey, grey, grey}))
                    << x << ", " << fromBottom << " from the bottom";
            }
    }
}

// Noise, so that its JPEG is bulky: a cut early in the coded data has few rows, though the bytes
// present could hold them all at the best compression.
QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(state >> 24, (state >> 16) & 255, (state >> 8) & 255));
        }
    return image;
}

// A JPEG whose data cannot hold 1 % of its rows even at the best compression, or in which fewer
// than 1 % of the rows arrived, is refused; cut later, it is shown with the warning.
TEST(ShortData, JpegCutEarlyInItsCodedData) {
    const QByteArray jpeg = Encode(Noise(512, 4096), "jpeg", 95);
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    const qsizetype coded =
        scan + 2 + (std::uint8_t(jpeg[scan + 2]) << 8 | std::uint8_t(jpeg[scan + 3]));
    const qsizetype codedBytes = jpeg.size() - coded;
    const struct {
        const char* what;
        qsizetype length;
        LoadFailure failure;
        LoadWarning warning;
    } cases[] = {
        {"8 coded bytes: too few even at the best compression", coded + 8, LoadFailure::Truncated,
         LoadWarning::None},
        {"0.3 % of its coded data: the first rows only", coded + codedBytes * 3 / 1000,
         LoadFailure::Truncated, LoadWarning::None},
        {"a tenth of its coded data", coded + codedBytes / 10, LoadFailure::None,
         LoadWarning::Truncated},
        {"whole", jpeg.size(), LoadFailure::None, LoadWarning::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImageIO io;
        ImageBuffer loaded;
        io.LoadPictureData(jpeg.left(c.length), QString(), nullptr, loaded);
        EXPECT_EQ(io.LastLoadStatus().failure, c.failure);
        EXPECT_EQ(io.LastLoadStatus().warning, c.warning);
        EXPECT_EQ(loaded.pixels != nullptr, c.failure == LoadFailure::None);
    }
}

// The best-compression bound of run-length BMP rows: 255 pixels a 2-byte run.
TEST(ShortData, RunLengthRowsAtMost) {
    const struct {
        std::int64_t width;
        std::int64_t bytes;
        std::int64_t rows;
    } cases[] = {{255, 2, 1},         {255, 3, 1}, {256, 3, 0}, {256, 4, 1}, {16384, 2, 0},
                 {16384, 130 * 3, 3}, {8, 0, 0},   {8, -6, 0},  {0, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PictureRows::BmpRleRowsAtMost(c.width, c.bytes), c.rows)
            << c.width << " wide, " << c.bytes << " bytes";
    EXPECT_TRUE(PictureRows::TooFewRows(1, 200));
    EXPECT_FALSE(PictureRows::TooFewRows(2, 200));
    EXPECT_FALSE(PictureRows::TooFewRows(1, 100));
    EXPECT_TRUE(PictureRows::TooFewRows(0, 1));
}

}  // namespace
