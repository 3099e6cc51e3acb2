/*
 * Compares what the GPU drew at a pixel with the CPU's account of it, tap by tap. The first test
 * does so in process, drawing a headless scene and reading its frame back; the others start the
 * render program, parse the JSON it prints and open the picture it writes. The pictures are random
 * but come from fixed seeds, and they live in a temporary directory that goes away with the test.
 * Each test asserts that HeadlessGL is set up before it draws or starts a run.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "CHeadlessScene.h"
#include "CViewProbe.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"
#include "KernelFamily.h"
#include "RenderProcess.h"
#include "SrgbCurve.h"

namespace {

// A picture of random texels, written where the scene can load it as a user's file.
QString WriteRandomPicture(const QTemporaryDir& dir, int width, int height, unsigned seed) {
    // The seed fixes the texels and also names the file, so two pictures made in one directory
    // need different seeds or the second replaces the first. PNG loses nothing, so a test can read
    // the file back and find the very texels written.
    std::mt19937 random(seed);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        }
    }
    const QString path = dir.filePath(QStringLiteral("random-%1.png").arg(seed));
    picture.save(path);
    return path;
}

// How close a coordinate is to a texel border, where nearest filtering may pick either side.
double DistanceToBorder(double position) {
    // 4.9995 gives 0.0005, as good as on the border at 5; 4.5, the middle of a texel, gives 0.5,
    // the largest result possible.
    return std::abs(position - std::round(position));
}

// On random points of random pictures under random regions, the probe's "rendered" is the
// frame's own pixel and the CPU's value agrees with it within the method's tolerance, for every
// method the menus offer (the seven fixed ones and every kernel of the table's family), a free
// cubic and a blurred, tapered Lanczos.
TEST(ProbeGlTest, TheCpuExplanationAgreesWithTheGpuEverywhere) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    CHeadlessScene scene;
    ASSERT_TRUE(scene.Init()) << scene.InitFailure();
    // One generator serves all regions and points, so adding a method or picture changes the draws
    // of those after it.
    std::mt19937 random(11);
    int compared = 0;
    // The shapes differ on purpose: the last is only 5 texels wide, fewer than the 6 taps a side
    // of a Lanczos 3, so wide kernels run over its edges. The width doubles as the seed, which
    // keeps the three file names apart.
    for (const auto& [width, height] :
         {std::pair{37, 23}, std::pair{300, 200}, std::pair{5, 400}}) {
        ASSERT_TRUE(scene.LoadPicture(WriteRandomPicture(dir, width, height, width)).isEmpty());
        std::vector<MethodChoice> methods(MethodPresets().begin(), MethodPresets().end());
        // The result is dereferenced unchecked, so the text here has to be a method that
        // ParseMethod accepts.
        methods.push_back(*ParseMethod("cubic:0.3:0.6").method);
        methods.push_back(
            MethodChoice(kernels::KernelFamily::Lanczos(3).WithBlur(1.5).WithTaper(0.5)));
        for (const MethodChoice& method : methods) {
            scene.SetMethod(method);
            for (int region = 0; region < 3; ++region) {
                // Corners below 0, and sums such as 0.8 + 1.0, ask for regions that reach outside
                // the 0 to 1 range too.
                std::uniform_real_distribution<double> corner(-0.1, 0.8);
                std::uniform_real_distribution<double> size(0.02, 1.0);
                scene.SetRegion(corner(random), corner(random), size(random));
                // The frame has to be drawn after the method and region are set and read before
                // they change: the probes below are compared with this frame, and they are handed
                // the same method.
                scene.DrawFrame();
                std::vector<std::uint8_t> frame;
                ASSERT_TRUE(scene.ReadMainView(frame));
                for (int point = 0; point < 12; ++point) {
                    // The view is 800 by 600; the remainder 0 to 797 plus 1 gives 1 to 798, and
                    // likewise 1 to 598 for y, so the outermost pixels are left out.
                    const int px = static_cast<int>(random() % 798) + 1;
                    const int py = static_cast<int>(random() % 598) + 1;
                    ProbeReading reading;
                    ASSERT_TRUE(scene.Probe(method, px, py, reading));
                    // The probe counts rows from the top while the frame is stored from the
                    // bottom: py = 1 is row 598 of the buffer. RowSize gives the bytes from one
                    // row to the next, and each pixel takes 3 bytes.
                    const std::uint8_t* pixel =
                        &frame[static_cast<std::size_t>(RowSize(800) * (599 - py) + 3 * px)];
                    // The frame holds blue, green, red and the reading red, green, blue, hence the
                    // crossed indices. These are equal without tolerance, since both come from the
                    // same drawn pixel.
                    EXPECT_EQ(pixel[2], reading.rendered[0]);
                    EXPECT_EQ(pixel[1], reading.rendered[1]);
                    EXPECT_EQ(pixel[0], reading.rendered[2]);
                    // On a border the GPU and the CPU may rightly choose neighbouring texels,
                    // whose random colours have nothing in common. Only the value comparison is
                    // skipped; the rendered pixel was checked above.
                    if (method.Type() == 0 && (DistanceToBorder(reading.explanation.x) < 1e-3 ||
                                               DistanceToBorder(reading.explanation.y) < 1e-3)) {
                        continue;
                    }
                    EXPECT_LE(CViewProbe::Disagreement(reading), CViewProbe::Tolerance(method))
                        << "method " << method << " at " << px << "," << py << " of " << width
                        << "x" << height;
                    ++compared;
                }
            }
        }
    }
    // Guards against a loop that skips nearly everything and passes. A method gives at most 3
    // pictures x 3 regions x 12 points = 108 comparisons, so passing 2000 takes at least 19
    // methods.
    EXPECT_GT(compared, 2000);
}

// The command line prints what the window's probe shows, as JSON: one object a method (a tile's
// method with --tiles), taps that lie inside the picture with weights adding up to 1 and
// recomposing the value, and "rendered" the very pixel the output file holds.
TEST(ProbeGlTest, CommandLinePrintsOneObjectAMethodThatAddsUp) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    const QString picture = WriteRandomPicture(dir, 64, 48, 5);
    const QString output = dir.filePath(QStringLiteral("probed.png"));
    // names and taps run in step with the objects printed. A kernel with n taps a side reads n x n
    // texels: 6 x 6 = 36 for lanczos3, 8 x 8 = 64 for lanczos4, and 1 for nearest.
    const struct {
        const char* option;
        const char* value;
        std::vector<const char*> names;
        std::vector<int> taps;
    } cases[] = {
        {"--method",
         "all",
         {"nearest", "linear", "bilinear", "triangular", "bell", "bspline", "catmull-rom"},
         {1, 4, 4, 16, 16, 16, 16}},
        {"--method", "catmull-rom", {"catmull-rom"}, {16}},
        {"--method", "lanczos3", {"lanczos3"}, {36}},
        {"--method", "cubic:0.3:0.6", {"cubic:0.3:0.6"}, {16}},
        {"--tiles",
         "lanczos4,spline16,nearest,cubic:1:0,bell,spline36,mitchell",
         {"lanczos4", "spline16", "nearest", "cubic:1:0", "bell", "spline36", "mitchell"},
         {64, 16, 1, 16, 16, 36, 16}},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(std::string(probe.option) + " " + probe.value);
        // The cases share one output path, so the file has to be read before the next run
        // overwrites it.
        const RenderRun run = RenderProcess::Run(
            {QString::fromLatin1(probe.option), QString::fromLatin1(probe.value),
             QStringLiteral("--region"), QStringLiteral("0.2,0.3,0.1"), QStringLiteral("--probe"),
             QStringLiteral("123,456"), QStringLiteral("--output"), output, picture});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.standardOutput, &error);
        // The whole of standard output has to be one JSON document; a stray line of text before or
        // after it is a parse error.
        ASSERT_EQ(QJsonParseError::NoError, error.error) << run.standardOutput.toStdString();
        const QJsonArray objects = document.array();
        // True when several methods share the run. The file has a single pixel at the probed
        // place, which cannot stand for the values of seven methods, so the check against the file
        // is left to runs of one method.
        const bool all = probe.names.size() > 1;
        // Fatal, because the loop indexes names and taps by the object's position and would run
        // past their ends if more objects came.
        ASSERT_EQ(static_cast<qsizetype>(probe.names.size()), objects.size());
        const QImage written(output);
        for (qsizetype k = 0; k < objects.size(); ++k) {
            const QJsonObject object = objects[k].toObject();
            const std::size_t index = static_cast<std::size_t>(k);
            EXPECT_EQ(QString::fromLatin1(probe.names[index]),
                      object[QStringLiteral("method")].toString());
            EXPECT_EQ(123, object[QStringLiteral("pixel")].toArray()[0].toInt());
            EXPECT_EQ(456, object[QStringLiteral("pixel")].toArray()[1].toInt());
            const QJsonArray taps = object[QStringLiteral("taps")].toArray();
            EXPECT_EQ(probe.taps[index], taps.size());
            double total = 0.0;
            double recomposed[3] = {};
            for (const QJsonValue tapValue : taps) {
                const QJsonObject tap = tapValue.toObject();
                const QJsonArray texel = tap[QStringLiteral("texel")].toArray();
                EXPECT_GE(texel[0].toInt(), 0);
                EXPECT_LT(texel[0].toInt(), 64);
                EXPECT_GE(texel[1].toInt(), 0);
                EXPECT_LT(texel[1].toInt(), 48);
                // The tap's value is the picture's own texel there (rows from the top).
                const QRgb source = QImage(picture).pixel(texel[0].toInt(), texel[1].toInt());
                const QJsonArray value = tap[QStringLiteral("value")].toArray();
                // Red and blue are the pair that a mix-up of RGB and BGR would exchange.
                EXPECT_EQ(qRed(source), value[0].toInt());
                EXPECT_EQ(qBlue(source), value[2].toInt());
                const double weight = tap[QStringLiteral("weight")].toDouble();
                total += weight;
                for (int c = 0; c < 3; ++c) {
                    recomposed[c] += weight * value[c].toDouble();
                }
            }
            // Kernels with negative weights have to meet this sum too; a total other than 1 would
            // brighten or darken a plain area.
            EXPECT_NEAR(1.0, total, 1e-5);
            const QJsonArray value = object[QStringLiteral("value")].toArray();
            for (int c = 0; c < 3; ++c) {
                // The value is given with its fraction, not rounded to a level, so the weighed
                // taps can be held to 2e-3 of one level.
                EXPECT_NEAR(value[c].toDouble(), recomposed[c], 2e-3);
            }
            if (!all) {
                const QJsonArray rendered = object[QStringLiteral("rendered")].toArray();
                // QImage counts rows from the top, as --probe does, so the coordinates carry over
                // unchanged.
                const QRgb onFile = written.pixel(123, 456);
                EXPECT_EQ(qRed(onFile), rendered[0].toInt());
                EXPECT_EQ(qGreen(onFile), rendered[1].toInt());
                EXPECT_EQ(qBlue(onFile), rendered[2].toInt());
            }
        }
    }
}

// A 16-bit picture is probed with its 16 bits: "scale": 65535, the taps its own samples, and
// "rendered" the pixel of the 16-bit PNG written; an 8-bit picture's objects carry no scale.
TEST(ProbeGlTest, SixteenBitPicturesAreProbedOnTheirOwnScale) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    std::mt19937 random(21);
    // Four 16-bit channels a pixel, the last unused but kept at 65535, as the format expects of an
    // opaque picture. That layout is what lets the rows be written as QRgba64.
    QImage deep(40, 30, QImage::Format_RGBX64);
    for (int y = 0; y < deep.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(deep.scanLine(y));
        for (int x = 0; x < deep.width(); ++x) {
            row[x] = qRgba64(random() % 65536, random() % 65536, random() % 65536, 65535);
        }
    }
    const QString picture = dir.filePath(QStringLiteral("deep.png"));
    ASSERT_TRUE(deep.save(picture));
    const QString output = dir.filePath(QStringLiteral("deep-view.png"));
    for (const char* method : {"nearest", "catmull-rom", "lanczos3"}) {
        SCOPED_TRACE(method);
        const RenderRun run = RenderProcess::Run(
            {QStringLiteral("--method"), QString::fromLatin1(method), QStringLiteral("--size"),
             QStringLiteral("160x120"), QStringLiteral("--region"), QStringLiteral("0.1,0.1,0.5"),
             QStringLiteral("--probe"), QStringLiteral("70,50"), QStringLiteral("--output"), output,
             picture});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        const QJsonObject object =
            QJsonDocument::fromJson(run.standardOutput).array()[0].toObject();
        EXPECT_EQ(65535, object[QStringLiteral("scale")].toInt());
        double recomposed = 0.0;
        for (const QJsonValue tapValue : object[QStringLiteral("taps")].toArray()) {
            const QJsonObject tap = tapValue.toObject();
            const QJsonArray texel = tap[QStringLiteral("texel")].toArray();
            // The samples come from the picture in memory, not from the file read back, so a
            // loader that dropped to 8 bits would show here. The row is texel[1] and the column
            // texel[0].
            const QRgba64 source = reinterpret_cast<const QRgba64*>(
                deep.constScanLine(texel[1].toInt()))[texel[0].toInt()];
            const QJsonArray value = tap[QStringLiteral("value")].toArray();
            EXPECT_EQ(source.red(), value[0].toInt());
            EXPECT_EQ(source.blue(), value[2].toInt());
            recomposed += tap[QStringLiteral("weight")].toDouble() * value[0].toDouble();
        }
        // The value may leave the range of a sample: catmull-rom and lanczos3 have negative
        // weights and overshoot at hard edges. It is compared as it is with the weighed taps, and
        // clamped only against the pixel, where the slack is 65535 / 255 / 4, about 64 steps.
        const double value = object[QStringLiteral("value")].toArray()[0].toDouble();
        EXPECT_NEAR(value, recomposed, 0.5);
        // The cast below reads 8 bytes a pixel, so the format is forced first, whichever one the
        // PNG was loaded in.
        const QImage written = QImage(output).convertToFormat(QImage::Format_RGBX64);
        ASSERT_EQ(QImage::Format_RGBX64, written.format());
        const QRgba64 onFile = reinterpret_cast<const QRgba64*>(written.constScanLine(50))[70];
        const QJsonArray rendered = object[QStringLiteral("rendered")].toArray();
        EXPECT_EQ(onFile.red(), rendered[0].toInt());
        EXPECT_EQ(onFile.blue(), rendered[2].toInt());
        // The GPU's pixel is the CPU's value within a quarter of an 8-bit level.
        EXPECT_NEAR(std::clamp(value, 0.0, 65535.0), rendered[0].toDouble(), 65535.0 / 255 / 4);
    }
    // The same view size and probe point, with neither a method nor an output named: the JSON is
    // all that is looked at.
    const RenderRun eight = RenderProcess::Run({QStringLiteral("--probe"), QStringLiteral("70,50"),
                                                QStringLiteral("--size"), QStringLiteral("160x120"),
                                                WriteRandomPicture(dir, 40, 30, 3)});
    ASSERT_TRUE(eight.finished);
    EXPECT_FALSE(QJsonDocument::fromJson(eight.standardOutput)
                     .array()[0]
                     .toObject()
                     .contains(QStringLiteral("scale")));
}

// In linear light the probe says so; its taps are the texels decoded, on the 0 to 255 scale with
// their fractions; weighed they give the linear result, which encoded is the value, and the value
// is what the file holds.
TEST(ProbeGlTest, InLinearLightTheTapsAreDecodedAndTheValueEncoded) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    const QString picture = WriteRandomPicture(dir, 64, 48, 6);
    const QString output = dir.filePath(QStringLiteral("probed.png"));
    const RenderRun run = RenderProcess::Run(
        {QStringLiteral("--method"), QStringLiteral("catmull-rom"),
         QStringLiteral("--linear-light"), QStringLiteral("--region"),
         QStringLiteral("0.2,0.3,0.1"), QStringLiteral("--probe"), QStringLiteral("123,456"),
         QStringLiteral("--output"), output, picture});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    const QJsonArray objects = QJsonDocument::fromJson(run.standardOutput).array();
    ASSERT_EQ(1, objects.size()) << run.standardOutput.toStdString();
    const QJsonObject object = objects[0].toObject();
    EXPECT_TRUE(object[QStringLiteral("linearLight")].toBool());
    const QImage source(picture);
    // Sums run from 0 to 1, the range that the sRGB curve works on, while the printed taps go up
    // to 255; hence the division where they are added.
    double linear[3] = {};
    for (const QJsonValue tapValue : object[QStringLiteral("taps")].toArray()) {
        const QJsonObject tap = tapValue.toObject();
        const QJsonArray texel = tap[QStringLiteral("texel")].toArray();
        const QRgb colour = source.pixel(texel[0].toInt(), texel[1].toInt());
        const QJsonArray value = tap[QStringLiteral("value")].toArray();
        const int levels[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
        for (int c = 0; c < 3; ++c) {
            // Level 128 is 0.502 of full scale and decodes to about 0.216, so its tap is printed
            // as about 55.0. Rounded to whole levels it would miss the 1e-3 allowed.
            EXPECT_NEAR(kernels::SrgbToLinear(levels[c] / 255.0) * 255.0, value[c].toDouble(),
                        1e-3);
            linear[c] += tap[QStringLiteral("weight")].toDouble() * value[c].toDouble() / 255.0;
        }
    }
    const QJsonArray value = object[QStringLiteral("value")].toArray();
    const QJsonArray rendered = object[QStringLiteral("rendered")].toArray();
    const QRgb written = QImage(output).pixel(123, 456);
    const int writtenLevels[3] = {qRed(written), qGreen(written), qBlue(written)};
    for (int c = 0; c < 3; ++c) {
        // Encoding comes after the weighing, and the order shows: black and white in equal parts
        // are 0.5 in linear light, which encodes to about 188, where averaging the encoded levels
        // would give 127.5.
        EXPECT_NEAR(kernels::LinearToSrgb(linear[c]) * 255.0, value[c].toDouble(), 0.01) << c;
        // The clamp allows for overshoot, which a pixel cannot hold; the one level of slack covers
        // the GPU's result being a whole level.
        EXPECT_LE(std::abs(std::clamp(value[c].toDouble(), 0.0, 255.0) - rendered[c].toInt()), 1.0)
            << c;
        EXPECT_EQ(writtenLevels[c], rendered[c].toInt()) << c;
    }
}

}  // namespace
