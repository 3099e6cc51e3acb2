// Our BMP decoder, which takes the pictures past Qt's reader (more than 16384 x 16384 pixels),
// gives what the general path (Qt's reader) gives on every corpus file both take, and decodes a
// picture past Qt's limit band by band.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "CDirectBandSink.h"
#include "CImageIO.h"
#include "ImageLoadLimits.h"
#include "ImageTestSupport.h"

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

}  // namespace

TEST(BmpBandDecoder, GivesTheGeneralPathsPixelsOnEveryCorpusFileBothTake) {
    const QString root = ImageTestSupport::CorporaRoot();
    if (!QFileInfo(root + "/README.txt").exists())
        GTEST_SKIP() << "no corpora at " << root.toStdString();
    int taken = 0;
    int files = 0;
    QDirIterator it(root + "/bmp", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = ImageTestSupport::ReadFileBytes(path);
        if (!bytes.startsWith("BM"))
            continue;
        ++files;
        SCOPED_TRACE(path.mid(root.size()).toStdString());
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        ImageLoadLimits limits;
        Gathering ours;
        if (BandDecoders::DecodeBmp(device, limits, ours, nullptr) != BandDecoders::Outcome::Done)
            continue;
        // The general path: Qt's reader, with what run-length codes skip or never reach blank.
        CImageIO io;
        ImageBuffer general;
        if (!io.LoadPictureData(bytes, QString(), nullptr, general, limits) || !general.pixels)
            continue;  // refused where ours goes on: nothing to compare
        const QImage theirs = ImageTestSupport::ToQImage(general);
        ++taken;
        ASSERT_EQ(ours.picture.size(), theirs.size());
        int differing = 0;
        for (int y = 0; y < theirs.height(); ++y)
            for (int x = 0; x < theirs.width(); ++x)
                differing +=
                    (ours.picture.pixel(x, y) | 0xFF000000u) != (theirs.pixel(x, y) | 0xFF000000u);
        EXPECT_EQ(differing, 0);
    }
    std::printf("%d of %d BMP files compared with the general path\n", taken, files);
    EXPECT_GT(taken, 20);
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
