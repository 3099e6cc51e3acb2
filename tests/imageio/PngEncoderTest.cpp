// The PNG writer's files, read back by Qt's and libpng's reader, against the rows written.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "ImageTestSupport.h"
#include "PngEncoder.h"

namespace {

TEST(PngEncoder, EverySizeReadsBackAsTheRowsWritten) {
    // One strip, two, and as many as there are cores; widths whose rows need fill bytes.
    struct Size {
        int width, height;
    } sizes[] = {{1, 1}, {3, 2}, {5, 127}, {801, 128}, {800, 600}, {17, 1000}, {1023, 769}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const ImageBuffer rows = ImageTestSupport::MakePattern(size.width, size.height, 7);
        QByteArray file;
        ASSERT_TRUE(PngEncoder::Encode(rows.width, rows.height, rows.pixels.get(), file));
        QImage read;
        ASSERT_TRUE(read.loadFromData(file, "png"));
        ASSERT_EQ(read.size(), QSize(size.width, size.height));
        EXPECT_EQ(read.format(), QImage::Format_RGB32) << "an 8-bit RGB file";
        int wrong = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const auto bgr = ImageTestSupport::PixelFromTop(rows, x, y);
                const QRgb pixel = read.pixel(x, y);
                wrong += qBlue(pixel) != bgr[0] || qGreen(pixel) != bgr[1] || qRed(pixel) != bgr[2];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngEncoder, NothingToEncodeIsRefused) {
    QByteArray file;
    EXPECT_FALSE(PngEncoder::Encode(4, 4, nullptr, file));
    const std::uint8_t pixel[4] = {};
    EXPECT_FALSE(PngEncoder::Encode(0, 1, pixel, file));
    EXPECT_FALSE(PngEncoder::Encode(1, -1, pixel, file));
}

}  // namespace
