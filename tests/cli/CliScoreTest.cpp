#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "CGLExtension.h"
#include "CRoundTripScore.h"
#include "HeadlessGL.h"
#include "InterpolationType.h"
#include "RenderProcess.h"
#include "RoundTrip.h"

// texelscope-render --score K: the printed lines against the score computed here, on this
// process's own context, from the same pixels.
namespace {

// Turns the image upside down and drops alpha: in a picture 61 rows high, image row 0 lands in
// picture row 60.
RoundTrip::Picture FromImage(const QImage& image) {
    RoundTrip::Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Rows run bottom-up.
        std::uint8_t* row = picture.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Blue comes first, three bytes a texel, so x = 2 fills bytes 6, 7 and 8.
            row[3 * x] = static_cast<std::uint8_t>(qBlue(pixel));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(pixel));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(pixel));
        }
    }
    return picture;
}

class CliScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = HeadlessGL::Setup();
        // A fatal failure in SetUp keeps GoogleTest from running the body, so the tests use setup
        // without a null check.
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        std::wstring missing;
        ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
            [this](const char* name) { return setup->ResolveEntryPoint(name); }, missing));
        ASSERT_TRUE(directory.isValid());
    }

    // The path comes back even when saving fails, because ASSERT_ macros need a function returning
    // void; the test is marked failed and carries on.
    QString Save(const QImage& image, const char* name) {
        const QString path = directory.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Borrowed from HeadlessGL; the fixture does not delete it.
    CGLSetup* setup = nullptr;
    QTemporaryDir directory;
};

// One line a method of the menus' list (the seven, then the family's named kernels), each
// NAME psnr P with three decimals, the figures this process's own round trip gives.
TEST_F(CliScoreTest, PrintsEveryMethodsScoreAsTheRoundTripComputesIt) {
    // Odd sides (cropped at every factor), ramps, an edge and one bright texel.
    QImage image(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Dividing by side minus one makes red reach 255 at x = 96 and green at y = 60; blue
            // steps from 20 to 200 between x = 60 and x = 61.
            image.setPixel(x, y, qRgb(x * 255 / 96, y * 255 / 60, x > 60 ? 200 : 20));
        }
    }
    image.setPixel(30, 40, qRgb(255, 255, 255));
    const QString path = Save(image, "chart.png");
    CRoundTripScore score([this](const char* name) { return setup->ResolveEntryPoint(name); });
    const std::vector<MethodChoice> methods(MethodPresets().begin(), MethodPresets().end());
    score.SetMethods(methods);
    // None of these divides a side: 97 leaves 1, 1 and 2, and 61 leaves 1 each time.
    for (int factor : {2, 3, 5}) {
        const RenderRun run =
            RenderProcess::Run({QStringLiteral("--score"), QString::number(factor), path});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
        const CRoundTripScore::Outcome expected = score.Run(FromImage(image), {factor});
        // One factor went in, so one entry must come out; front() below relies on it.
        ASSERT_EQ(1u, expected.scores.size()) << expected.failure;
        const QList<QByteArray> lines = run.standardOutput.split('\n');
        // The output ends in a newline, so split gives one empty piece after the last method's
        // line.
        ASSERT_EQ(static_cast<qsizetype>(methods.size()) + 1, lines.size())
            << run.standardOutput.toStdString();
        EXPECT_TRUE(lines.back().isEmpty());
        for (std::size_t m = 0; m < methods.size(); ++m) {
            const double psnr = expected.scores.front().psnr[m];
            // An infinite score would mean a method lost nothing, and this picture is meant to
            // tell the methods apart.
            ASSERT_TRUE(std::isfinite(psnr));
            const QByteArray want = QByteArray::fromStdString(methods[m].Name()) + " psnr " +
                                    QByteArray::number(psnr, 'f', 3);
            EXPECT_EQ(want, lines[static_cast<qsizetype>(m)]) << "k = " << factor;
        }
    }
}

// A flat picture comes back unchanged through every method: inf. Without a picture the built-in
// test chart is scored.
TEST_F(CliScoreTest, EqualPicturesScoreInfAndTheBuiltInPictureIsTheDefault) {
    QImage flat(40, 30, QImage::Format_RGB32);
    flat.fill(qRgb(30, 140, 250));
    const RenderRun equal =
        RenderProcess::Run({QStringLiteral("--score=4"), Save(flat, "flat.png")});
    ASSERT_TRUE(equal.finished);
    ASSERT_EQ(0, equal.exitCode) << equal.standardError.toStdString();
    // Every method of the menus, in their order: the seven fixed ones, then the family.
    QByteArray expected;
    for (const MethodChoice& method : MethodPresets()) {
        expected += QByteArray::fromStdString(method.Name()) + " psnr inf\n";
    }
    EXPECT_TRUE(expected.startsWith("nearest psnr inf\nlinear psnr inf\n"));
    EXPECT_TRUE(expected.contains("\nmitchell psnr inf\n"));
    EXPECT_EQ(expected, equal.standardOutput);

    const RenderRun builtIn = RenderProcess::Run({QStringLiteral("--score=2")});
    ASSERT_TRUE(builtIn.finished);
    ASSERT_EQ(0, builtIn.exitCode) << builtIn.standardError.toStdString();
    const QRegularExpression line(QStringLiteral("^[a-z0-9_-]+ psnr \\d+\\.\\d{3}$"));
    const QList<QByteArray> lines = builtIn.standardOutput.trimmed().split('\n');
    ASSERT_EQ(static_cast<qsizetype>(MethodPresets().size()), lines.size())
        << builtIn.standardOutput.toStdString();
    for (const QByteArray& text : lines) {
        EXPECT_TRUE(line.match(QString::fromLatin1(text)).hasMatch()) << text.toStdString();
    }
}

// Whether K fits is known once the picture is loaded; a K wider or taller than the picture is a
// usage error all the same.
TEST_F(CliScoreTest, AFactorLargerThanEitherSideIsAUsageError) {
    // Each picture has one side of 40 that 11 would fit, so a check of width alone or height alone
    // lets one of them through.
    QImage tall(10, 40, QImage::Format_RGB32);
    tall.fill(qRgb(1, 2, 3));
    QImage wide(40, 10, QImage::Format_RGB32);
    wide.fill(qRgb(1, 2, 3));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {Save(tall, "tall.png"),
         "texelscope-render: --score 11 is larger than the 10 x 40 picture"},
        {Save(wide, "wide.png"),
         "texelscope-render: --score 11 is larger than the 40 x 10 picture"},
    };
    for (const auto& c : cases) {
        const RenderRun run = RenderProcess::Run({QStringLiteral("--score=11"), c.path});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_EQ(QByteArray(c.reason) + "\nTry 'texelscope-render --help'.\n", run.standardError);
    }
    // The limit is inclusive: 10 equals the shorter side of the 10 x 40 picture and is accepted.
    const RenderRun fits = RenderProcess::Run({QStringLiteral("--score=10"), cases[0].path});
    EXPECT_EQ(0, fits.exitCode) << fits.standardError.toStdString();
}

}  // namespace
