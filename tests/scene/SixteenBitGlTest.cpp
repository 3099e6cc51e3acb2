#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CHeadlessScene.h"
#include "CImageIO.h"
#include "CReferenceRenderer.h"
#include "ImageBuffer.h"

// A 16-bit picture keeps its 16 bits from the file to the written view: texture, frame and
// read-back alike.
namespace {

constexpr int kWidth = 30;
constexpr int kHeight = 22;

std::uint16_t Sample(const ImageBuffer& picture, int x, int y, int channel) {
    std::uint16_t value = 0;
    std::memcpy(&value,
                picture.pixels.get() + picture.RowBytes() * y +
                    x * PixelLayouts::BytesPerPixel(picture.layout) + 2 * channel,
                2);
    return value;
}

class SixteenBitGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = std::make_unique<QTemporaryDir>();
        s_Scene = std::make_unique<CHeadlessScene>();
        // One view pixel a texel at the region of the whole picture.
        ASSERT_TRUE(s_Scene->Init(kWidth, kHeight)) << s_Scene->InitFailure();
        // Random samples over the whole range, so that any loss of the low byte shows.
        std::mt19937 random(16);
        QImage picture(kWidth, kHeight, QImage::Format_RGBX64);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                row[x] = qRgba64(random() % 65536, random() % 65536, random() % 65536, 65535);
            }
        }
        s_Path = s_Dir->filePath(QStringLiteral("deep.png"));
        ASSERT_TRUE(picture.save(s_Path));
        CImageIO io;
        ASSERT_TRUE(io.LoadPicture(NativePath::FromString(s_Path), nullptr, s_Picture));
        ASSERT_EQ(PixelLayout::Bgr16, s_Picture.layout);
        // The decode is the file's own samples.
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const QRgba64*>(picture.constScanLine(kHeight - 1 - y));
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(row[x].blue(), Sample(s_Picture, x, y, 0));
                ASSERT_EQ(row[x].red(), Sample(s_Picture, x, y, 2));
            }
        }
        ASSERT_TRUE(s_Scene->LoadPicture(s_Path).isEmpty());
        ASSERT_EQ(PixelLayout::Bgr16, s_Scene->PictureLayout());
        ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
    }
    static void TearDownTestSuite() {
        s_Scene.reset();
        s_Dir.reset();
        s_Picture = ImageBuffer{};
    }
    void SetUp() override {
        ASSERT_TRUE(s_Scene != nullptr && s_Scene->Setup().HasContext());
        s_Scene->Setup().MakeCurrent();
    }

    static ImageBuffer Drawn(const MethodChoice& method) {
        s_Scene->SetMethod(method);
        s_Scene->DrawFrame();
        ImageBuffer view;
        EXPECT_TRUE(s_Scene->ReadMainView(view));
        EXPECT_EQ(PixelLayout::Bgr16, view.layout);
        return view;
    }

    static std::unique_ptr<QTemporaryDir> s_Dir;
    static std::unique_ptr<CHeadlessScene> s_Scene;
    static QString s_Path;
    static ImageBuffer s_Picture;
};

std::unique_ptr<QTemporaryDir> SixteenBitGlTest::s_Dir;
std::unique_ptr<CHeadlessScene> SixteenBitGlTest::s_Scene;
QString SixteenBitGlTest::s_Path;
ImageBuffer SixteenBitGlTest::s_Picture;

// Nearest at one view pixel a texel is the picture itself, to the last of its 16 bits; written as
// a PNG and read again, still.
TEST_F(SixteenBitGlTest, NearestAtOnePixelATexelIsThePictureExactly) {
    const ImageBuffer view = Drawn(MethodChoice(0));
    int wrong = 0;
    // Inside the frame line, which is drawn over the edge pixels as in every view.
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                wrong += Sample(view, x, y, c) != Sample(s_Picture, x, y, c);
            }
        }
    }
    EXPECT_EQ(0, wrong);
    // The frame line is the blue of 8-bit views.
    EXPECT_EQ(65535, Sample(view, 0, kHeight / 2, 0));
    EXPECT_EQ(0, Sample(view, 0, kHeight / 2, 2));

    CImageIO io;
    const QString written = s_Dir->filePath(QStringLiteral("view.png"));
    ASSERT_TRUE(io.SavePictureFile(NativePath::FromString(written), view));
    ImageBuffer again;
    ASSERT_TRUE(io.LoadPicture(NativePath::FromString(written), nullptr, again));
    ASSERT_EQ(PixelLayout::Bgr16, again.layout);
    ASSERT_EQ(view.ByteCount(), again.ByteCount());
    EXPECT_EQ(0, std::memcmp(view.pixels.get(), again.pixels.get(),
                             static_cast<std::size_t>(view.ByteCount())));
    // A BMP of the same view holds its 8 bits.
    const QString bmp = s_Dir->filePath(QStringLiteral("view.bmp"));
    ASSERT_TRUE(io.SavePictureFile(NativePath::FromString(bmp), view));
    ASSERT_TRUE(io.LoadPicture(NativePath::FromString(bmp), nullptr, again));
    EXPECT_EQ(PixelLayout::Bgr8, again.layout);
    EXPECT_EQ(PixelLayouts::To8(Sample(view, 5, 5, 2)),
              again.pixels[static_cast<std::size_t>(again.RowBytes() * 5 + 3 * 5 + 2)]);
}

// Each bicubic, magnified so that its weights vary across the pixels, is the reference's within
// a quarter of an 8-bit level: 16-bit texture, arithmetic and frame.
TEST_F(SixteenBitGlTest, TheBicubicsAreTheReferenceWithinAQuarterOfAnEightBitLevel) {
    const CReferenceRenderer reference(kWidth, kHeight, [](int i, int j) {
        return CReferenceRenderer::Rgb{Sample(s_Picture, i, j, 2) / 65535.0f,
                                       Sample(s_Picture, i, j, 1) / 65535.0f,
                                       Sample(s_Picture, i, j, 0) / 65535.0f};
    });
    ASSERT_TRUE(s_Scene->SetRegion(0.2, 0.2, 0.3).isEmpty());
    constexpr double kTolerance = 65535.0 / 255.0 / 4.0;
    for (int method = 3; method <= 6; ++method) {
        SCOPED_TRACE(method);
        const ImageBuffer view = Drawn(MethodChoice(method));
        const std::vector<float> expected =
            reference.RenderRgb(method, s_Scene->Region(), kWidth, kHeight);
        double worst = 0.0;
        std::string at;
        for (int y = 1; y < kHeight - 1; ++y) {
            for (int x = 1; x < kWidth - 1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const float value =
                        expected[(static_cast<std::size_t>(y) * kWidth + x) * 3 + (2 - c)];
                    const double want = std::clamp(value, 0.0f, 1.0f) * 65535.0;
                    const double difference = std::abs(Sample(view, x, y, c) - want);
                    if (difference > worst) {
                        worst = difference;
                        at = std::to_string(x) + "," + std::to_string(y);
                    }
                }
            }
        }
        EXPECT_LE(worst, kTolerance) << "at " << at;
    }
    ASSERT_TRUE(s_Scene->SetRegion(0.0, 0.0, 1.0).isEmpty());
}

}  // namespace
