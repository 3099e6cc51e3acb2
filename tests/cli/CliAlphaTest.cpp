/*
 * Renders a picture with hidden colour in its transparent part over several backgrounds and checks
 * that none of that colour reaches the view. The picture is written to a temporary directory, the
 * program is run once per method and background, and its output file is read back. At 64 x 48 with
 * --fit the picture is doubled, so the white square covers columns 24 to 39 and rows 16 to 31. A
 * last test checks the refusal of an unknown background.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

#include "RenderProcess.h"

// Transparency on the command line: --background, for the seven methods and the family alike.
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
