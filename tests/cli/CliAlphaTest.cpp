#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>

#include "RenderProcess.h"

// Transparency on the command line: --background, for the seven methods and the family alike,
// and the probe's view alpha.
namespace {

// A field of transparent red around an opaque white square, 32 x 24.
QString WriteRedField(const QTemporaryDir& dir) {
    // The format must not be premultiplied, or the red would be lost where alpha is 0.
    QImage picture(32, 24, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 0));
    for (int y = 8; y < 16; ++y) {
        for (int x = 12; x < 20; ++x)
            picture.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    const QString path = dir.filePath(QStringLiteral("field.png"));
    picture.save(path);
    return path;
}

TEST(CliAlphaTest, TheBackgroundShowsAroundTheSquare) {
    QTemporaryDir dir;
    const QString picture = WriteRedField(dir);
    const QString output = dir.filePath(QStringLiteral("view.png"));
    struct Case {
        const char* method;
        const char* background;
        int corner;  // the level of the view's transparent corner
    };
    for (const Case& c : {Case{"catmull-rom", "black", 0}, Case{"lanczos3", "white", 255},
                          Case{"nearest", "checker", 204}, Case{"linear", "black", 0}}) {
        SCOPED_TRACE(std::string(c.method) + " over " + c.background);
        const RenderRun run = RenderProcess::RunRaw(
            {"--method", c.method, "--background", c.background, "--size", "64x48", "--fit",
             "--output", output.toLocal8Bit(), picture.toLocal8Bit()});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        const QImage view = QImage(output).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(QSize(64, 48), view.size());
        int worstRed = 0;
        for (int y = 1; y < 47; ++y) {
            for (int x = 1; x < 63; ++x) {
                const QRgb p = view.pixel(x, y);
                // Grey of any level scores 0 here, so just a red tint counts, wherever filtering
                // blends the square's edge with its surroundings.
                worstRed = std::max(worstRed, qRed(p) - std::min(qGreen(p), qBlue(p)));
            }
        }
        EXPECT_LE(worstRed, 1);
        EXPECT_EQ(qRgb(255, 255, 255), view.pixel(32, 24));
        // The background's lower-left square: light in the checkerboard.
        EXPECT_EQ(c.corner, qGreen(view.pixel(2, 45)));
    }
}

// --probe on a transparent picture gives the view pixel's own alpha beside "rendered", the view
// over its background: about 128 over the half transparent half, 0 over the transparent one and
// between on their boundary; an opaque picture's readings have none.
TEST(CliAlphaTest, TheProbeGivesTheViewsAlphaOfATransparentPicture) {
    QTemporaryDir dir;
    QImage half(8, 8, QImage::Format_ARGB32);
    half.fill(qRgba(255, 75, 56, 128));
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x)
            half.setPixel(x, y, qRgba(200, 10, 30, 0));
    }
    const QString transparent = dir.filePath(QStringLiteral("half.png"));
    ASSERT_TRUE(half.save(transparent));
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(qRgb(255, 75, 56));
    const QString opaque = dir.filePath(QStringLiteral("opaque.png"));
    ASSERT_TRUE(plain.save(opaque));
    struct Case {
        const QString* picture;
        const char* pixel;  // at the fit, 75 view pixels a texel from x 100
        double lowest;
        double highest;  // below 0: no alpha
    };
    for (const Case& c :
         {Case{&transparent, "150,300", 127.5, 128.5}, Case{&transparent, "400,300", 20.0, 108.0},
          Case{&transparent, "650,300", 0.0, 0.0}, Case{&opaque, "400,300", 0.0, -1.0}}) {
        SCOPED_TRACE(c.pixel);
        const RenderRun run = RenderProcess::RunRaw(
            {"--method", "catmull-rom", "--fit", "--probe", c.pixel, c.picture->toLocal8Bit()});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        const QJsonObject reading =
            QJsonDocument::fromJson(run.standardOutput).array()[0].toObject();
        ASSERT_TRUE(reading.contains(QStringLiteral("rendered")))
            << run.standardOutput.toStdString();
        if (c.highest < 0.0) {
            EXPECT_FALSE(reading.contains(QStringLiteral("alpha")));
            continue;
        }
        ASSERT_TRUE(reading[QStringLiteral("alpha")].isDouble())
            << run.standardOutput.toStdString();
        EXPECT_GE(reading[QStringLiteral("alpha")].toDouble(), c.lowest);
        EXPECT_LE(reading[QStringLiteral("alpha")].toDouble(), c.highest);
    }
}

TEST(CliAlphaTest, AWrongBackgroundIsAUsageError) {
    // --output is given so that the background is the one thing wrong.
    const RenderRun run =
        RenderProcess::Run({QStringLiteral("--background"), QStringLiteral("grey"),
                            QStringLiteral("--output"), QStringLiteral("x.png")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(run.standardError.contains("checker, black or white"))
        << run.standardError.toStdString();
}

}  // namespace
