// The band decoders against the general path: the same outcome, the same message, the same
// pixels, on the corpora and on files made to need what only the general path does.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "CBandQueue.h"
#include "CDirectBandSink.h"
#include "CImageIO.h"
#include "ImageTestSupport.h"
#include "PictureMessage.h"

namespace {

using ImageTestSupport::Encode;

// The environment variable wins over the folder built in at compile time. One that is set but
// empty counts as not set.
QString CorporaRoot() {
    const QByteArray fromEnvironment = qgetenv("TEXELSCOPE_CORPORA");
    return fromEnvironment.isEmpty() ? QStringLiteral(TEXELSCOPE_CORPORA_DIR)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

// Puts the bands together into a whole picture of 4-byte rows, bottom row first, and checks that
// they come as the sink's contract says.
class CollectingSink : public IBandSink {
public:
    // A new start sizes everything afresh and marks all rows as missing. The count of starts lets
    // a test prove that a refused picture never got this far.
    bool Start(std::int32_t width, std::int32_t height) override {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        width_ = width;
        height_ = height;
        pixels.assign(static_cast<std::size_t>(width) * 4 * height, 0);
        covered.assign(static_cast<std::size_t>(height), false);
        starts += 1;
        return true;
    }
    // The filler 0xCD makes bytes the decoder forgets to write differ from the expected pixels,
    // above all in the alpha byte, which must be 0xFF. There is one band buffer, so the pointer
    // holds until the next call, and a band must be committed before another is acquired.
    std::uint8_t* Acquire(std::int32_t rows) override {
        EXPECT_GT(width_, 0) << "a band before Start";
        band.assign(static_cast<std::size_t>(width_) * 4 * rows, 0xCD);
        return band.data();
    }
    // Rows are counted from the bottom of the picture, and the rows inside a band run upwards too,
    // so a band is copied in one piece. The size check catches a commit of another number of rows
    // than was acquired.
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        EXPECT_GE(bottomRow, 0);
        EXPECT_LE(bottomRow + rows, height_);
        EXPECT_EQ(band.size(), static_cast<std::size_t>(width_) * 4 * rows);
        // The target rows have no padding: at a width of 67, a band whose bottom row is 8 starts
        // at byte 8 x 67 x 4 = 2144.
        std::memcpy(pixels.data() + static_cast<std::size_t>(bottomRow) * width_ * 4, band.data(),
                    band.size());
        for (std::int32_t r = bottomRow; r < bottomRow + rows; ++r) {
            EXPECT_FALSE(covered[static_cast<std::size_t>(r)]) << "row " << r << " twice";
            covered[static_cast<std::size_t>(r)] = true;
        }
        return true;
    }
    // Leaves the sink as it was before a start: a band acquired now fails the width check, and the
    // rows no longer count as covered.
    void Discard() override {
        discards += 1;
        pixels.clear();
        covered.clear();
        width_ = height_ = 0;
    }

    // The test for empty is needed because all_of is true of an empty range, which would make a
    // sink that got nothing look complete.
    bool AllRowsCovered() const {
        return !covered.empty() &&
               std::all_of(covered.begin(), covered.end(), [](bool row) { return row; });
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> band;
    std::vector<bool> covered;
    int starts = 0;
    int discards = 0;
};

// What the two ways made of the same bytes. The pixels of the band path end up in the sink or in
// the whole buffer, depending on whether it banded.
struct Both {
    // Whether the general path gives the same pixels twice; for a few files (16-bit with
    // transparency) it does not, so their pixels say nothing.
    bool plainRepeats = true;
    bool plainOk = false;
    LoadStatus plainStatus;
    ImageBuffer plain;
    bool bandOk = false;
    bool banded = false;
    LoadStatus bandStatus;
    ImageBuffer whole;  // what the band path delivered whole, when it did not band
    CollectingSink sink;
};

// Loads three times through one object: twice without a sink, which is the general path, and once
// with it. The status is copied right after a load, since the object reports on its last load and
// the next one replaces that.
void LoadBothWays(const QByteArray& bytes, const QString& name, Both& both) {
    CImageIO io;
    both.plainOk = io.LoadPictureData(bytes, name, nullptr, both.plain);
    both.plainStatus = io.LastLoadStatus();
    ImageBuffer again;
    io.LoadPictureData(bytes, name, nullptr, again);
    // Two loads agree when neither gave pixels, or when both did with the same layout and bytes.
    // The null checks come first because the comparison reads both buffers.
    both.plainRepeats = (again.pixels == nullptr) == (both.plain.pixels == nullptr) &&
                        (again.pixels == nullptr ||
                         (again.layout == both.plain.layout &&
                          std::memcmp(again.pixels.get(), both.plain.pixels.get(),
                                      static_cast<std::size_t>(again.ByteCount())) == 0));
    both.bandOk = io.LoadPictureData(bytes, name, &both.sink, both.whole);
    both.bandStatus = io.LastLoadStatus();
    both.banded = io.LastLoadBanded();
}

// The first pixel where the bands differ from the general path's rows, or -1.
std::int64_t FirstDifference(const ImageBuffer& plain, const CollectingSink& sink) {
    // The two pictures step differently: the plain rows by RowSize with 3 bytes a pixel, the
    // sink's by exactly 4 bytes a pixel.
    const std::int64_t rowSize = RowSize(plain.width);
    for (std::int32_t y = 0; y < plain.height; ++y) {
        const std::uint8_t* a = plain.pixels.get() + y * rowSize;
        const std::uint8_t* b = sink.pixels.data() + static_cast<std::size_t>(y) * plain.width * 4;
        for (std::int32_t x = 0; x < plain.width; ++x) {
            // Compares the three colour bytes and requires the band's fourth to be opaque. The
            // result counts pixels from the bottom row: at a width of 67, column 5 of row 2 gives
            // 2 x 67 + 5 = 139.
            if (a[3 * x] != b[4 * x] || a[3 * x + 1] != b[4 * x + 1] ||
                a[3 * x + 2] != b[4 * x + 2] || b[4 * x + 3] != 0xFF)
                return std::int64_t{y} * plain.width + x;
        }
    }
    return -1;
}

// Success, failure, warning and message must agree for any file, broken ones included; pixels are
// compared further down, where there are some to compare.
void ExpectSameOutcome(Both& both, const std::string& name) {
    EXPECT_EQ(both.bandOk, both.plainOk) << name;
    EXPECT_EQ(both.bandStatus.failure, both.plainStatus.failure) << name;
    EXPECT_EQ(both.bandStatus.warning, both.plainStatus.warning) << name;
    EXPECT_EQ(PictureMessage::Text(both.bandStatus, QStringLiteral("f")),
              PictureMessage::Text(both.plainStatus, QStringLiteral("f")))
        << name;
    if (!both.plainOk || !both.plain.pixels || !both.plainRepeats)
        return;
    // Pixels must arrive one way, not both: a banded load leaves the whole buffer empty. The size
    // and coverage are asserted before the pixels, as the comparison indexes the sink by the plain
    // picture's size.
    if (both.banded) {
        ASSERT_EQ(both.whole.pixels, nullptr) << name;
        ASSERT_EQ(both.sink.width_, both.plain.width) << name;
        ASSERT_EQ(both.sink.height_, both.plain.height) << name;
        ASSERT_TRUE(both.sink.AllRowsCovered()) << name;
        // Bands are opaque 8-bit; a file that comes in them is one of that layout.
        ASSERT_EQ(both.plain.layout, PixelLayout::Bgr8) << name;
        EXPECT_EQ(FirstDifference(both.plain, both.sink), -1) << name;
    } else {
        ASSERT_NE(both.whole.pixels, nullptr) << name;
        ASSERT_EQ(both.whole.layout, both.plain.layout) << name;
        ASSERT_EQ(both.whole.ByteCount(), both.plain.ByteCount()) << name;
        EXPECT_EQ(std::memcmp(both.whole.pixels.get(), both.plain.pixels.get(),
                              static_cast<std::size_t>(both.plain.ByteCount())),
                  0)
            << name;
    }
}

// The README stands for the corpora being there. Without it the test is skipped rather than
// failed, so a checkout without them can still run the rest.
TEST(BandDecoders, CorporaGiveTheGeneralPathsOutcomeAndPixels) {
    const QString root = CorporaRoot();
    if (!QFileInfo(root + "/README.txt").exists())
        GTEST_SKIP() << "no corpora at " << root.toStdString();
    int banded = 0;
    int files = 0;
    for (const char* folder : {"png", "jpeg"}) {
        QDirIterator it(root + "/" + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString suffix = QFileInfo(path).suffix().toLower();
            if (suffix != "png" && suffix != "jpg" && suffix != "jpeg")
                continue;
            // A fuzzer's find that takes the general path seconds, twice here: the corpus test
            // has it already.
            if (path.endsWith(QLatin1String("FuzzTimeout.jpg")))
                continue;
            const QByteArray bytes = ImageTestSupport::ReadFileBytes(path);
            // A file that gives no bytes is left out of both counts.
            if (bytes.isEmpty())
                continue;
            Both both;
            LoadBothWays(bytes, QFileInfo(path).fileName(), both);
            ExpectSameOutcome(both, path.mid(root.size()).toStdString());
            ++files;
            if (both.banded)
                ++banded;
        }
    }
    std::printf("%d of %d PNG and JPEG files decoded in bands\n", banded, files);
    // Most plain files take the direct way; were none to, the decoders would not be tested here.
    EXPECT_GT(banded, files / 4);
}

// Red follows the column and green the row, so a shifted or flipped picture shows; blue changes
// sharply between neighbours. At a width of 67 the last column's red is 66 x 255 / 67 = 251.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) & 255));
    return image;
}

// A JPEG whose Exif block turns it by `orientation`: the APP1 segment after the SOI marker.
QByteArray WithOrientation(const QByteArray& jpeg, std::uint16_t orientation) {
    // The lengths are passed because the literals contain zero bytes, at which a QByteArray made
    // from the bare literal would end.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);  // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    tiff += static_cast<char>(orientation & 0xFF);
    tiff += static_cast<char>(orientation >> 8);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');  // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment's length counts its own two bytes but not the marker. The payload is 6 + 26 = 32
    // bytes, so the length is 34, written high byte first, unlike the orientation above, which
    // goes low byte first.
    const int length = payload.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += payload;
    // The segment goes between the first two bytes of the JPEG and the rest, which stays as it
    // was.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The flag says which way a file must go, and the outcome is compared with the general path in
// both cases. Orientation 1 asks for no turn and still comes in bands; orientation 6 turns the
// picture and does not. A file cut short must end with the same status and message as on the
// general path.
TEST(BandDecoders, FilesThatNeedTheGeneralPathGoItsWay) {
    const QImage picture = Gradient(67, 45);
    QImage withProfile = picture;
    withProfile.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QImage withGamma = picture.convertToFormat(QImage::Format_ARGB32);
    withGamma.setColorSpace(
        QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, 1.8f));
    QImage rgb16 = picture.convertToFormat(QImage::Format_RGBA64);
    const QByteArray jpeg = Encode(picture, "jpeg", 90);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool banded;
    } cases[] = {
        {"plain JPEG", jpeg, true},
        {"JPEG, Exif orientation 1", WithOrientation(jpeg, 1), true},
        {"JPEG turned by Exif", WithOrientation(jpeg, 6), false},
        {"JPEG with an ICC profile", Encode(withProfile, "jpeg", 90), true},
        {"grey JPEG", Encode(grey, "jpeg", 90), true},
        {"JPEG cut short", jpeg.left(jpeg.size() * 2 / 3), false},
        {"plain PNG", Encode(picture, "png"), true},
        {"grey PNG", Encode(grey, "png"), true},
        {"PNG with alpha", Encode(picture.convertToFormat(QImage::Format_ARGB32), "png"), true},
        {"palette PNG", Encode(picture.convertToFormat(QImage::Format_Indexed8), "png"), true},
        {"PNG with an ICC profile", Encode(withProfile, "png"), true},
        {"PNG with alpha and a gamma", Encode(withGamma, "png"), true},
        {"16-bit PNG", Encode(rgb16, "png"), false},
        {"PNG cut short", Encode(picture, "png").chopped(20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Both both;
        LoadBothWays(c.bytes, QStringLiteral("x"), both);
        EXPECT_EQ(both.banded, c.banded);
        ExpectSameOutcome(both, c.what);
    }
}

// Past the pixels a picture decoded whole may have, a picture is refused from its header with its
// size, before a decoder allocates it: the general path's pictures and progressive JPEGs, whose
// coefficients libjpeg holds whole. A baseline JPEG's bands are the sink's to judge.
// The picture with alpha 128 in every pixel.
QImage Translucent(const QImage& picture) {
    // This format keeps colour apart from alpha, so replacing the top byte with 0x80 leaves the
    // colour as it was.
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xFFFFFFu) | 0x80000000u);
    return translucent;
}

TEST(BandDecoders, PicturesPastTheWholeDecodeLimitAreRefusedWithTheirSize) {
    const QImage picture = Gradient(67, 45);
    QByteArray progressive;
    {
        // The inner scope closes the writer and its buffer before the bytes are used below.
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(picture));
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"baseline JPEG", Encode(picture, "jpeg", 90), false},
        {"progressive JPEG", progressive, true},
        {"16-bit PNG", Encode(picture.convertToFormat(QImage::Format_RGBA64), "png"), true},
        {"BMP", Encode(picture, "bmp"), false},
        {"BMP with alpha", ImageTestSupport::EncodeBmpWithAlpha(Translucent(picture)), true},
    };
    ImageLoadLimits limits;
    // The limit is 3014 and the picture has 3015 pixels, so it is past the limit by the least
    // possible amount.
    limits.maxPixels = 67 * 45 - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollectingSink sink;
        CImageIO io;
        ImageBuffer buffer;
        io.LoadPictureData(c.bytes, QStringLiteral("x"), &sink, buffer, limits);
        if (c.refused) {
            EXPECT_EQ(nullptr, buffer.pixels);
            EXPECT_EQ(0, sink.starts) << "no band before the refusal";
            EXPECT_EQ(LoadFailure::NoMemory, io.LastLoadStatus().failure);
            EXPECT_EQ(QStringLiteral("Memory Allocation failed.\nx\nnot enough memory for a "
                                     "picture of 67 x 45"),
                      PictureMessage::Text(io.LastLoadStatus(), QStringLiteral("x")));
        } else {
            // The same limit is in force here, yet the picture comes through complete in bands.
            EXPECT_TRUE(io.LastLoadBanded());
            EXPECT_TRUE(sink.AllRowsCovered());
        }
    }
}

TEST(BandDecoders, ABandsWorthOfRowsAtATimeAndBandsThatAreWholeRows) {
    // Wide enough for several bands of whole rows, the last one short.
    const int width = 3000;
    // Derived from BandRows rather than fixed, so the picture stays taller than two such bands if
    // that function changes.
    const int height = BandRows(width, 1 << 20) * 2 + 7;
    const QByteArray png = Encode(Gradient(width, height), "png");
    Both both;
    LoadBothWays(png, QStringLiteral("x"), both);
    ASSERT_TRUE(both.banded);
    ExpectSameOutcome(both, "three bands");
}

TEST(BandDecoders, ASinkThatRefusesStopsTheDecode) {
    // Refuses at the start and reports a failure if it is still asked for memory, which shows that
    // the decoder heeds the answer.
    class Refusing : public IBandSink {
    public:
        bool Start(std::int32_t, std::int32_t) override { return false; }
        std::uint8_t* Acquire(std::int32_t) override {
            ADD_FAILURE() << "a band after a refusal";
            return nullptr;
        }
        bool Commit(std::int32_t, std::int32_t) override { return false; }
        void Discard() override {}
    } refusing;
    CImageIO io;
    ImageBuffer buffer;
    EXPECT_FALSE(io.LoadPictureData(Encode(Gradient(20, 20), "png"), QString(), &refusing, buffer));
    EXPECT_EQ(buffer.pixels, nullptr);
    EXPECT_FALSE(io.LastLoadBanded());
}

// A receiver that keeps what it is given, for the queue's tests.
class Recorder : public IBandReceiver {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        starts.emplace_back(width, height);
        return true;
    }
    // Copies one byte and not the pointer. That byte is enough to tell bands apart, as the queue
    // test fills each with its own number.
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

TEST(BandQueue, CarriesBandsInOrderAndHoldsNoMoreThanItsCapacity) {
    constexpr int kWidth = 16;
    constexpr int kRows = 4;
    constexpr int kBands = 50;
    constexpr std::int64_t kBandBytes = kWidth * 4 * kRows;
    // A band is 16 x 4 x 4 = 256 bytes, so the queue has room for 768.
    CBandQueue queue(3 * kBandBytes);
    std::atomic_int committed{0};
    std::thread decoder([&] {
        ASSERT_TRUE(queue.Start(kWidth, kRows * kBands));
        for (int band = 0; band < kBands; ++band) {
            std::uint8_t* pixels = queue.Acquire(kRows);
            ASSERT_NE(pixels, nullptr);
            std::memset(pixels, band, kBandBytes);
            // Bands go in from the top of the picture down: band 0 starts at row 49 x 4 = 196 and
            // the last at row 0.
            ASSERT_TRUE(queue.Commit((kBands - 1 - band) * kRows, kRows));
            // Stored after the commit, so the count may lag behind the queue but cannot run ahead
            // of it and overstate how many bands wait.
            committed.store(band + 1);
        }
    });
    Recorder recorder;
    int mostAhead = 0;
    while (recorder.bands.size() < kBands) {
        // Measured before delivery, when the most bands wait; the short sleep below gives the
        // decoder time to fill the queue again.
        mostAhead = std::max(mostAhead, committed.load() - static_cast<int>(recorder.bands.size()));
        ASSERT_TRUE(queue.Deliver(recorder, 100));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    decoder.join();
    ASSERT_EQ(recorder.starts.size(), 1u);
    for (int band = 0; band < kBands; ++band) {
        EXPECT_EQ(recorder.bands[static_cast<std::size_t>(band)].first,
                  (kBands - 1 - band) * kRows);
        EXPECT_EQ(recorder.firstBytes[static_cast<std::size_t>(band)], band);
    }
    // Three bands fit; the decoder waits for room before its fourth.
    EXPECT_LE(mostAhead, 3);
}

TEST(BandQueue, CloseWakesADecoderWaitingForRoom) {
    // 64 bytes are one row of 16 pixels, so a single committed band fills the queue.
    CBandQueue queue(64);
    ASSERT_TRUE(queue.Start(16, 100));
    ASSERT_NE(queue.Acquire(1), nullptr);
    ASSERT_TRUE(queue.Commit(0, 1));
    std::atomic_bool woke{false};
    std::thread decoder([&] {
        // The queue is full: this waits until the close.
        EXPECT_EQ(queue.Acquire(1), nullptr);
        woke = true;
    });
    // Gives the decoder time to reach its wait. On a slow machine it may not have got there, but
    // the flag is then still false and the check holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woke.load());
    queue.Close();
    decoder.join();
    EXPECT_TRUE(woke.load());
    Recorder recorder;
    // A closed queue delivers nothing, not even the band committed before the close.
    EXPECT_FALSE(queue.Deliver(recorder, 0));
    EXPECT_TRUE(recorder.bands.empty());
}

TEST(BandQueue, ARefusedStartClosesTheQueue) {
    class Refuser : public Recorder {
    public:
        bool Start(std::int32_t, std::int32_t) override { return false; }
    } refuser;
    CBandQueue queue;
    // Starting succeeds on the decoder's side, because the receiver is not asked until the start
    // is delivered.
    ASSERT_TRUE(queue.Start(8, 8));
    EXPECT_FALSE(queue.Deliver(refuser, 0));
    // A null pointer, instead of a wait, is how the decoder learns that nobody takes its bands any
    // more.
    EXPECT_EQ(queue.Acquire(8), nullptr);
}

}  // namespace
