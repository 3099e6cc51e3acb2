// Our BMP decoder, which takes the pictures past Qt's reader (more than 16384 x 16384 pixels),
// gives what the general path (Qt's reader) gives on every corpus file both take, and decodes a
// picture past Qt's limit band by band.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "BmpHeaders.h"
#include "CDirectBandSink.h"
#include "CImageIO.h"
#include "ImageLoadLimits.h"
#include "ImageTestSupport.h"
#include "PictureRows.h"
#include "PixelLayout.h"

namespace {

// Gathers the bands into a top-down RGB32 picture, as Qt's reader gives it.
class Gathering : public IBandSink {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        picture = QImage(width, height, QImage::Format_RGB32);
        picture.fill(0);
        return !picture.isNull();
    }
    std::uint8_t* Acquire(std::int32_t rows) override {
        band.resize(static_cast<std::size_t>(picture.width()) * 4 * rows);
        return band.data();
    }
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        for (std::int32_t r = 0; r < rows; ++r) {
            const int y = picture.height() - 1 - (bottomRow + r);
            std::memcpy(picture.scanLine(y), band.data() + std::size_t{4} * picture.width() * r,
                        std::size_t{4} * picture.width());
        }
        return true;
    }
    void Discard() override { picture = QImage(); }

    QImage picture;
    std::vector<std::uint8_t> band;
};

void PutLe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A 16385 x 16385 RLE8 BMP, about 2 MB: each row runs of 255 pixels, palette entry (run + row)
// mod 256, whose colours all differ.
QByteArray LargeRunLengthBmp(int side) {
    QByteArray rows;
    for (int y = 0; y < side; ++y) {
        int run = 0;
        for (int x = 0; x < side; x += 255, ++run) {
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
    PutLe32(bytes, 46, 256);
    for (int i = 0; i < 256; ++i) {
        bytes[54 + 4 * i] = static_cast<char>(i);
        bytes[54 + 4 * i + 1] = static_cast<char>(255 - i);
        bytes[54 + 4 * i + 2] = static_cast<char>(i * 7);
    }
    return bytes + rows;
}

// Qt's reader on a BMP as the program once gave it each file: run-length pictures decoded into a
// picture of colour 0 (so that what the codes skip is blank, not memory left as it was) and
// run-length data cut inside a code ended after its last whole code, where Qt's reader would
// otherwise give up. Null where Qt refuses the file.
QImage QtReading(const QByteArray& bytes, const BmpHeaders& headers) {
    QByteArray data = bytes;
    QImage image;
    if (headers.RunLength()) {
        QBuffer whole;
        whole.setData(bytes);
        whole.open(QIODevice::ReadOnly);
        const PictureRows::RleCoverage coverage = PictureRows::WalkBmpRle(
            whole, headers.pixelStart, headers.height, headers.compression == BmpHeaders::kRle4);
        if (!coverage.ended)
            data = bytes.left(coverage.codedEnd) + QByteArray("\x00\x01", 2);
        image = QImage(static_cast<int>(headers.width), static_cast<int>(headers.height),
                       QImage::Format_Indexed8);
        image.fill(0);
    }
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    if (!reader.read(&image))
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// Pixel (x, y from the top) of a decoded picture as 0xAARRGGBB, opaque layouts with alpha 255.
std::uint32_t PixelOf(const ImageBuffer& picture, int x, int y) {
    const int bytes = PixelLayouts::BytesPerPixel(picture.layout);
    const std::uint8_t* p =
        picture.pixels.get() + (picture.height - 1 - y) * picture.RowBytes() + x * bytes;
    const std::uint32_t alpha = bytes == 4 ? p[3] : 0xFF;
    return alpha << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The lowest row, in the order the file stores them, that Qt's reader may draw differently from
// ours because of a run-length code that runs past its row's right edge; -1 when no code does.
// Qt's reader keeps such a run inside the picture's memory only: past the edge of any row but the
// bottom one it goes on through the row's padding into the rows stored before it (the next ones
// in memory), as far as the run goes, and in the bottom row it cuts a stored run's pixels without
// reading the rest of its bytes, which it then decodes as codes (so anything may follow). Ours cuts
// the run at the row's edge and reads on after it.
std::int64_t LowestRowQtsRunsReach(const QByteArray& bytes, const BmpHeaders& headers) {
    const bool fourBit = headers.compression == BmpHeaders::kRle4;
    const std::int64_t rowBytes = (headers.width + 3) / 4 * 4;  // of Qt's 8-bit picture
    const auto at = [&](std::int64_t i) {
        return i < bytes.size() ? int{static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(i)])}
                                : 0;
    };
    std::int64_t lowest = -1;
    std::int64_t x = 0;  // as Qt counts it, on past the edge
    std::int64_t y = 0;
    for (std::int64_t i = headers.pixelStart; i + 1 < bytes.size() && y < headers.height;) {
        const int count = at(i);
        const int code = at(i + 1);
        i += 2;
        if (count > 0 || code >= 3) {
            const int pixels = count > 0 ? count : code;
            if (x + pixels > headers.width) {
                const std::int64_t reach =
                    y == 0 ? 0 : std::max<std::int64_t>(0, y - (x + pixels - 1) / rowBytes);
                lowest = lowest < 0 ? reach : std::min(lowest, reach);
            }
            x += pixels;
            if (count == 0) {
                const int stored = fourBit ? (code + 1) / 2 : code;
                i += stored + (stored & 1);
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else {
            x = std::min<std::int64_t>(x + at(i), headers.width - 1);
            y = std::min<std::int64_t>(y + at(i + 1), headers.height - 1);
            i += 2;
        }
    }
    return lowest;
}

}  // namespace

// Every corpus BMP gives Qt's pixels (as the program had them from Qt's reader) where Qt takes
// it, and is refused where Qt refuses it. The only differences allowed are where Qt is wrong:
// rows its reader never read (a file cut short: Qt leaves them as memory was; ours shows them
// blank, with the warning, or refuses a file with fewer than 1 % of its rows), and run-length
// codes that run past their row (see LowestRowQtsRunsReach). The band decode gives the same
// pixels as the whole one wherever it takes the file.
TEST(BmpBandDecoder, GivesQtsPixelsOnEveryCorpusFile) {
    const QString root = ImageTestSupport::CorporaRoot();
    if (!QFileInfo(root + "/README.txt").exists())
        GTEST_SKIP() << "no corpora at " << root.toStdString();
    int files = 0;
    int same = 0;
    int cutShort = 0;
    int pastEdge = 0;
    int refused = 0;
    int beyondLimits = 0;
    QDirIterator it(root + "/bmp", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = ImageTestSupport::ReadFileBytes(path);
        if (!bytes.startsWith("BM") || !path.endsWith(".bmp"))
            continue;
        ++files;
        SCOPED_TRACE(path.mid(root.size()).toStdString());
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        BmpHeaders headers;
        const bool read = BmpHeaders::Read(device, headers) == BmpHeaders::Verdict::Read;
        const QImage theirs = read ? QtReading(bytes, headers) : QImage();
        CImageIO io;
        ImageBuffer ours;
        ImageLoadLimits limits;
        limits.maxSide = ImageLoadLimits::kLargestSide;
        const bool loaded = io.LoadPictureData(bytes, QString(), nullptr, ours, limits);
        const LoadStatus status = io.LastLoadStatus();
        if (theirs.isNull() && loaded && headers.RunLength() &&
            LowestRowQtsRunsReach(bytes, headers) >= 0) {
            // Qt's reader lost its way in codes past their row and gave up; ours reads on.
            ++pastEdge;
            continue;
        }
        if (theirs.isNull()) {
            // What Qt refuses is refused, for what it is.
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(status.failure == LoadFailure::Damaged ||
                        status.failure == LoadFailure::Truncated ||
                        status.failure == LoadFailure::TooLarge)
                << static_cast<int>(status.failure);
            ++refused;
            continue;
        }
        // The rows the data holds: uncompressed rows from the file's size, run-length ones from
        // a walk over the codes, all of them where the end code (or the last row) is reached.
        std::int64_t rowsThere = headers.height;
        if (headers.RunLength()) {
            const PictureRows::RleCoverage coverage =
                PictureRows::WalkBmpRle(device, headers.pixelStart, headers.height,
                                        headers.compression == BmpHeaders::kRle4);
            if (!coverage.ended)
                rowsThere = coverage.rows;
        } else {
            rowsThere = std::clamp<std::int64_t>(
                (bytes.size() - headers.pixelStart) / headers.Stride(), 0, headers.height);
        }
        const bool cut = rowsThere < headers.height;
        if (!loaded) {
            if (status.failure == LoadFailure::TooLarge) {
                // Qt takes up to 16384 x 16384 pixels in any shape; the program a side of 65536.
                EXPECT_GT(std::max(headers.width, headers.height), ImageLoadLimits::kLargestSide);
                ++beyondLimits;
                continue;
            }
            // Qt showed a picture of rows that never arrived.
            EXPECT_EQ(status.failure, LoadFailure::Truncated);
            // Or, for run-length data, too few bytes for 1 % of the rows at the best compression.
            EXPECT_TRUE(
                PictureRows::TooFewRows(rowsThere, headers.height) ||
                (headers.RunLength() &&
                 PictureRows::TooFewRows(PictureRows::BmpRleRowsAtMost(
                                             headers.width, bytes.size() - headers.pixelStart),
                                         headers.height)))
                << rowsThere;
            ++cutShort;
            continue;
        }
        ASSERT_EQ(ours.width, theirs.width());
        ASSERT_EQ(ours.height, theirs.height());
        // Alpha where Qt's picture uses any.
        bool translucent = false;
        for (int y = 0; y < theirs.height() && theirs.hasAlphaChannel(); ++y)
            for (int x = 0; x < theirs.width(); ++x)
                translucent = translucent || qAlpha(theirs.pixel(x, y)) != 255;
        EXPECT_EQ(PixelLayouts::HasAlpha(ours.layout), translucent);
        EXPECT_EQ(status.warning, cut ? LoadWarning::Truncated : LoadWarning::None);
        cutShort += cut;
        const std::int64_t pastItsEdge =
            headers.RunLength() ? LowestRowQtsRunsReach(bytes, headers) : -1;
        int differing = 0;
        int differingBelow = 0;
        // Qt's uncompressed rows past the data are memory left as it was.
        const std::int64_t compared = headers.RunLength() ? headers.height : rowsThere;
        for (std::int64_t i = 0; i < compared; ++i) {
            const int y = static_cast<int>(headers.topDown ? i : headers.height - 1 - i);
            for (int x = 0; x < theirs.width(); ++x) {
                std::uint32_t qt = theirs.pixel(x, y);
                if (!PixelLayouts::HasAlpha(ours.layout))
                    qt |= 0xFF000000u;
                if (PixelOf(ours, x, y) != qt) {
                    ++differing;
                    differingBelow += pastItsEdge < 0 || i < pastItsEdge;
                }
            }
        }
        EXPECT_EQ(differingBelow, 0) << differing << " pixels differ";
        if (differing == 0)
            ++same;
        else
            ++pastEdge;

        // In bands, the same pixels (a picture with transparent pixels is declined, to be
        // decoded whole).
        device.seek(0);
        Gathering banded;
        const BandDecoders::Outcome outcome =
            BandDecoders::DecodeBmp(device, ImageLoadLimits{}, banded, nullptr);
        EXPECT_NE(outcome, BandDecoders::Outcome::Stopped);
        if (outcome == BandDecoders::Outcome::Done) {
            int differingBands = 0;
            for (int y = 0; y < ours.height; ++y)
                for (int x = 0; x < ours.width; ++x)
                    differingBands +=
                        banded.picture.pixel(x, y) != (PixelOf(ours, x, y) | 0xFF000000u);
            EXPECT_EQ(differingBands, 0);
        } else {
            EXPECT_EQ(ours.layout, PixelLayout::Bgra8);
        }
    }
    std::printf(
        "%d BMP files: %d as Qt gives them, %d cut short, %d with runs past their row, "
        "%d refused as by Qt, %d past the program's side\n",
        files, same, cutShort, pastEdge, refused, beyondLimits);
    EXPECT_GT(same, 300);
}

// Past Qt's 2^28 pixels a valid run-length BMP loads, in bands, with the colours its codes give.
TEST(BmpBandDecoder, LoadsARunLengthPicturePastQtsLimitInBands) {
    constexpr int kSide = 16385;
    const QByteArray bytes = LargeRunLengthBmp(kSide);
    EXPECT_LT(bytes.size(), 3 << 20);
    struct Checking : IBandReceiver {
        bool Start(std::int32_t w, std::int32_t h) override {
            width = w;
            height = h;
            return true;
        }
        bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override {
            for (std::int32_t r = 0; r < rows; ++r) {
                const int y = bottomRow + r;
                const auto* row = pixels + std::size_t{4} * width * r;
                // Column 300 lies in run 1.
                const int index = (1 + y) & 255;
                if (row[4 * 300] != index || row[4 * 300 + 1] != 255 - index ||
                    row[4 * 300 + 2] != ((index * 7) & 255))
                    ++wrong;
            }
            arrived += rows;
            return true;
        }
        void Discard() override { ++discards; }
        int width = 0;
        int height = 0;
        std::int64_t arrived = 0;
        int wrong = 0;
        int discards = 0;
    } receiver;
    CDirectBandSink sink(receiver);
    ImageLoadLimits limits;
    limits.maxSide = ImageLoadLimits::kLargestSide;
    CImageIO io;
    ImageBuffer picture;
    ASSERT_TRUE(io.LoadPictureData(bytes, QString(), &sink, picture, limits));
    EXPECT_TRUE(io.LastLoadBanded());
    EXPECT_EQ(picture.pixels, nullptr);
    EXPECT_EQ(receiver.width, kSide);
    EXPECT_EQ(receiver.height, kSide);
    EXPECT_EQ(receiver.arrived, kSide);
    EXPECT_EQ(receiver.wrong, 0);
    EXPECT_EQ(io.LastLoadStatus().warning, LoadWarning::None);
}

namespace {

QByteArray Le(std::uint32_t value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>(value >> (8 * i));
    return out;
}

// Row r from the bottom, pixel x: palette index or grey level (r * 16 + x) & 255 + 1, never 0.
int Level(int x, int r) {
    return ((r * 16 + x) & 255) % 255 + 1;
}

struct CutCase {
    const char* what;
    int infoSize;  // 12 (OS/2 1.x), 40 or 64 (OS/2 2.x)
    int bits;      // 8 (grey palette) or 24
    bool topDown;
};

// A 13 x 20 BMP whose rows all differ (see Level), with a grey palette for 8 bits.
QByteArray CutCaseBmp(const CutCase& c, int width, int height) {
    const bool os2 = c.infoSize == 12;
    QByteArray info;
    if (os2) {
        info = Le(12, 4) + Le(static_cast<std::uint32_t>(width), 2) +
               Le(static_cast<std::uint32_t>(c.topDown ? -height : height), 2) + Le(1, 2) +
               Le(static_cast<std::uint32_t>(c.bits), 2);
    } else {
        info = Le(static_cast<std::uint32_t>(c.infoSize), 4) +
               Le(static_cast<std::uint32_t>(width), 4) +
               Le(static_cast<std::uint32_t>(c.topDown ? -height : height), 4) + Le(1, 2) +
               Le(static_cast<std::uint32_t>(c.bits), 2) + QByteArray(24, '\0');
        info += QByteArray(c.infoSize - info.size(), '\0');
    }
    QByteArray palette;
    if (c.bits == 8)
        for (int i = 0; i < 256; ++i)
            palette +=
                QByteArray(3, static_cast<char>(i)) + (os2 ? QByteArray() : QByteArray(1, 0));
    const int stride = (width * c.bits + 31) / 32 * 4;
    QByteArray rows;
    for (int i = 0; i < height; ++i) {
        const int r = c.topDown ? height - 1 - i : i;
        QByteArray row;
        for (int x = 0; x < width; ++x)
            row += QByteArray(c.bits / 8, static_cast<char>(Level(x, r)));
        rows += row + QByteArray(stride - row.size(), '\0');
    }
    const auto offset = static_cast<std::uint32_t>(14 + info.size() + palette.size());
    return QByteArray("BM") + Le(offset + static_cast<std::uint32_t>(rows.size()), 4) + Le(0, 4) +
           Le(offset, 4) + info + palette + rows;
}

}  // namespace

// Gathers the bands a load hands over into a top-down picture.
struct GatheringReceiver : IBandReceiver {
    bool Start(std::int32_t width, std::int32_t height) override {
        picture = QImage(width, height, QImage::Format_RGB32);
        picture.fill(0xFF123456u);
        return true;
    }
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override {
        for (std::int32_t r = 0; r < rows; ++r)
            std::memcpy(picture.scanLine(picture.height() - 1 - (bottomRow + r)),
                        pixels + std::size_t{4} * picture.width() * r,
                        std::size_t{4} * picture.width());
        return true;
    }
    void Discard() override { picture = QImage(); }
    QImage picture;
};

// A file cut short in its rows, whatever its header, shows the rows that arrived (and the pixels
// of the row it ends in), the rest blank (black here: palette entry 0 is black), with the warning;
// in bands as whole.
TEST(BmpBandDecoder, AFileCutShortShowsTheRowsThatArrived) {
    constexpr int kWidth = 13;
    constexpr int kHeight = 20;
    constexpr int kRowsThere = 12;
    constexpr int kPixelsOfTheNext = 5;
    const CutCase cases[] = {
        {"OS/2 1.x, 8-bit palette", 12, 8, false},
        {"OS/2 1.x, 24-bit", 12, 24, false},
        {"OS/2 2.x, 8-bit palette", 64, 8, false},
        {"Windows, 24-bit, top-down", 40, 24, true},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray whole = CutCaseBmp(c, kWidth, kHeight);
        const int stride = (kWidth * c.bits + 31) / 32 * 4;
        const QByteArray cut = whole.left(whole.size() - stride * (kHeight - kRowsThere) +
                                          kPixelsOfTheNext * c.bits / 8);
        for (const bool banded : {false, true}) {
            SCOPED_TRACE(banded ? "in bands" : "whole");
            GatheringReceiver receiver;
            CDirectBandSink sink(receiver);
            CImageIO io;
            ImageBuffer picture;
            ASSERT_TRUE(io.LoadPictureData(cut, QString(), banded ? &sink : nullptr, picture))
                << static_cast<int>(io.LastLoadStatus().failure);
            EXPECT_EQ(io.LastLoadStatus().warning, LoadWarning::Truncated);
            ASSERT_EQ(io.LastLoadBanded(), banded);
            const QImage shown = banded ? receiver.picture : ImageTestSupport::ToQImage(picture);
            ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
            // The rows in the order the file stores them, then where they are in the picture.
            for (int i = 0; i < kHeight; ++i) {
                const int fromBottom = c.topDown ? kHeight - 1 - i : i;
                for (int x = 0; x < kWidth; ++x) {
                    const bool there = i < kRowsThere || (i == kRowsThere && x < kPixelsOfTheNext);
                    const int level = there ? Level(x, fromBottom) : 0;
                    ASSERT_EQ(shown.pixel(x, kHeight - 1 - fromBottom), qRgb(level, level, level))
                        << "stored row " << i << ", pixel " << x;
                }
            }
        }
        // The whole file has no warning and every row.
        CImageIO io;
        ImageBuffer picture;
        ASSERT_TRUE(io.LoadPictureData(whole, QString(), nullptr, picture));
        EXPECT_EQ(io.LastLoadStatus().warning, LoadWarning::None);
        EXPECT_EQ(ImageTestSupport::ToQImage(picture).pixel(3, 0),
                  qRgb(Level(3, kHeight - 1), Level(3, kHeight - 1), Level(3, kHeight - 1)));
    }
}

// Run-length codes that run past their row are cut at its edge, and a stored run's bytes are
// all read, so the codes after it decode as written (Qt's reader went on into the row below, or
// lost its way in the bottom row). A move past the right edge stops at the last pixel.
TEST(BmpBandDecoder, RunsPastTheirRowAreCutAtItsEdge) {
    constexpr int kWidth = 4;
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, static_cast<char>(i * 10 % 256)) + QByteArray(1, '\0');
    const QByteArray codes =
        QByteArray("\x06\x01\x00\x00", 4) +                           // 6 of colour 1
        QByteArray("\x00\x06\x02\x02\x02\x02\x03\x03\x00\x00", 10) +  // 6 stored
        QByteArray("\x00\x02\x09\x00\x01\x05", 6) +                   // move right 9
        QByteArray("\x00\x00\x04\x07\x00\x01", 6);                    // row 3: 4 of 7
    const auto offset = static_cast<std::uint32_t>(14 + 40 + palette.size());
    const QByteArray bmp = QByteArray("BM") +
                           Le(offset + static_cast<std::uint32_t>(codes.size()), 4) + Le(0, 4) +
                           Le(offset, 4) + Le(40, 4) + Le(kWidth, 4) + Le(4, 4) + Le(1, 2) +
                           Le(8, 2) + Le(1, 4) + QByteArray(20, '\0') + palette + codes;
    CImageIO io;
    ImageBuffer picture;
    ASSERT_TRUE(io.LoadPictureData(bmp, QString(), nullptr, picture));
    const QImage shown = ImageTestSupport::ToQImage(picture);
    const int expected[4][kWidth] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {0, 0, 0, 5}, {7, 7, 7, 7}};
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < kWidth; ++x) {
            const int grey = expected[r][x] * 10;
            EXPECT_EQ(shown.pixel(x, 3 - r), qRgb(grey, grey, grey)) << "row " << r << ", " << x;
        }
}

// A picture whose alpha mask gives transparent pixels keeps them, decoded whole even where the
// load has a sink; one whose alpha is all opaque comes in bands, opaque.
TEST(BmpBandDecoder, AlphaIsKeptWholeAndOpaquePicturesComeInBands) {
    QImage picture(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            picture.setPixel(x, y, qRgba(20 * x, 30 * y, 99, 255));
    QImage translucent = picture;
    translucent.setPixel(4, 2, qRgba(80, 60, 99, 7));
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        for (const QImage* source : {&picture, &translucent}) {
            const bool opaque = source == &picture;
            SCOPED_TRACE(opaque ? "opaque" : "translucent");
            GatheringReceiver receiver;
            CDirectBandSink sink(receiver);
            CImageIO io;
            ImageBuffer loaded;
            ASSERT_TRUE(io.LoadPictureData(ImageTestSupport::EncodeBmpWithAlpha(*source, topDown),
                                           QString(), &sink, loaded));
            ASSERT_EQ(io.LastLoadBanded(), opaque);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    const QRgb want = source->pixel(x, y);
                    const QRgb got = opaque ? receiver.picture.pixel(x, y) : PixelOf(loaded, x, y);
                    ASSERT_EQ(got, want) << x << ", " << y;
                }
            EXPECT_EQ(loaded.layout, opaque ? PixelLayout::Bgr8 : PixelLayout::Bgra8);
        }
    }
}
