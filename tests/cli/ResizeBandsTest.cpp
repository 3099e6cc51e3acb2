#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>

#include "CImageLoadJob.h"
#include "CResizeBands.h"
#include "CSeparableResampler.h"
#include "PictureResize.h"
#include "RenderProcess.h"

// --resize of a picture that decodes in bands: a reduction is filtered as the bands arrive, and
// every other size is resized from the gathered bands; both are the whole picture's resize to the
// byte, through the program and through the receiver itself.
namespace {

// A 3000 x 2000 picture with detail in every channel, as PNG or JPEG (both decode in bands).
QString Picture(const QTemporaryDir& dir, const char* name) {
    QImage picture(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = qRgb((x * 7 + y * 3) % 256, (x * x / 97 + y) % 256, ((x ^ y) * 5) % 256);
        }
    }
    const QString path = dir.filePath(QString::fromLatin1(name));
    return picture.save(path, nullptr, 90) ? path : QString();
}

ImageBuffer Decoded(const QString& path) {
    CImageLoadJob job(path);
    CImageLoadJob::Result result = job.TakeResult();
    EXPECT_TRUE(result.status.Loaded()) << path.toStdString();
    return std::move(result.buffer);
}

// The resize as it is made of the whole decoded picture.
ImageBuffer WholeResize(const QString& path, const PictureResize::Settings& settings) {
    PictureResize::Packed packed;
    EXPECT_TRUE(PictureResize::Pack(Decoded(path), packed));
    ImageBuffer resized;
    EXPECT_TRUE(PictureResize::Resize(packed, settings, false, 4, resized));
    return resized;
}

bool SameBytes(const ImageBuffer& a, const ImageBuffer& b) {
    return a.width == b.width && a.height == b.height && a.layout == b.layout && a.pixels &&
           b.pixels &&
           std::memcmp(a.pixels.get(), b.pixels.get(), static_cast<std::size_t>(a.ByteCount())) ==
               0;
}

struct Case {
    const char* method;
    int width;
    int height;
    kernels::ResizePhase phase;
    bool streamed;  // smaller along both axes
};

const Case kCases[] = {
    {"lanczos3", 800, 600, kernels::ResizePhase::Centre, true},
    {"catmull-rom", 1001, 703, kernels::ResizePhase::Corner, true},
    {"nearest", 640, 480, kernels::ResizePhase::Centre, true},
    {"mitchell", 3500, 900, kernels::ResizePhase::Centre, false},
    // A polar kernel weighs a disc: gathered, never streamed.
    {"ewa_lanczos", 300, 200, kernels::ResizePhase::Centre, false},
};

TEST(ResizeBandsTest, AReductionStreamedAndAnyOtherSizeAreTheWholeResizeToTheByte) {
    QTemporaryDir dir;
    for (const char* name : {"picture.png", "picture.jpg"}) {
        const QString path = Picture(dir, name);
        ASSERT_FALSE(path.isEmpty());
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(name) + " " + c.method + " " + std::to_string(c.width));
            PictureResize::Settings settings;
            const MethodParse parsed = ParseMethod(c.method);
            ASSERT_TRUE(parsed.method.has_value()) << parsed.error;
            settings.method = *parsed.method;
            settings.width = c.width;
            settings.height = c.height;
            settings.phase = c.phase;
            const ImageBuffer whole = WholeResize(path, settings);

            CResizeBands bands(settings);
            CImageLoadJob job(NativePath::FromString(path), {}, CImageLoadJob::Bands{});
            while (!job.DeliverBands(bands, 20)) {
            }
            ASSERT_TRUE(job.TakeResult().banded);
            EXPECT_EQ(c.streamed, bands.Streaming());
            ImageBuffer resized;
            if (c.streamed) {
                ASSERT_TRUE(bands.Complete());
                // Rows in reach, never the picture.
                EXPECT_LT(bands.MostHeldRows(), 200);
                ASSERT_TRUE(PictureResize::Encode(bands.TakeView(), settings, false, 4, resized));
            } else {
                ASSERT_TRUE(PictureResize::Resize(bands.Gathered(), settings, false, 4, resized));
            }
            EXPECT_TRUE(SameBytes(whole, resized));
        }
    }
}

// The program takes the same way: its output decodes to the whole picture's resize.
TEST(ResizeBandsTest, TheProgramsReductionIsTheWholeResize) {
    QTemporaryDir dir;
    const QString path = Picture(dir, "picture.jpg");
    ASSERT_FALSE(path.isEmpty());
    const QString out = dir.filePath(QStringLiteral("resized.png"));
    const RenderRun run =
        RenderProcess::Run({"--resize", "800x600", "--method", "lanczos3", "--output", out, path});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    PictureResize::Settings settings;
    settings.method = *ParseMethod("lanczos3").method;
    settings.width = 800;
    settings.height = 600;
    EXPECT_TRUE(SameBytes(WholeResize(path, settings), Decoded(out)));
}

}  // namespace
