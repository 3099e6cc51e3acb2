#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "HeadlessGL.h"
#include "RenderProcess.h"

// texelscope-render --prefilter: what a resize library computes, and the probe of a view whose
// kernel weighs hundreds of texels.
namespace {

// A smooth picture (800 x 600 unless asked, its waves `scale` times as long) whose every value,
// and every value a Catmull-Rom pass makes of it, stays well inside 0..255, so that clamping
// between passes changes nothing. Saved without a gamma or colour chunk, so that every reader
// takes the stored levels as they are.
QString SmoothPicture(const QTemporaryDir& dir, int width = 800, int height = 600,
                      double scale = 1.0) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = 0.5 + 0.3 * std::sin(2 * M_PI * x / (97.0 * scale)) *
                                       std::cos(2 * M_PI * y / (83.0 * scale));
            const double g = 0.5 + 0.35 * std::sin(2 * M_PI * (x + y) / (151.0 * scale));
            const double b =
                0.2 + 0.6 * (x / static_cast<double>(width)) * (y / static_cast<double>(height));
            picture.setPixel(
                x, y,
                qRgb(static_cast<int>(std::lround(255 * r)), static_cast<int>(std::lround(255 * g)),
                     static_cast<int>(std::lround(255 * b))));
        }
    }
    const QString path = dir.filePath(QStringLiteral("smooth.png"));
    EXPECT_TRUE(picture.save(path));
    return path;
}

// ImageMagick resizes with the kernel widened by the factor, as the prefilter does; it leaves
// PNG levels as they are stored (no linear light unless asked) and truncates to 8 bits where
// the renderer rounds, hence the one level. At the borders it drops the taps past the picture
// where the renderer repeats the edge texels: the 3 pixels the widened support reaches there
// are left out, as is the frame line.
TEST(CliPrefilterTest, CatmullRomAtFitIsWhatImageMagickResizesTo) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    const QString convert =
        QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    if (convert.isEmpty()) {
        GTEST_SKIP() << "no ImageMagick here";
    }
    QTemporaryDir dir;
    const QString picture = SmoothPicture(dir);
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
    const RenderRun run = RenderProcess::Run(
        {QStringLiteral("--prefilter"), QStringLiteral("--fit"), QStringLiteral("--size"),
         QStringLiteral("200x150"), QStringLiteral("--method"), QStringLiteral("catmull-rom"),
         QStringLiteral("--output"), ours, picture});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    QProcess magick;
    magick.start(convert, {picture, QStringLiteral("-filter"), QStringLiteral("Catrom"),
                           QStringLiteral("-resize"), QStringLiteral("200x150!"), theirs});
    ASSERT_TRUE(magick.waitForFinished(60000));
    ASSERT_EQ(0, magick.exitCode()) << magick.readAllStandardError().toStdString();
    const QImage a = QImage(ours).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(theirs).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(QSize(200, 150), a.size());
    ASSERT_EQ(QSize(200, 150), b.size());
    int worst = 0;
    int unfiltered = 0;
    for (int y = 3; y < 147; ++y) {
        for (int x = 3; x < 197; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            ++unfiltered;
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(194 * 144, unfiltered);
}

// Enlarged 8 times, the family's kernels are ImageMagick's filters of the same definition: its
// 16-bit result, which it does not round to our 8 bits, lies within half a level of ours (the
// rounding) away from the borders, where it drops the taps past the picture and the renderer
// repeats the edge texels, and the frame line. Its windowed sincs reach 4 lobes unless told 3.
TEST(CliPrefilterTest, EnlargedKernelsAreImageMagicksFiltersOfTheSameDefinition) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    const QString convert =
        QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    if (convert.isEmpty()) {
        GTEST_SKIP() << "no ImageMagick here";
    }
    const QStringList three = {QStringLiteral("-define"), QStringLiteral("filter:lobes=3")};
    const struct {
        const char* method;
        QStringList filter;
    } cases[] = {
        {"gaussian", {"-filter", "Gaussian"}},
        {"gaussian:0.8", {"-filter", "Gaussian", "-define", "filter:sigma=0.8"}},
        {"lanczos3", {"-filter", "Lanczos"}},
        {"lanczos:2.5", {"-filter", "Lanczos", "-define", "filter:support=2.5"}},
        {"hann", QStringList{"-filter", "Hann"} + three},
        {"hamming", QStringList{"-filter", "Hamming"} + three},
        {"blackman", QStringList{"-filter", "Blackman"} + three},
        {"welch", QStringList{"-filter", "Welch"} + three},
        {"cosine", QStringList{"-filter", "Cosine"} + three},
        {"kaiser", QStringList{"-filter", "Kaiser", "-define", "filter:kaiser-beta=6.33"} + three},
        {"sinc", QStringList{"-filter", "Sinc", "-define", "filter:window=Box"} + three},
    };
    QTemporaryDir dir;
    const QString picture = SmoothPicture(dir, 64, 48, 0.1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const QString ours = dir.filePath(QStringLiteral("ours.png"));
        const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
        const RenderRun run = RenderProcess::Run(
            {QStringLiteral("--method"), QString::fromLatin1(c.method), QStringLiteral("--region"),
             QStringLiteral("0,0,1"), QStringLiteral("--size"), QStringLiteral("512x384"),
             QStringLiteral("--output"), ours, picture});
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        QProcess magick;
        magick.start(convert, QStringList{picture} + c.filter +
                                  QStringList{QStringLiteral("-depth"), QStringLiteral("16"),
                                              QStringLiteral("-resize"), QStringLiteral("512x384!"),
                                              theirs});
        ASSERT_TRUE(magick.waitForFinished(60000));
        ASSERT_EQ(0, magick.exitCode()) << magick.readAllStandardError().toStdString();
        const QImage a = QImage(ours).convertToFormat(QImage::Format_RGBX64);
        const QImage b = QImage(theirs).convertToFormat(QImage::Format_RGBX64);
        ASSERT_EQ(a.size(), b.size());
        // Four texels in from each edge: past any of these kernels' reach of the border.
        double worst = 0.0;
        for (int y = 32; y < 384 - 32; ++y) {
            for (int x = 32; x < 512 - 32; ++x) {
                const QRgba64 p = a.pixelColor(x, y).rgba64();
                const QRgba64 q = b.pixelColor(x, y).rgba64();
                for (const auto& [mine, its] :
                     {std::pair{p.red(), q.red()}, std::pair{p.green(), q.green()},
                      std::pair{p.blue(), q.blue()}}) {
                    worst = std::max(worst, std::abs(mine - its) / 257.0);
                }
            }
        }
        EXPECT_LE(worst, 0.51);
    }
}

// Prefiltered at 7.5 texels a pixel, Catmull-Rom weighs 30 x 30 texels: the JSON sums them up,
// and lists all 900 on request, weights summing to 1.
TEST(CliPrefilterTest, TheProbeSumsUpAWidenedKernelAndListsEveryTapOnRequest) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    QImage picture(300, 225, QImage::Format_RGB32);
    picture.fill(qRgb(90, 120, 150));
    const QString path = dir.filePath(QStringLiteral("flat.png"));
    ASSERT_TRUE(picture.save(path));
    const QStringList probe = {QStringLiteral("--prefilter"), QStringLiteral("--fit"),
                               QStringLiteral("--size"),      QStringLiteral("40x30"),
                               QStringLiteral("--method"),    QStringLiteral("catmull-rom"),
                               QStringLiteral("--probe"),     QStringLiteral("20,15")};
    const RenderRun summary = RenderProcess::Run(QStringList(probe) << path);
    ASSERT_EQ(0, summary.exitCode) << summary.standardError.toStdString();
    const QJsonObject brief = QJsonDocument::fromJson(summary.standardOutput).array()[0].toObject();
    EXPECT_DOUBLE_EQ(7.5, brief[QStringLiteral("widened")].toDouble());
    EXPECT_TRUE(brief[QStringLiteral("taps")].toArray().isEmpty());
    const QJsonObject tapSummary = brief[QStringLiteral("tapSummary")].toObject();
    EXPECT_EQ(900, tapSummary[QStringLiteral("count")].toInt());
    EXPECT_EQ(QJsonArray({30, 30}), tapSummary[QStringLiteral("grid")].toArray());
    EXPECT_EQ(QJsonArray({90, 120, 150}), brief[QStringLiteral("rendered")].toArray());

    const RenderRun full =
        RenderProcess::Run(QStringList(probe) << QStringLiteral("--probe-taps") << path);
    ASSERT_EQ(0, full.exitCode) << full.standardError.toStdString();
    const QJsonObject all = QJsonDocument::fromJson(full.standardOutput).array()[0].toObject();
    const QJsonArray taps = all[QStringLiteral("taps")].toArray();
    ASSERT_EQ(900, taps.size());
    double sum = 0.0;
    for (const auto& tap : taps) {
        sum += tap.toObject()[QStringLiteral("weight")].toDouble();
    }
    EXPECT_NEAR(1.0, sum, 1e-5);
    EXPECT_FALSE(all.contains(QStringLiteral("tapSummary")));
}

}  // namespace

namespace {

// Mean squared difference of two 8-bit pictures of one size, as a PSNR in dB.
double Psnr(const QImage& a, const QImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += double(d) * d;
            }
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0.0 ? 1e9 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// --draft: a JPEG the view shrinks 8 times is decoded at an eighth, 4 times at a quarter; the
// probe says so and the view stays close to the full decode's. A PNG, and a JPEG the view does
// not shrink twice, are drawn exactly as without it.
TEST(CliPrefilterTest, ADraftDecodeReducesAJpegByWhatTheViewShrinksItAndSaysSo) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    QImage smooth(QImage(SmoothPicture(dir, 1600, 1200, 2.0)));
    const QString jpeg = dir.filePath(QStringLiteral("smooth.jpg"));
    ASSERT_TRUE(smooth.save(jpeg, "JPEG", 95));
    struct Case {
        const char* size;
        const char* draft;
    };
    for (const Case& c : {Case{"200x150", "1/8"}, Case{"400x300", "1/4"}, Case{"300x225", "1/4"},
                          Case{"1000x750", nullptr}}) {
        SCOPED_TRACE(c.size);
        QImage views[2];
        for (const bool draft : {true, false}) {
            const QString out = dir.filePath(draft ? "draft.png" : "whole.png");
            QStringList arguments = {"--method", "lanczos3", "--fit",   "--prefilter",
                                     "--size",   c.size,     "--probe", "10,10",
                                     "--output", out,        jpeg};
            if (draft) {
                arguments.prepend(QStringLiteral("--draft"));
            }
            const RenderRun run = RenderProcess::Run(arguments);
            ASSERT_TRUE(run.finished);
            ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
            const QJsonArray readings = QJsonDocument::fromJson(run.standardOutput).array();
            ASSERT_EQ(1, readings.size()) << run.standardOutput.toStdString();
            const QJsonValue said = readings.at(0).toObject().value(QStringLiteral("draft"));
            if (draft && c.draft != nullptr) {
                EXPECT_EQ(QString::fromLatin1(c.draft), said.toString());
            } else {
                EXPECT_TRUE(said.isUndefined());
            }
            views[draft ? 0 : 1] = QImage(out).convertToFormat(QImage::Format_RGB32);
        }
        if (c.draft == nullptr) {
            EXPECT_TRUE(views[0] == views[1]);
        } else {
            EXPECT_FALSE(views[0] == views[1]);
            EXPECT_GT(Psnr(views[0], views[1]), 40.0);
        }
    }
    // A PNG is never decoded reduced.
    const QString png = SmoothPicture(dir, 1600, 1200, 2.0);
    QByteArray outputs[2];
    for (const bool draft : {true, false}) {
        QStringList arguments = {"--method",    "lanczos3", "--fit",
                                 "--prefilter", "--size",   "200x150",
                                 "--output",    "-",        png};
        if (draft) {
            arguments.prepend(QStringLiteral("--draft"));
        }
        const RenderRun run = RenderProcess::Run(arguments);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        outputs[draft ? 0 : 1] = run.standardOutput;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}
