// What hostile headers cost: files of a few bytes whose headers claim pictures of up to 2^30
// pixels go through the built renderer as a child process, whose peak resident memory the kernel
// reports when it ends. Each must be refused with its one-line message having allocated nothing
// of the size it claims.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

#include "RenderProcess.h"

namespace {

// What the renderer may reach: its own start-up and context (about 85 MiB here) and a few bands,
// nothing of a picture of gigabytes. The sanitizer build's runtime touches memory of its own
// (shadow, quarantine, allocator caches): these runs reach about 165 MiB there, so it is allowed
// 128 MiB more.
#ifdef TEXELSCOPE_SANITIZED_BUILD
constexpr long kPeakLimitKibibytes = (400 + 128) * 1024;
#else
constexpr long kPeakLimitKibibytes = 400 * 1024;
#endif

void PutBe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The CRC-32 of PNG chunks (and zlib), bit by bit: a few bytes here.
std::uint32_t PngCrc(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    PutBe32(chunk, 0, static_cast<std::uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    QByteArray crc(4, '\0');
    PutBe32(crc, 0, PngCrc(chunk.mid(4)));
    return chunk + crc;
}

// A PNG of the header's claim whose image data is `idat`, with its end chunk.
QByteArray Png(std::uint32_t width, std::uint32_t height, int colourType, const QByteArray& idat) {
    QByteArray header(13, '\0');
    PutBe32(header, 0, width);
    PutBe32(header, 4, height);
    header[8] = 8;  // bit depth
    header[9] = static_cast<char>(colourType);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", idat) +
           PngChunk("IEND", {});
}

// The start of a zlib stream of `rawBytes` zero bytes (filter byte 0 and black pixels).
QByteArray ZeroStream(qsizetype rawBytes, qsizetype keep) {
    return qCompress(QByteArray(rawBytes, '\0'), 9).mid(4, keep);
}

// Bytes that no deflate stream decodes far.
QByteArray Noise(qsizetype count) {
    QByteArray bytes(count, '\0');
    std::uint32_t state = 2027;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A small sequential JPEG of noise whose frame header claims `side` x `side`.
QByteArray JpegClaiming(int side, qsizetype* codedBytes) {
    QImage image(64, 64, QImage::Format_RGB32);
    std::uint32_t state = 7;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "jpeg", 50))
        return {};
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    if (frame < 0 || scan < 0)
        return {};
    for (const qsizetype at : {frame + 5, frame + 7}) {
        jpeg[at] = static_cast<char>(side >> 8);
        jpeg[at + 1] = static_cast<char>(side);
    }
    const qsizetype coded = scan + 2 +
                            (static_cast<std::uint8_t>(jpeg[scan + 2]) << 8 |
                             static_cast<std::uint8_t>(jpeg[scan + 3]));
    *codedBytes = jpeg.size() - coded;
    return jpeg;
}

QByteArray CutShortLine(const char* name, const char* format, qsizetype bytes, int width,
                        int height) {
    return QStringLiteral(
               "texelscope-render: %1 Loading failed: %2: the %1 data is cut short: %3 "
               "bytes of it cannot hold 1 % of the %4 x %5 picture its header claims, "
               "even at the best compression\n")
        .arg(QLatin1String(format), QLatin1String(name))
        .arg(bytes)
        .arg(width)
        .arg(height)
        .toUtf8();
}

}  // namespace

TEST(CliPeakMemory, ShortHeadersAreRefusedWithoutAllocatingTheirClaim) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qsizetype coded30000 = 0;
    qsizetype coded16000 = 0;
    const QByteArray jpeg30000 = JpegClaiming(30000, &coded30000);
    const QByteArray jpeg16000 = JpegClaiming(16000, &coded16000);
    ASSERT_FALSE(jpeg30000.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype size;  // what the file is said to be, or 0
        // The whole of standard error, or where it must start (`prefixOnly`).
        QByteArray message;
        bool prefixOnly = false;
    } kCases[] = {
        {"grey.png", Png(32768, 32768, 0, ZeroStream(32769 * 64, 12)), 69,
         CutShortLine("grey.png", "PNG", 12, 32768, 32768)},
        {"wide.png", Png(16384, 16384, 6, ZeroStream(65537 * 64, 60)), 117,
         CutShortLine("wide.png", "PNG", 60, 16384, 16384)},
        {"frame30000.jpg", jpeg30000, 0,
         CutShortLine("frame30000.jpg", "JPEG", coded30000, 30000, 30000)},
        {"frame16000.jpg", jpeg16000, 0,
         CutShortLine("frame16000.jpg", "JPEG", coded16000, 16000, 16000)},
        {"square.png", Png(65536, 65536, 0, ZeroStream(65537 * 64, 12)), 0,
         "texelscope-render: Texture loading failed: square.png: picture 65536 x 65536 is larger "
         "than the 2^30 pixels this program holds\n"},
        {"wide2g.png", Png(0x80000000u, 1, 0, ZeroStream(4096, 12)), 0,
         "texelscope-render: Texture loading failed: wide2g.png: picture 2147483648 x 1 is larger "
         "than the 65536 a side this program holds\n"},
        // Enough data to pass the bound, but it fails within its first rows: the rows decoded are
        // held until the data has shown it decodes, so no texture of the claim is made.
        {"damaged.png", Png(32768, 32768, 0, ZeroStream(32769 * 8, 1 << 16) + Noise(20000)), 0,
         "texelscope-render: PNG Loading failed: damaged.png: the PNG data is damaged", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.size > 0) {
            EXPECT_EQ(c.bytes.size(), c.size);
        }
        const QString path = folder.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        RawRunSetting setting;
        setting.timeoutSeconds = 60;
        setting.workingDirectory = folder.path().toLocal8Bit();
        const RenderRun run = RenderProcess::RunRaw({"--output", "out.png", c.name}, setting);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        if (c.prefixOnly) {
            EXPECT_TRUE(run.standardError.startsWith(c.message)) << run.standardError.constData();
            EXPECT_EQ(run.standardError.count('\n'), 1) << run.standardError.constData();
        } else {
            EXPECT_EQ(run.standardError.toStdString(), c.message.toStdString());
        }
        EXPECT_GT(run.peakKibibytes, 0);
        EXPECT_LT(run.peakKibibytes, kPeakLimitKibibytes);
    }
}

namespace {

void PutLe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A valid RLE8 BMP of `side` x `side`, each row runs of 255 pixels ending in an end-of-line code:
// about 2 MB for 16385 a side.
QByteArray RunLengthBmp(int side) {
    QByteArray rows;
    for (int y = 0; y < side; ++y) {
        for (int x = 0, run = 0; x < side; x += 255, ++run) {
            rows.append(static_cast<char>(std::min(255, side - x)));
            rows.append(static_cast<char>((run + y) & 255));
        }
        rows.append(y + 1 < side ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2));
    }
    constexpr int kOffset = 14 + 40 + 1024;
    QByteArray bytes(kOffset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<std::uint32_t>(kOffset + rows.size()));
    PutLe32(bytes, 10, kOffset);
    PutLe32(bytes, 14, 40);
    PutLe32(bytes, 18, static_cast<std::uint32_t>(side));
    PutLe32(bytes, 22, static_cast<std::uint32_t>(side));
    bytes[26] = 1;
    bytes[28] = 8;
    bytes[30] = 1;  // RLE8
    PutLe32(bytes, 34, static_cast<std::uint32_t>(rows.size()));
    for (int i = 0; i < 256; ++i) {
        bytes[54 + 4 * i] = static_cast<char>(i);
        bytes[54 + 4 * i + 1] = static_cast<char>(255 - i);
    }
    return bytes + rows;
}

}  // namespace

// A BMP past the 16384 x 16384 Qt's reader takes loads, in bands: its peak is about its texels
// (4 bytes a pixel) beside the renderer's own, not a second copy of the picture.
TEST(CliPeakMemory, ARunLengthBmpPastQtsLimitLoadsAtAboutItsTexels) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int kSide = 16385;
    const QByteArray bytes = RunLengthBmp(kSide);
    EXPECT_LT(bytes.size(), 3 << 20);
    QFile file(folder.filePath(QStringLiteral("large.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    RawRunSetting setting;
    setting.timeoutSeconds = 120;
    setting.workingDirectory = folder.path().toLocal8Bit();
    const RenderRun run = RenderProcess::RunRaw(
        {"--method", "nearest", "--region", "0,0,0.001", "--output", "view.png", "large.bmp"},
        setting);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.constData();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.constData();
    // The bottom-left texel is palette entry 0: blue 0, green 255, red 0.
    const QImage view(folder.filePath(QStringLiteral("view.png")));
    ASSERT_FALSE(view.isNull());
    const QRgb centre = view.pixel(view.width() / 2, view.height() - 40);
    EXPECT_LT(qRed(centre), 16);
    EXPECT_GT(qGreen(centre), 200);
    const long texelsKibibytes = static_cast<long>(std::int64_t{kSide} * kSide * 4 / 1024);
    EXPECT_LT(run.peakKibibytes, texelsKibibytes + kPeakLimitKibibytes);
}
