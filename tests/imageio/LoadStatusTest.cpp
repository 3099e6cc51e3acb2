/*
 * Checks what loading a picture reports: the failure reason, the truncation warning, the format
 * name and the message built from them. Helpers make small files in memory, whole, cut at a chosen
 * byte or reduced to a header, and the tests give them to CImageIO by path or as bytes.
 * LastLoadStatus then describes the latest load on that object, so it is read before the next one.
 * A cut picture that still yields pixels counts as loaded with a warning, while one with nothing
 * to show is a failure without pixels. The PictureEnd checks run directly on prefixes of good
 * files, and CImageLoadJob is checked to hand the status on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <functional>

#include "CImageIO.h"
#include "CImageLoadJob.h"
#include "ImageTestSupport.h"
#include "PictureEnd.h"
#include "PictureMessage.h"

namespace {

using namespace ImageTestSupport;

QImage Solid(int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Red grows with x and blue with y while green stays 90. Integer division keeps the channels below
// 255: in a 64 wide picture the last column has red 63 * 255 / 64 = 251.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, 90, y * 255 / height));
    return image;
}

QByteArray ProgressiveJpeg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    // The buffer writes straight into bytes, so they are complete once write returns. A failed
    // write gives an empty array instead of a partial file.
    return writer.write(Gradient(64, 48)) ? bytes : QByteArray();
}

QByteArray Jpeg() {
    return Encode(Gradient(256, 128), "jpeg", 90);
}

// A comment segment right after the start marker whose bytes look like an end-of-image marker.
QByteArray WithMarkerInComment(const QByteArray& jpeg) {
    // FF FE opens the comment and 00 06 is its length, which counts its own two bytes, leaving FF
    // D9 FF D9 as the text. The explicit size of 8 is needed because the literal holds a zero
    // byte, where a plain C string would end.
    return jpeg.left(2) + QByteArray("\xFF\xFE\x00\x06\xFF\xD9\xFF\xD9", 8) + jpeg.mid(2);
}

// A run-length TGA of 128 x 4 pixels, top row first, one raw packet per row: row r is colour r+1.
QByteArray RleTga() {
    // Zero filling matters: it leaves the ID length, the colour map fields and the high bytes of
    // width and height at 0, so the pixel packets start right at byte 18.
    QByteArray tga(18, '\0');
    // Type 10 is run-length encoded true colour.
    tga[2] = 10;
    tga[12] = char(128);
    tga[14] = 4;
    tga[16] = 24;
    // Bit 5 of the descriptor puts the first stored row at the top; without it the rows would
    // count from the bottom.
    tga[17] = 0x20;
    for (int row = 0; row < 4; ++row) {
        // A clear high bit marks a raw packet and the low seven bits hold the count less one, so
        // 0x7F announces 128 pixels. A row therefore takes 1 + 128 * 3 = 385 bytes, the number the
        // cut tests multiply by.
        tga += char(0x7F);
        for (int x = 0; x < 128; ++x)
            tga += QByteArray(3, char(40 * (row + 1)));
    }
    return tga;
}

// One file to load and what its status must say. The format is expected even for a damaged file
// once its signature is recognised, and is empty when nothing was.
struct StatusCase {
    const char* name;
    QByteArray bytes;
    LoadFailure failure;
    LoadWarning warning;
    const char* format;
    // TGA is read only under its own name; the others whatever the name.
    const char* suffix = "bin";
};

// What a load says of each kind of file, made here from a good picture or from nothing.
TEST(LoadStatus, EachKindOfBadFileHasItsReason) {
    const QByteArray png = Encode(Gradient(40, 30), "png");
    const QByteArray bmp = Encode(Gradient(40, 30), "bmp");
    const QByteArray jpeg = Jpeg();
    // The cut points decide between warning and failure. At 24 bits a BMP row of 40 pixels takes
    // 120 bytes, so dropping the last 100 bytes spoils one row of 30, while keeping 54 + 100
    // leaves no complete row and nothing to show. The TGA cut at 18 + 2 * 385 = 788 bytes ends
    // exactly after its second row.
    const StatusCase cases[] = {
        {"good PNG", png, LoadFailure::None, LoadWarning::None, "PNG"},
        {"good JPEG", jpeg, LoadFailure::None, LoadWarning::None, "JPEG"},
        {"JPEG with data after its end", jpeg + QByteArray(300, 'x'), LoadFailure::None,
         LoadWarning::None, "JPEG"},
        {"JPEG with an end marker in a comment", WithMarkerInComment(jpeg), LoadFailure::None,
         LoadWarning::None, "JPEG"},
        {"empty", QByteArray(), LoadFailure::Empty, LoadWarning::None, ""},
        {"words", QByteArray("just some words, no picture"), LoadFailure::UnknownFormat,
         LoadWarning::None, ""},
        {"PNG signature, then rubbish", QByteArray("\x89PNG\r\n\x1a\n not really a picture"),
         LoadFailure::Damaged, LoadWarning::None, "PNG"},
        {"PNG cut in its pixel data", png.left(png.size() / 2), LoadFailure::Truncated,
         LoadWarning::None, "PNG"},
        {"BMP cut in its rows", bmp.left(bmp.size() - 100), LoadFailure::None,
         LoadWarning::Truncated, "BMP"},
        {"BMP cut before 1 % of its rows", bmp.left(54 + 100), LoadFailure::Truncated,
         LoadWarning::None, "BMP"},
        {"BMP cut in its header", bmp.left(30), LoadFailure::Truncated, LoadWarning::None, "BMP"},
        {"JPEG cut in its scan", jpeg.left(jpeg.size() / 2), LoadFailure::None,
         LoadWarning::Truncated, "JPEG"},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), LoadFailure::None,
         LoadWarning::Truncated, "JPEG"},
        {"JPEG cut, end marker only in a comment",
         WithMarkerInComment(jpeg).left(WithMarkerInComment(jpeg).size() / 2), LoadFailure::None,
         LoadWarning::Truncated, "JPEG"},
        {"run-length TGA cut after two rows", RleTga().left(18 + 2 * 385), LoadFailure::None,
         LoadWarning::Truncated, "TGA", "tga"},
    };
    QTemporaryDir folder;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, so c must stay a reference into the array; a
        // copy would make the subtraction meaningless. The last case becomes case14.tga.
        const QString path =
            folder.filePath(QStringLiteral("case%1.%2").arg(&c - cases).arg(c.suffix));
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        CImageIO io;
        ImageBuffer picture;
        const bool loaded = io.LoadPicture(NativePath::FromString(path), nullptr, picture);
        const LoadStatus& status = io.LastLoadStatus();
        EXPECT_EQ(status.failure, c.failure);
        EXPECT_EQ(status.warning, c.warning);
        EXPECT_EQ(status.format.toStdString(), c.format);
        // A truncated picture with a warning still returns true; only a failure returns false.
        EXPECT_EQ(loaded, c.failure == LoadFailure::None);
        EXPECT_EQ(picture.pixels != nullptr, c.failure == LoadFailure::None);
        // From memory the same answer.
        io.LoadPictureData(c.bytes, path, nullptr, picture);
        // The same object and picture serve both loads, so this also shows that a second load
        // replaces the first one's status.
        EXPECT_EQ(io.LastLoadStatus().failure, c.failure);
        EXPECT_EQ(io.LastLoadStatus().warning, c.warning);
    }
}

TEST(LoadStatus, PathsThatAreNotPictureFiles) {
    QTemporaryDir folder;
    // The name ends in .png, so only the kind of file can give the pipe away. Opening a pipe for
    // reading normally blocks until a writer comes, so a loader that opened it before checking its
    // kind would hang the test.
    const QString fifo = folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        LoadFailure failure;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing.jpg")), LoadFailure::NotFound},
        {folder.filePath(QStringLiteral("missing/inside.jpg")), LoadFailure::NotFound},
        {folder.path(), LoadFailure::IsFolder},
        {fifo, LoadFailure::NotAFile},
        {QStringLiteral("/dev/zero"), LoadFailure::NotAFile},
    };
    for (const auto& c : cases) {
        CImageIO io;
        // The picture starts with stale pixels and sides of -1, so the null check below proves
        // that a failed load clears what the caller passed in, not merely that it left an empty
        // picture alone.
        ImageBuffer picture{-1, -1, std::make_unique<std::uint8_t[]>(1), PixelLayout::Bgr8};
        EXPECT_FALSE(io.LoadPicture(NativePath::FromString(c.path), nullptr, picture))
            << c.path.toStdString();
        EXPECT_EQ(io.LastLoadStatus().failure, c.failure) << c.path.toStdString();
        EXPECT_EQ(picture.pixels, nullptr);
    }
}

TEST(LoadStatus, UnreadableFileAndFolderSayPermissionDenied) {
    QTemporaryDir folder;
    const QString open = folder.filePath(QStringLiteral("open"));
    const QString closed = folder.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(open) && QDir().mkdir(closed));
    const QByteArray png = Encode(Gradient(8, 8), "png");
    const QString lockedFile = open + QStringLiteral("/locked.png");
    const QString inClosedFolder = closed + QStringLiteral("/inside.png");
    ASSERT_TRUE(WriteFileBytes(lockedFile, png) && WriteFileBytes(inClosedFolder, png));
    // A directory must have its execute bit to be passed through. Granting it to others too lets a
    // process with another user id reach both paths, so the refusal comes from the locked item and
    // not from a parent.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(open, everyone));
    // The files are written before their rights go, as nothing could be created in the closed
    // folder afterwards without privilege.
    ASSERT_TRUE(QFile::setPermissions(lockedFile, {}));
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    // The two paths fail at different steps: the first file can be found but not opened, while the
    // second cannot even be looked up, which must not be reported as NotFound.
    for (const QString& path : {lockedFile, inClosedFolder}) {
        CImageIO io;
        ImageBuffer picture;
        {
            // Root ignores permission bits, so the load has to run without privilege or it would
            // succeed. The block ends this state right after the load, before the rights are
            // restored.
            UnprivilegedAccess unprivileged;
            ASSERT_TRUE(unprivileged.IsActive());
            EXPECT_FALSE(io.LoadPicture(NativePath::FromString(path), nullptr, picture));
        }
        EXPECT_EQ(io.LastLoadStatus().failure, LoadFailure::PermissionDenied) << path.toStdString();
    }
    // Listing and deleting a directory's entries needs read, write and execute rights on it, so
    // these are given back before the temporary folder is removed.
    QFile::setPermissions(closed,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The size refusal carries what its message names: the picture's size and the driver's limit.
TEST(LoadStatus, TooLargeNamesThePictureAndTheLimit) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(WriteFileBytes(path, Encode(Solid(3, 70, qRgb(1, 2, 3)), "png")));
    CImageIO io;
    ImageBuffer picture;
    ImageLoadLimits limits;
    // Only the height of 70 passes this limit; the width of 3 is well inside, so one side too long
    // is enough for a refusal.
    limits.maxSide = 64;
    EXPECT_FALSE(io.LoadPicture(NativePath::FromString(path), nullptr, picture, limits));
    EXPECT_TRUE(io.LastRefusedForSize());
    // Text receives the full path but the message shows only the file name.
    EXPECT_EQ(PictureMessage::Text(io.LastLoadStatus(), path),
              QStringLiteral("Texture loading failed\ntall.png\n"
                             "picture 3 x 70 is larger than this driver's 64 x 64 limit"));
}

// A JPEG cut in the middle shows what it holds and fills in the rest: mid-grey, since the
// missing coefficients are zero.
TEST(LoadStatus, CutJpegKeepsItsTopAndFillsTheRestGrey) {
    const QByteArray jpeg = Encode(Solid(64, 256, qRgb(200, 30, 60)), "jpeg", 95);
    // A third into the scan data, which a plain colour makes small beside the tables.
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    // A missing marker gives -1, which would make the cut length below meaningless, so the test
    // stops here.
    ASSERT_GT(scan, 0);
    bool ok = false;
    const ImageBuffer loaded = LoadBytes(jpeg.left(scan + (jpeg.size() - scan) / 3), QString(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(loaded.width, 64);
    ASSERT_EQ(loaded.height, 256);
    // Channels come in blue, green, red order, so index 2 is the red of 200. The tolerance of 6
    // allows for lossy coding.
    const auto top = PixelFromTop(loaded, 10, 2);
    EXPECT_NEAR(top[2], 200, 6);
    EXPECT_NEAR(top[1], 30, 6);
    EXPECT_NEAR(top[0], 60, 6);
    // JPEG decoding adds 128 to its samples, so zero coefficients give middle brightness and
    // neutral colour, hence 128 in all three channels. Row 250 of 256 lies far past the cut.
    for (const std::uint8_t channel : PixelFromTop(loaded, 50, 250))
        EXPECT_NEAR(channel, 128, 2);
}

TEST(LoadStatus, CutRunLengthTgaKeepsTheRowsItHolds) {
    bool ok = false;
    // The 788 bytes hold rows 0 and 1 whole. Pixel 127 is the last of row 1, and row 3, which is
    // absent, must be black rather than the grey of a cut JPEG.
    const ImageBuffer loaded = LoadBytes(RleTga().left(18 + 2 * 385), QStringLiteral("a.tga"), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(PixelFromTop(loaded, 5, 0), (std::array<std::uint8_t, 3>{40, 40, 40}));
    EXPECT_EQ(PixelFromTop(loaded, 127, 1), (std::array<std::uint8_t, 3>{80, 80, 80}));
    EXPECT_EQ(PixelFromTop(loaded, 5, 3), (std::array<std::uint8_t, 3>{0, 0, 0}));
    // The whole file has no warning.
    CImageIO io;
    ImageBuffer whole;
    ASSERT_TRUE(io.LoadPictureData(RleTga(), QStringLiteral("a.tga"), nullptr, whole));
    EXPECT_EQ(io.LastLoadStatus().warning, LoadWarning::None);
}

// Takes the bytes by value because QBuffer needs an array it may modify. A buffer that fails to
// open also gives false, so only a true result proves that the check ran.
bool Cut(bool (*check)(QIODevice&), QByteArray bytes) {
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) && check(buffer);
}

// The walk over a file's structure at every length: each part of a good file is cut short, the
// whole file (or more) is not, and neither is a file that is malformed before it ends.
TEST(PictureEnd, EveryPartOfAGoodFileIsCutShort) {
    const QByteArray jpegs[] = {Jpeg(), WithMarkerInComment(Jpeg()), ProgressiveJpeg()};
    for (const QByteArray& jpeg : jpegs) {
        // The assertion stops at the first length that fails and prints it, which points to the
        // byte where the walk goes wrong.
        for (qsizetype length = 1; length < jpeg.size(); ++length)
            ASSERT_TRUE(Cut(PictureEnd::JpegIsCutShort, jpeg.left(length))) << length;
        EXPECT_FALSE(Cut(PictureEnd::JpegIsCutShort, jpeg));
        // The second start marker, after the end of the picture, must not be taken for a new
        // picture that is cut.
        EXPECT_FALSE(Cut(PictureEnd::JpegIsCutShort, jpeg + QByteArray("\x00\xFF\xD8 more", 8)));
    }
    const QByteArray png = Encode(Gradient(30, 20), "png");
    for (qsizetype length = 1; length < png.size(); ++length)
        ASSERT_TRUE(Cut(PictureEnd::PngIsCutShort, png.left(length))) << length;
    EXPECT_FALSE(Cut(PictureEnd::PngIsCutShort, png));
    EXPECT_FALSE(Cut(PictureEnd::PngIsCutShort, png + QByteArray(40, '\0')));

    // After the start marker comes 12 where a marker's FF belongs, so the file is malformed, not
    // short.
    EXPECT_FALSE(Cut(PictureEnd::JpegIsCutShort, QByteArray("\xFF\xD8\x12\x34", 4)));
    EXPECT_FALSE(Cut(PictureEnd::JpegIsCutShort, QByteArray("GIF89a")));
    // Read as a chunk, the text after the signature gives " not" as the length and " rea" as the
    // type, which is not four letters.
    EXPECT_FALSE(Cut(PictureEnd::PngIsCutShort, QByteArray("\x89PNG\r\n\x1a\n not really")));
    // Shorter than a signature, yet already wrong at its fourth byte, so more data could not make
    // it a PNG.
    EXPECT_FALSE(Cut(PictureEnd::PngIsCutShort, QByteArray("\x89PNX\r\n")));
}

TEST(LoadStatus, TheJobCarriesTheStatus) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut.jpg"));
    const QByteArray jpeg = Jpeg();
    ASSERT_TRUE(WriteFileBytes(path, jpeg.left(jpeg.size() / 2)));
    CImageLoadJob job(path);
    const CImageLoadJob::Result result = job.TakeResult();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.status.warning, LoadWarning::Truncated);
    CImageLoadJob missing(folder.filePath(QStringLiteral("missing.jpg")));
    EXPECT_EQ(missing.TakeResult().status.failure, LoadFailure::NotFound);
}

}  // namespace

namespace {

// Stores the highest byte first, so 0x12345678 becomes 12 34 56 78. The array must already reach
// at + 4 bytes.
void PutBe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Stores the lowest byte first, as BMP fields need: 54 becomes 36 00 00 00.
void PutLe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The bitwise CRC-32 that PNG chunks carry. An empty input gives 0.
std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a byte of 0x80 or more would be sign extended where char is signed and
        // disturb the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG signature, header chunk and an empty data chunk: a size limit refuses it from the header,
// before any row is read.
QByteArray PngHeader(std::uint32_t width, std::uint32_t height) {
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Room for two sides of 4 bytes, five single-byte fields and the checksum, bringing the size
    // to 33.
    bytes.append(QByteArray(8 + 5 + 4, '\0'));
    PutBe32(bytes, 16, width);
    PutBe32(bytes, 20, height);
    bytes[24] = 8;  // bit depth
    bytes[25] = 2;  // RGB
    // The checksum covers the type and the 13 data bytes, 12 to 28, so it must come after the
    // sides, depth and colour type are set.
    PutBe32(bytes, 29, Crc32(bytes.mid(12, 17)));
    // An empty data chunk, where a reader stops reading the header.
    bytes.append(QByteArray("\0\0\0\0IDAT\0\0\0\0", 12));
    // The second chunk starts at 33, with its type at 37 and its checksum at 41. With no data, the
    // checksum covers the type alone.
    PutBe32(bytes, 41, Crc32(QByteArrayLiteral("IDAT")));
    return bytes;
}

// The file and info headers of a 24-bit BMP, without its rows.
QByteArray BmpHeader(std::int32_t width, std::int32_t height) {
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, 54);
    // The rows would start at 54, after a 14 byte file header and a 40 byte info header.
    PutLe32(bytes, 10, 54);
    PutLe32(bytes, 14, 40);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored top first. The cast keeps its bit pattern, and the
    // message must still name the height as positive.
    PutLe32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits a pixel
    return bytes;
}

}  // namespace

// Each size limit is named by the message of a picture past it, from the header alone, as the
// window and the renderer set the limits: 65536 a side, 2^30 pixels, the memory free (here a
// budget of 2^29 pixels at 11 bytes each), and the renderer's --max-pixels.
TEST(LoadStatus, SizeLimitsNameTheLimitPast) {
    // Several pictures break more than one limit, which fixes the order of reporting. 2147483648 x
    // 1 is also past 2^30 pixels but the side is named; 40000 x 30000 is also past the memory
    // budget but the pixel cap is named. 65536 x 65536 sits exactly on the side limit and fails on
    // pixels. A limit itself is allowed: 20 x 20 loads with 400 and is refused with 399.
    const struct {
        const char* name;
        QByteArray bytes;
        std::int64_t pixelLimit;
        const char* message;  // empty: it loads
    } kCases[] = {
        {"square.png", PngHeader(65536, 65536), ImageLoadLimits::kLargestPixels,
         "Texture loading failed\nsquare.png\n"
         "picture 65536 x 65536 is larger than the 2^30 pixels this program holds"},
        {"wide.png", PngHeader(0x80000000u, 1), ImageLoadLimits::kLargestPixels,
         "Texture loading failed\nwide.png\n"
         "picture 2147483648 x 1 is larger than the 65536 a side this program holds"},
        {"many.png", PngHeader(40000, 30000), ImageLoadLimits::kLargestPixels,
         "Texture loading failed\nmany.png\n"
         "picture 40000 x 30000 is larger than the 2^30 pixels this program holds"},
        {"many.bmp", BmpHeader(40000, 30000), ImageLoadLimits::kLargestPixels,
         "Texture loading failed\nmany.bmp\n"
         "picture 40000 x 30000 is larger than the 2^30 pixels this program holds"},
        {"topdown.bmp", BmpHeader(40000, -30000), ImageLoadLimits::kLargestPixels,
         "Texture loading failed\ntopdown.bmp\n"
         "picture 40000 x 30000 is larger than the 2^30 pixels this program holds"},
        {"memory.png", PngHeader(30000, 20000), ImageLoadLimits::kLargestPixels,
         "Memory Allocation failed.\nmemory.png\npicture 30000 x 20000 needs 6.1 GiB, 5.5 GiB "
         "are free"},
        {"twenty.png", Encode(Solid(20, 20, qRgb(1, 2, 3)), "png"), 100,
         "Texture loading failed\ntwenty.png\n"
         "picture 20 x 20 is larger than the 100 pixels --max-pixels allows"},
        {"twenty.bmp", Encode(Solid(20, 20, qRgb(1, 2, 3)), "bmp"), 100,
         "Texture loading failed\ntwenty.bmp\n"
         "picture 20 x 20 is larger than the 100 pixels --max-pixels allows"},
        {"twenty.jpg", Encode(Solid(20, 20, qRgb(1, 2, 3)), "jpeg", 90), 399,
         "Texture loading failed\ntwenty.jpg\n"
         "picture 20 x 20 is larger than the 399 pixels --max-pixels allows"},
        {"ten.png", Encode(Solid(10, 10, qRgb(1, 2, 3)), "png"), 100, ""},
        {"twenty-fits.png", Encode(Solid(20, 20, qRgb(1, 2, 3)), "png"), 400, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ImageLoadLimits limits;
        limits.maxSide = ImageLoadLimits::kLargestSide;
        // 2^29 pixels at 11 bytes are the 5.5 GiB of the message. 30000 x 20000 is 600 million
        // pixels, under 2^30 but needing 6.1 GiB, so only this limit stops it.
        limits.maxPixels = std::int64_t{1} << 29;
        limits.bytesPerPixel = 11;
        limits.pixelLimit = c.pixelLimit;
        CImageIO io;
        ImageBuffer picture;
        const bool loaded =
            io.LoadPictureData(c.bytes, QString::fromLatin1(c.name), nullptr, picture, limits);
        // A successful load has an empty text, so one comparison serves refused and accepted
        // pictures alike.
        EXPECT_EQ(PictureMessage::Text(io.LastLoadStatus(), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.message));
        // A refusal for memory counts as delivered, without pixels, as it always has.
        if (*c.message == '\0') {
            EXPECT_TRUE(loaded);
        }
        EXPECT_EQ(picture.pixels != nullptr, *c.message == '\0');
    }
}
