// Memory that follows the data: a header's claim reaches the band receiver (which allocates the
// texture or its tiles) only once the data has shown it decodes, and a claim the data could not
// meet at the format's best compression is refused from the header.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <utility>
#include <vector>

#include "CDirectBandSink.h"
#include "CHeldBandSink.h"
#include "CImageIO.h"
#include "ImageTestSupport.h"
#include "PictureMessage.h"
#include "PictureRows.h"

namespace {

using ImageTestSupport::Encode;
using ImageTestSupport::PngCrc;

// Counts what reaches the receiver and keeps the first byte of each band.
class CountingReceiver : public IBandReceiver {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        starts.emplace_back(width, height);
        return true;
    }
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override {
        bands.emplace_back(bottomRow, rows);
        firstBytes.push_back(pixels[0]);
        return true;
    }
    void Discard() override { ++discards; }

    std::vector<std::pair<int, int>> starts;
    std::vector<std::pair<int, int>> bands;
    std::vector<std::uint8_t> firstBytes;
    int discards = 0;
};

void PutBe32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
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

// An 8-bit PNG of the header's claim with `idat` as its image data.
QByteArray Png(std::uint32_t width, std::uint32_t height, int colourType, const QByteArray& idat,
               bool interlaced = false) {
    QByteArray header(13, '\0');
    PutBe32(header, 0, width);
    PutBe32(header, 4, height);
    header[8] = 8;
    header[9] = static_cast<char>(colourType);
    header[12] = interlaced ? 1 : 0;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", idat) +
           PngChunk("IEND", {});
}

// A zlib stream of `rawBytes` zeros (rows with filter 0, black), at the best compression.
QByteArray Zeros(qsizetype rawBytes) {
    return qCompress(QByteArray(rawBytes, '\0'), 9).mid(4);
}

QByteArray Noise(qsizetype count) {
    QByteArray bytes(count, '\0');
    std::uint32_t state = 99;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The filtered rows of an interlaced 8-bit grey picture whose sides are multiples of 8: each of
// the seven passes' rows with its filter byte.
qsizetype InterlacedRawBytes(qsizetype side) {
    // Columns and rows of each pass, as shares of the side: 1/8 x 1/8, 1/8 x 1/8, 1/4 x 1/8,
    // 1/4 x 1/4, 1/2 x 1/4, 1/2 x 1/2, 1 x 1/2.
    const int kColumns[] = {8, 8, 4, 4, 2, 2, 1};
    const int kRows[] = {8, 8, 8, 4, 4, 2, 2};
    qsizetype bytes = 0;
    for (int pass = 0; pass < 7; ++pass)
        bytes += side / kRows[pass] * (1 + side / kColumns[pass]);
    return bytes;
}

// A small picture with a text chunk whose length runs far past the file's end: readers hold a
// chunk whole, so its length alone would have them allocate it.
QByteArray TextClaiming(std::uint32_t length) {
    QByteArray png = Png(32, 32, 0, Zeros(33 * 32));
    const qsizetype end = png.size() - 12;
    QByteArray text(4, '\0');
    PutBe32(text, 0, length);
    text.append("iTXt");
    text.append(QByteArray(64, 'a'));
    return png.left(end) + text;
}

}  // namespace

// The held sink: nothing reaches the target until the held bands reach the budget or every row
// has come; then it gets them all, in order, and later bands pass straight through. A decode that
// is discarded before that never bothers the target.
TEST(HeldBands, TheTargetHearsOfThePictureOnlyOnceItsDataDecodes) {
    constexpr int kWidth = 4;
    constexpr int kBandRows = 2;
    constexpr std::int64_t kBand = kWidth * 4 * kBandRows;
    const struct {
        const char* what;
        std::int64_t heldBytes;
        int height;
        int bandsDecoded;     // then the decode ends: Done when all rows came, else Discard
        int startsAfterBand;  // the band after which the target starts; 0: never
    } kCases[] = {
        {"fails in its first band", 3 * kBand, 20, 0, 0},
        {"fails before the budget", 3 * kBand, 20, 2, 0},
        {"reaches the budget", 3 * kBand, 20, 5, 3},
        {"smaller than the budget", 100 * kBand, 6, 3, 3},
        {"a budget of nothing starts at once", 0, 20, 4, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CountingReceiver receiver;
        CDirectBandSink direct(receiver);
        CHeldBandSink held(direct, c.heldBytes);
        ASSERT_TRUE(held.Start(kWidth, c.height));
        EXPECT_EQ(held.Width(), kWidth);
        EXPECT_EQ(held.Height(), c.height);
        const int totalBands = c.height / kBandRows;
        for (int band = 0; band < c.bandsDecoded; ++band) {
            std::uint8_t* pixels = held.Acquire(kBandRows);
            ASSERT_NE(pixels, nullptr);
            pixels[0] = static_cast<std::uint8_t>(band + 1);
            ASSERT_TRUE(held.Commit(c.height - (band + 1) * kBandRows, kBandRows));
            EXPECT_EQ(receiver.starts.size(),
                      c.startsAfterBand != 0 && band + 1 >= c.startsAfterBand ? 1u : 0u)
                << "after band " << band + 1;
        }
        if (c.bandsDecoded < totalBands)
            held.Discard();
        if (c.startsAfterBand == 0) {
            EXPECT_TRUE(receiver.starts.empty());
            EXPECT_TRUE(receiver.bands.empty());
            continue;
        }
        ASSERT_EQ(receiver.starts.size(), 1u);
        EXPECT_EQ(receiver.starts[0], std::make_pair(kWidth, c.height));
        ASSERT_EQ(receiver.bands.size(), static_cast<std::size_t>(c.bandsDecoded));
        for (int band = 0; band < c.bandsDecoded; ++band) {
            EXPECT_EQ(receiver.bands[band],
                      std::make_pair(c.height - (band + 1) * kBandRows, kBandRows));
            EXPECT_EQ(receiver.firstBytes[band], band + 1);
        }
        EXPECT_EQ(receiver.discards, c.bandsDecoded < totalBands ? 1 : 0);
    }
}

// Through the loading entry with a band sink, as the window and the renderer load: a header whose
// data cannot hold 1 % of its rows is refused from the header with a message saying so, and data
// that fails early never makes the receiver allocate the claim; pictures that compress as well as
// the format allows still load.
TEST(HeldBands, ShortDataIsRefusedBeforeTheReceiverAllocatesTheClaim) {
    const QByteArray twelve = Zeros(32769 * 64).left(12);
    const QByteArray damaged = Zeros(32769 * 8) + Noise(20000);
    const QByteArray blackRows = Zeros(4097 * 4096);
    const QByteArray smallJpeg =
        Encode(ImageTestSupport::ToQImage(ImageTestSupport::MakePattern(64, 64, 5)), "jpeg", 50);
    QByteArray claimingJpeg = smallJpeg;
    const qsizetype frame = claimingJpeg.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    for (const qsizetype at : {frame + 5, frame + 7}) {
        claimingJpeg[at] = static_cast<char>(30000 >> 8);
        claimingJpeg[at + 1] = static_cast<char>(30000 & 0xFF);
    }
    const struct {
        const char* what;
        QByteArray bytes;
        LoadFailure failure;
        bool beyondData;
        bool started;  // whether the receiver heard of the picture
    } kCases[] = {
        {"PNG of 69 bytes claiming 32768 x 32768", Png(32768, 32768, 0, twelve),
         LoadFailure::Truncated, true, false},
        {"JPEG frame claiming 30000 x 30000", claimingJpeg, LoadFailure::Truncated, true, false},
        {"PNG whose data fails in its first rows", Png(32768, 32768, 0, damaged),
         LoadFailure::Damaged, false, false},
        {"PNG whose text chunk claims 1.3 GB", TextClaiming(1313079531), LoadFailure::Truncated,
         false, false},
        {"4096 x 4096 black grey PNG at the best compression", Png(4096, 4096, 0, blackRows),
         LoadFailure::None, false, true},
        {"the same interlaced", Png(4096, 4096, 0, Zeros(InterlacedRawBytes(4096)), true),
         LoadFailure::None, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CountingReceiver receiver;
        CDirectBandSink sink(receiver);
        ImageLoadLimits limits;
        limits.maxSide = ImageLoadLimits::kLargestSide;
        CImageIO io;
        ImageBuffer picture;
        io.LoadPictureData(c.bytes, QString(), &sink, picture, limits);
        const LoadStatus& status = io.LastLoadStatus();
        EXPECT_EQ(status.failure, c.failure);
        EXPECT_EQ(status.beyondData, c.beyondData);
        EXPECT_EQ(!receiver.starts.empty(), c.started);
        if (c.beyondData) {
            EXPECT_TRUE(PictureMessage::Text(status, QStringLiteral("f"))
                            .contains(QStringLiteral("cannot hold 1 % of the")));
        }
    }
}

// The deflate bound: the IDAT bytes against the filtered rows they would have to give.
TEST(HeldBands, PngBoundCountsEveryDataChunk) {
    const QByteArray rows = Zeros(1025 * 1024);
    QByteArray header(13, '\0');
    PutBe32(header, 0, 1024);
    PutBe32(header, 4, 1024);
    header[8] = 8;
    const QByteArray split = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                             PngChunk("IDAT", rows.left(100)) + PngChunk("tEXt", "a\0b") +
                             PngChunk("IDAT", rows.mid(100)) + PngChunk("IEND", {});
    QBuffer device;
    device.setData(split);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const auto bound = PictureRows::PngCodedBound(device);
    ASSERT_TRUE(bound.has_value());
    EXPECT_EQ(bound->width, 1024);
    EXPECT_EQ(bound->height, 1024);
    EXPECT_EQ(bound->codedBytes, rows.size());
    EXPECT_DOUBLE_EQ(bound->share, 1.0);
    // Cut inside its second data chunk: only the bytes that are there count.
    QBuffer cut;
    cut.setData(split.left(split.size() - 40));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    const auto cutBound = PictureRows::PngCodedBound(cut);
    ASSERT_TRUE(cutBound.has_value());
    EXPECT_EQ(cutBound->codedBytes, rows.size() - 40 + 12 + 4);
}
