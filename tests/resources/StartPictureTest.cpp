/*
 * Checks the embedded start picture first byte by byte, then by what its first view contains. The
 * suite reads the resource once into a shared buffer, and the fixture's helpers decode header
 * fields and pixels from it. The size, header and encoding tests compare that buffer with fixed
 * values and a freshly drawn chart. The content tests scan the start-up zoom window through one
 * counting helper that takes a predicate, without calling the generator. Two plain tests at the
 * end exercise the generator and its encoders without the resource.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "TestChart.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// 3072 bytes is a multiple of four, so DIB rows need no padding and row offsets are plain
// multiples of this value.
constexpr int kRowBytes = kWidth * 3;
constexpr qint64 kHeaderSize = 40;
constexpr qint64 kResourceSize = 2'359'336;

// The region the program first magnifies, as fractions of the picture with the origin at its
// lower-left corner.
constexpr double kZoomX = 0.46193072;
constexpr double kZoomY = 0.24252957;
constexpr double kZoomSize = 0.14254469;

// The members stand in stored byte order, because Pixel fills them by position from three
// consecutive bytes.
struct Bgr {
    int b;
    int g;
    int r;
};

// The start picture as the program reads it: the packed DIB behind ":/RT_BITMAP/129".
class StartPictureTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the tests only read the buffer, so they can share
    // it in any order.
    static void SetUpTestSuite() {
        QFile file(QStringLiteral(":/RT_BITMAP/129"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the start picture is not embedded";
        s_Dib = new QByteArray(file.readAll());
    }
    static void TearDownTestSuite() {
        delete s_Dib;
        s_Dib = nullptr;
    }

    static const QByteArray& Dib() { return *s_Dib; }

    // Assembles a little-endian value from its highest byte down: the bytes 00 04 00 00 give 0, 0,
    // 4 and then 1024. The cast to an unsigned byte keeps values from 0x80 up from being
    // sign-extended over the higher bits. The caller makes sure that offset + width lies within
    // the data.
    static std::uint32_t Field(int offset, int width) {
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<std::uint8_t>(Dib()[offset + i]);
        }
        return value;
    }

    // Pixel at column x of stored row `row` (row 0 is the bottom of the picture).
    static Bgr Pixel(int x, int row) {
        // Nothing checks the range here, so x must be in 0..1023 and row in 0..767, and the
        // resource must have its full size.
        const auto* p = reinterpret_cast<const std::uint8_t*>(Dib().constData()) + kHeaderSize +
                        static_cast<qint64>(row) * kRowBytes + x * 3;
        return {p[0], p[1], p[2]};
    }

    // The columns and stored rows the start-up zoom window covers.
    struct Region {
        int x0, x1, row0, row1;  // inclusive
    };
    // Rounds outwards, so a pixel the window covers only partly still counts. Columns run from
    // floor(473.02) = 473 to ceil(618.98) - 1 = 618, and rows from 186 to 295: 146 x 110 pixels,
    // well away from the picture's edges.
    static Region ZoomRegion() {
        return {static_cast<int>(std::floor(kZoomX * kWidth)),
                static_cast<int>(std::ceil((kZoomX + kZoomSize) * kWidth)) - 1,
                static_cast<int>(std::floor(kZoomY * kHeight)),
                static_cast<int>(std::ceil((kZoomY + kZoomSize) * kHeight)) - 1};
    }

    // Calls the predicate exactly once for each pixel of the window, so callers also use it as a
    // plain visitor that gathers sums or colours on the side.
    template <typename Predicate>
    static int CountInZoom(Predicate predicate) {
        const Region region = ZoomRegion();
        int count = 0;
        for (int row = region.row0; row <= region.row1; ++row) {
            for (int x = region.x0; x <= region.x1; ++x) {
                count += predicate(x, row) ? 1 : 0;
            }
        }
        return count;
    }

    static QByteArray* s_Dib;
};

QByteArray* StartPictureTest::s_Dib = nullptr;

// Dark and bright are not opposites: a pixel with a channel between 17 and 239 is neither, so
// blurred edges fail both tests.
bool IsDark(Bgr c) {
    return c.r <= 16 && c.g <= 16 && c.b <= 16;
}
bool IsBright(Bgr c) {
    return c.r >= 240 && c.g >= 240 && c.b >= 240;
}
// Each channel must be nearly full or nearly off. A blend such as red 255, green 128, blue 0
// therefore counts neither as red nor as yellow.
bool IsColour(Bgr c, bool red, bool green, bool blue) {
    auto channel = [](int v, bool on) { return on ? v >= 250 : v <= 5; };
    return channel(c.r, red) && channel(c.g, green) && channel(c.b, blue);
}

TEST_F(StartPictureTest, HasTheSizeOfAPacked1024By768Dib) {
    EXPECT_EQ(Dib().size(), kResourceSize);
    EXPECT_EQ(kResourceSize, kHeaderSize + qint64{kRowBytes} * kHeight);
}

TEST_F(StartPictureTest, HeaderFieldsAreExactlyTheBitmapInfoHeader) {
    // Field reads without a range check, so a resource too short for the header has to stop the
    // test here.
    ASSERT_GE(Dib().size(), kHeaderSize);
    struct FieldCase {
        const char* name;
        int offset;
        int width;
        std::uint32_t value;
    };
    // The height is positive, which in a DIB means bottom row first; a negative one would read as
    // a huge unsigned number and fail. The image size is 3072 * 768.
    const FieldCase cases[] = {
        {"biSize", 0, 4, 40},
        {"biWidth", 4, 4, 1024},
        {"biHeight", 8, 4, 768},
        {"biPlanes", 12, 2, 1},
        {"biBitCount", 14, 2, 24},
        {"biCompression", 16, 4, 0},
        {"biSizeImage", 20, 4, 2'359'296},
        {"biXPelsPerMeter", 24, 4, 2835},
        {"biYPelsPerMeter", 28, 4, 2835},
        {"biClrUsed", 32, 4, 0},
        {"biClrImportant", 36, 4, 0},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(Field(c.offset, c.width), c.value) << c.name;
    }
}

// The embedded bytes are the chart the generator draws, encoded bottom row first in BGR order: a
// stale or differently encoded resource fails here.
TEST_F(StartPictureTest, IsTheGeneratedChartEncodedBottomUpAsBgr) {
    ASSERT_EQ(Dib().size(), kResourceSize);
    const std::vector<std::uint8_t> rgb = TestChart::DrawRgb();
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kWidth) * kHeight * 3);
    int mismatches = 0;
    // Stored row 0 is compared with the chart's last row, 767, since the chart is drawn top row
    // first. Stopping at five mismatches keeps a wholly different picture from flooding the log.
    for (int row = 0; row < kHeight && mismatches < 5; ++row) {
        const std::uint8_t* top = &rgb[static_cast<std::size_t>(kHeight - 1 - row) * kRowBytes];
        for (int x = 0; x < kWidth && mismatches < 5; ++x) {
            const Bgr stored = Pixel(x, row);
            if (stored.r != top[x * 3] || stored.g != top[x * 3 + 1] ||
                stored.b != top[x * 3 + 2]) {
                ADD_FAILURE() << "pixel " << x << " of stored row " << row << " differs";
                ++mismatches;
            }
        }
    }
    // The pixel loop skips the header; this comparison starts at the resource's first byte and so
    // covers it too.
    const std::vector<std::uint8_t> encoded = TestChart::EncodePackedDib(rgb);
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(),
                           reinterpret_cast<const std::uint8_t*>(Dib().constData())));
}

// Independent of the encoder: in the first view, red and green lie side by side above blue. A
// picture stored top row first puts green below blue; one stored as RGB reads red below blue.
TEST_F(StartPictureTest, RowsRunBottomUpAsAKnownFeatureShows) {
    auto meanRow = [&](bool red, bool green, bool blue) {
        double sum = 0.0;
        const int count = CountInZoom([&](int x, int row) {
            const bool hit = IsColour(Pixel(x, row), red, green, blue);
            if (hit) {
                sum += row;
            }
            return hit;
        });
        // Rows start at 0, so -1 can only mean that the colour was not found, which the assertions
        // below turn into a failure.
        return count > 0 ? sum / count : -1.0;
    };
    const double redRow = meanRow(true, false, false);
    const double greenRow = meanRow(false, true, false);
    const double blueRow = meanRow(false, false, true);
    ASSERT_GE(redRow, 0.0);
    ASSERT_GE(greenRow, 0.0);
    ASSERT_GE(blueRow, 0.0);
    // A larger stored row lies higher in the picture; the margin of ten rows demands a clear
    // separation of the means.
    EXPECT_GT(redRow, blueRow + 10.0);
    EXPECT_GT(greenRow, blueRow + 10.0);
}

TEST_F(StartPictureTest, FirstViewHoldsDeepDarksAndFullBrights) {
    const Region region = ZoomRegion();
    // Both ends are inclusive, hence the + 1: 146 * 110 = 16060 pixels, so each test needs more
    // than 1606 hits.
    const int area = (region.x1 - region.x0 + 1) * (region.row1 - region.row0 + 1);
    EXPECT_GT(CountInZoom([](int x, int row) { return IsDark(Pixel(x, row)); }), area / 10);
    EXPECT_GT(CountInZoom([](int x, int row) { return IsBright(Pixel(x, row)); }), area / 10);
}

// Isolated impulses show each kernel's impulse response: bright pixels whose eight neighbours
// are all dark.
TEST_F(StartPictureTest, FirstViewHoldsIsolatedSinglePixels) {
    const int isolated = CountInZoom([](int x, int row) {
        if (!IsBright(Pixel(x, row))) {
            return false;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // The centre is left out because it is bright itself. Neighbours may lie one pixel
                // outside the window, which is still inside the picture. Pixels within a
                // checkerboard do not count, as their diagonal neighbours are bright.
                if ((dx != 0 || dy != 0) && !IsDark(Pixel(x + dx, row + dy))) {
                    return false;
                }
            }
        }
        return true;
    });
    EXPECT_GE(isolated, 5);
}

TEST_F(StartPictureTest, FirstViewHoldsSaturatedColourAreas) {
    struct ColourCase {
        const char* name;
        bool red, green, blue;
    };
    const ColourCase cases[] = {{"red", true, false, false},
                                {"green", false, true, false},
                                {"blue", false, false, true},
                                {"yellow", true, true, false}};
    for (const ColourCase& c : cases) {
        EXPECT_GT(CountInZoom([&](int x, int row) {
                      return IsColour(Pixel(x, row), c.red, c.green, c.blue);
                  }),
                  200)
            << c.name;
    }
}

// A one-pixel checkerboard must survive exactly: anti-aliasing or an off-by-one in the drawing
// would turn it grey or into stripes.
TEST_F(StartPictureTest, FirstViewHoldsAnExactOnePixelCheckerboard) {
    constexpr int kPatch = 8;
    auto isChecker = [](int x0, int row0) {
        const bool firstBright = IsBright(Pixel(x0, row0));
        for (int dy = 0; dy < kPatch; ++dy) {
            for (int dx = 0; dx < kPatch; ++dx) {
                const Bgr c = Pixel(x0 + dx, row0 + dy);
                // Cells at an even distance from the corner must match it and the others must be
                // its opposite. With a dark corner, dx + dy = 1 gives false == false, so bright is
                // wanted. A grey corner is taken as not bright and then fails the dark test at
                // once.
                const bool wantBright = firstBright == ((dx + dy) % 2 == 0);
                if (wantBright ? !IsBright(c) : !IsDark(c)) {
                    return false;
                }
            }
        }
        return true;
    };
    const Region region = ZoomRegion();
    bool found = false;
    // The bounds keep the whole 8 x 8 patch inside the window: the last start is column 611, row
    // 288.
    for (int row = region.row0; row + kPatch - 1 <= region.row1 && !found; ++row) {
        for (int x = region.x0; x + kPatch - 1 <= region.x1 && !found; ++x) {
            found = isChecker(x, row);
        }
    }
    EXPECT_TRUE(found);
}

// Smooth, photo-like content: a shaded, anti-aliased area brings many distinct colours into the
// first view, which flat test patterns alone would not.
TEST_F(StartPictureTest, FirstViewHoldsSmoothShading) {
    std::set<std::uint32_t> colours;
    CountInZoom([&](int x, int row) {
        const Bgr c = Pixel(x, row);
        colours.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        // Only the set matters here; the count is discarded.
        return false;
    });
    EXPECT_GE(colours.size(), 400u);
}

// The comparison of the resource with a fresh drawing depends on this repeatability.
TEST(TestChart, DrawsTheSameBytesEveryTime) {
    const std::vector<std::uint8_t> first = TestChart::DrawRgb();
    const std::vector<std::uint8_t> second = TestChart::DrawRgb();
    EXPECT_EQ(first.size(), static_cast<std::size_t>(kWidth) * kHeight * 3);
    EXPECT_TRUE(first == second);
}

TEST(TestChart, EncodersRefuseAPictureOfTheWrongSize) {
    // One row of 3072 bytes instead of 768 rows.
    const std::vector<std::uint8_t> tooShort(kWidth * 3);
    EXPECT_THROW(TestChart::EncodePackedDib(tooShort), std::invalid_argument);
    EXPECT_THROW(TestChart::EncodeBmpFile(tooShort), std::invalid_argument);
}

}  // namespace
