#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "RenderProcess.h"

// texelscope-render --resize, --reference and --rank through the built program, against other
// programs' resizes of the same definition where they are installed.
namespace {

// A smooth picture whose values, and what any kernel's lobes make of them, stay well inside the
// range, so that nothing clamps; 16 bits a channel where asked. Saved without a gamma or colour
// chunk, so that every reader takes the stored levels as they are.
QString SmoothPicture(const QTemporaryDir& dir, const char* name, int width, int height,
                      bool wide = false) {
    QImage picture(width, height, wide ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r =
                0.5 + 0.3 * std::sin(2 * M_PI * x / 23.0) * std::cos(2 * M_PI * y / 19.0);
            const double g = 0.5 + 0.35 * std::sin(2 * M_PI * (x + y) / 31.0);
            const double b =
                0.2 + 0.6 * (x / static_cast<double>(width)) * (y / static_cast<double>(height));
            picture.setPixelColor(x, y,
                                  QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g),
                                                   static_cast<float>(b)));
        }
    }
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path));
    return path;
}

QString Convert() {
    return QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
}

// The largest difference of R, G and B in 8-bit levels (16-bit files scaled by 1/257) over the
// pixels at least `border` from every edge.
double WorstInside(const QImage& a, const QImage& b, int border) {
    const QImage p = a.convertToFormat(QImage::Format_RGBX64);
    const QImage q = b.convertToFormat(QImage::Format_RGBX64);
    double worst = 0.0;
    for (int y = border; y < p.height() - border; ++y) {
        for (int x = border; x < p.width() - border; ++x) {
            const QRgba64 s = p.pixelColor(x, y).rgba64();
            const QRgba64 t = q.pixelColor(x, y).rgba64();
            worst = std::max({worst, std::abs(s.red() - t.red()) / 257.0,
                              std::abs(s.green() - t.green()) / 257.0,
                              std::abs(s.blue() - t.blue()) / 257.0});
        }
    }
    return worst;
}

// ImageMagick resizes through the same kernels, widened where it shrinks, in the same centre
// convention; its 16-bit results lie within a level of ours away from the borders, where it
// drops the taps past the picture and we repeat the edge texels. Up and down, on each axis
// apart, 8 and 16 bits; a 16-bit picture comes out as a 16-bit file.
TEST(CliResizeTest, EveryMethodIsImageMagicksFilterOfTheSameDefinition) {
    const QString convert = Convert();
    if (convert.isEmpty()) {
        GTEST_SKIP() << "no ImageMagick here";
    }
    const QStringList three = {QStringLiteral("-define"), QStringLiteral("filter:lobes=3")};
    const struct {
        const char* method;
        QStringList filter;
    } methods[] = {
        {"linear", {"-filter", "Triangle"}},    {"bilinear", {"-filter", "Triangle"}},
        {"catmull-rom", {"-filter", "Catrom"}}, {"bspline", {"-filter", "Spline"}},
        {"mitchell", {"-filter", "Mitchell"}},  {"hermite", {"-filter", "Hermite"}},
        {"robidoux", {"-filter", "Robidoux"}},  {"lanczos2", {"-filter", "Lanczos2"}},
        {"lanczos3", {"-filter", "Lanczos"}},   {"hann", QStringList{"-filter", "Hann"} + three},
        {"gaussian", {"-filter", "Gaussian"}},
    };
    const struct {
        int width, height;
        bool wide;
    } sizes[] = {{131, 97, false}, {29, 21, true}, {121, 20, false}};
    QTemporaryDir dir;
    const QString narrow = SmoothPicture(dir, "narrow.png", 60, 44);
    const QString wide = SmoothPicture(dir, "wide.png", 60, 44, true);
    for (const auto& size : sizes) {
        const QString picture = size.wide ? wide : narrow;
        const QString geometry = QStringLiteral("%1x%2").arg(size.width).arg(size.height);
        for (const auto& m : methods) {
            SCOPED_TRACE(testing::Message() << m.method << " " << geometry.toStdString()
                                            << (size.wide ? " 16-bit" : " 8-bit"));
            const QString ours = dir.filePath(QStringLiteral("ours.png"));
            const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
            const RenderRun run = RenderProcess::Run(
                {picture, QStringLiteral("--resize"), geometry, QStringLiteral("--method"),
                 QString::fromLatin1(m.method), QStringLiteral("--output"), ours});
            ASSERT_TRUE(run.finished);
            ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
            EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
            QProcess magick;
            magick.start(convert,
                         QStringList{picture} + m.filter +
                             QStringList{QStringLiteral("-depth"), QStringLiteral("16"),
                                         QStringLiteral("-resize"), geometry + '!', theirs});
            ASSERT_TRUE(magick.waitForFinished(60000));
            ASSERT_EQ(0, magick.exitCode()) << magick.readAllStandardError().toStdString();
            const QImage a(ours);
            const QImage b(theirs);
            ASSERT_EQ(QSize(size.width, size.height), a.size());
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(size.wide, a.depth() == 64) << a.depth();
            // The widest kernel here reaches 3 texels, 7 pixels at this enlargement.
            EXPECT_LE(WorstInside(a, b, 7), 1.0);
        }
    }
}

// --reference prints the figures of the resize against a file: none for the method that made it,
// some for another; --rank finds the method, light and phase that made it.
TEST(CliResizeTest, TheReferenceIsMeasuredAndTheMethodThatMadeItRanksFirst) {
    QTemporaryDir dir;
    const QString picture = SmoothPicture(dir, "picture.png", 40, 30);
    const QString made = dir.filePath(QStringLiteral("made.png"));
    const RenderRun resize = RenderProcess::Run(
        {picture, QStringLiteral("--resize"), QStringLiteral("70x45"), QStringLiteral("--method"),
         QStringLiteral("mitchell"), QStringLiteral("--linear-light"), QStringLiteral("--phase"),
         QStringLiteral("corner"), QStringLiteral("--output"), made});
    ASSERT_EQ(0, resize.exitCode) << resize.standardError.toStdString();
    const RenderRun same = RenderProcess::Run(
        {picture, QStringLiteral("--reference"), made, QStringLiteral("--method"),
         QStringLiteral("mitchell"), QStringLiteral("--linear-light"), QStringLiteral("--phase"),
         QStringLiteral("corner")});
    ASSERT_EQ(0, same.exitCode) << same.standardError.toStdString();
    EXPECT_EQ("max 0 mean 0.0000 psnr inf ssim 1.00000\n", same.standardOutput.toStdString());
    const RenderRun other =
        RenderProcess::Run({picture, QStringLiteral("--reference"), made,
                            QStringLiteral("--method"), QStringLiteral("nearest")});
    ASSERT_EQ(0, other.exitCode) << other.standardError.toStdString();
    EXPECT_TRUE(QString::fromLatin1(other.standardOutput)
                    .contains(QRegularExpression(QStringLiteral(
                        "^max [1-9][0-9]* mean [0-9.]+ psnr [0-9.]+ ssim 0\\.[0-9]{5}\n$"))))
        << other.standardOutput.toStdString();
    const RenderRun rank =
        RenderProcess::Run({picture, QStringLiteral("--reference"), made, QStringLiteral("--rank"),
                            QStringLiteral("--top"), QStringLiteral("2")});
    ASSERT_EQ(0, rank.exitCode) << rank.standardError.toStdString();
    const QStringList lines =
        QString::fromLatin1(rank.standardOutput).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(2, lines.size()) << rank.standardOutput.toStdString();
    EXPECT_EQ(QStringLiteral("mitchell light linear phase corner psnr inf ssim 1.00000 max 0"),
              lines[0]);
    // A reference that is no picture is refused as a picture would be.
    const RenderRun missing = RenderProcess::Run(
        {picture, QStringLiteral("--reference"), dir.filePath(QStringLiteral("none.png"))});
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    EXPECT_EQ("texelscope-render: Picture loading failed: none.png: file not found\n",
              missing.standardError.toStdString());
}

// Pillow's LANCZOS is lanczos3 in gamma, centre convention: the rank says so.
TEST(CliResizeTest, RankNamesPillowsLanczos) {
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import PIL")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        GTEST_SKIP() << "no Pillow here";
    }
    QTemporaryDir dir;
    const QString picture = SmoothPicture(dir, "picture.png", 64, 48);
    const QString theirs = dir.filePath(QStringLiteral("pillow.png"));
    QProcess pillow;
    pillow.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\n"
                                 "Image.open(sys.argv[1]).convert('RGB').resize((170, 118), "
                                 "Image.LANCZOS).save(sys.argv[2])"),
                  picture, theirs});
    ASSERT_TRUE(pillow.waitForFinished(60000));
    ASSERT_EQ(0, pillow.exitCode()) << pillow.readAllStandardError().toStdString();
    const RenderRun rank = RenderProcess::Run({picture, QStringLiteral("--reference"), theirs,
                                               QStringLiteral("--rank"), QStringLiteral("--top"),
                                               QStringLiteral("3")});
    ASSERT_EQ(0, rank.exitCode) << rank.standardError.toStdString();
    EXPECT_TRUE(rank.standardOutput.startsWith("lanczos3 light gamma phase centre psnr "))
        << rank.standardOutput.toStdString();
}

}  // namespace
