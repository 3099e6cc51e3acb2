/*
 * Runs the built command-line program as a separate process and checks its exit codes, its printed
 * rows and the files it writes. Test pictures are drawn in memory, saved to a temporary directory
 * of the test's own and passed by path. The output is then split into lines and fields and held
 * against fixed figures, against the same computation made in this process, or against a second
 * run of the program. Tests that have the program work on a picture call HeadlessGL::Setup()
 * before the first such run, while the kernel plot and the B-C map go without it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "CBcMap.h"
#include "CRotationTest.h"
#include "HeadlessGL.h"
#include "RenderProcess.h"
#include "RoundTrip.h"

// texelscope-render --report through the built program: its rows against the figures computed
// here, several pictures, GNU parallel, and the prefilter's linear light on a checkerboard.
namespace {

QImage Waves(int width, int height, double period) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = 0.5 + 0.4 * std::sin(2 * M_PI * x / period);
            const double g = 0.5 + 0.4 * std::cos(2 * M_PI * (x + 2 * y) / (1.5 * period));
            const double b = 0.5 + 0.3 * std::sin(2 * M_PI * y / (0.7 * period));
            picture.setPixel(
                x, y,
                qRgb(static_cast<int>(std::lround(255 * r)), static_cast<int>(std::lround(255 * g)),
                     static_cast<int>(std::lround(255 * b))));
        }
    }
    return picture;
}

// A failed save is recorded with EXPECT rather than ASSERT, because ASSERT returns without a value
// and cannot be used in a function that returns one. The path comes back even then, so the caller
// goes on with it.
QString Save(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// As the program reads it back from the texture: rows bottom-up, blue, green, red.
RoundTrip::Picture AsTexture(const QImage& image) {
    RoundTrip::Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // The top row of the image goes to the last row of the picture: with a height of 36, y = 0
        // is written to row 35 and y = 35 to row 0.
        std::uint8_t* row = picture.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row[3 * x] = static_cast<std::uint8_t>(qBlue(pixel));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(pixel));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(pixel));
        }
    }
    return picture;
}

// Skipping empty parts drops the piece after the final newline, so the line counts the tests
// expect are exactly the printed rows. It also means that a blank line in the output goes
// unnoticed.
QStringList Lines(const QByteArray& text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The tests address the 16 columns by index, so their order matters: 2 is overshoot, 10
// interpolating, 12 rotation_psnr, and 13 to 15 the round trips at K = 2, 3 and 4.
constexpr char kHeader[] =
    "picture,name,overshoot,undershoot,rise,passband,mtf50,leakage,dc_ripple,anisotropy,"
    "interpolating,order,rotation_psnr,round_trip_2,round_trip_3,round_trip_4";

TEST(CliReportTest, CsvRowsOfEachPictureUnderOneHeader) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    const QImage first = Waves(48, 36, 11.0);
    const QImage second = Waves(40, 40, 7.0);
    const QString a = Save(dir, QStringLiteral("a.png"), first);
    const QString b = Save(dir, QStringLiteral("b.png"), second);
    const QString methods = QStringLiteral("--methods=linear,catmull-rom");
    const RenderRun run =
        RenderProcess::Run({QStringLiteral("--report"), QStringLiteral("--format"),
                            QStringLiteral("csv"), methods, QStringLiteral("--rotations=5"), a, b});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    const QStringList lines = Lines(run.standardOutput);
    ASSERT_EQ(5, lines.size()) << run.standardOutput.toStdString();
    EXPECT_EQ(QLatin1String(kHeader), lines[0]);

    // The same pictures and methods through --score give a second source for the round_trip_2
    // column, compared as text further down.
    const RenderRun score = RenderProcess::Run({QStringLiteral("--score=2"), methods, a, b});
    ASSERT_EQ(0, score.exitCode) << score.standardError.toStdString();
    const QStringList scores = Lines(score.standardOutput);
    ASSERT_EQ(4, scores.size());

    // Rows run picture by picture with the methods inside, so row / 2 gives the picture and row %
    // 2 the method. Both arrays must follow that order.
    const QImage* images[] = {&first, &first, &second, &second};
    const QString pictures[] = {a, a, b, b};
    // These two must stay in step with the --methods list above; the comparison of Name() with the
    // name column fails if they drift apart.
    const MethodChoice chosen[] = {MethodChoice(1), MethodChoice(6)};
    for (int row = 0; row < 4; ++row) {
        const QStringList fields = lines[row + 1].split(QLatin1Char(','));
        ASSERT_EQ(16, fields.size()) << lines[row + 1].toStdString();
        EXPECT_EQ(pictures[row], fields[0]);
        const MethodChoice method = chosen[row % 2];
        EXPECT_EQ(QString::fromStdString(method.Name()), fields[1]);
        // Overshoot is in percent. Linear weights are never negative, so a step cannot overshoot.
        // The outer Catmull-Rom weight (t^3 - t^2) / 2 is lowest at t = 2/3, where it is -2/27,
        // and that gives 7.407.
        EXPECT_EQ(row % 2 == 0 ? QStringLiteral("0.000") : QStringLiteral("7.407"), fields[2]);
        EXPECT_EQ(QStringLiteral("yes"), fields[10]);
        CRotationTest rotation(AsTexture(*images[row]));
        // Must equal the --rotations value passed to the program, or the two figures measure
        // different things.
        rotation.SetRotations(5);
        // Rounding to three decimals alone can move a figure by 0.0005, so the comparison needs a
        // tolerance above that.
        EXPECT_NEAR(fields[12].toDouble(), rotation.Psnr(method), 0.0011) << row;
        // --score with several pictures names the picture before each line.
        EXPECT_EQ(
            pictures[row] + QLatin1Char('\t') + fields[1] + QStringLiteral(" psnr ") + fields[13],
            scores[row]);
        // 36 rows take K = 4 but not past 36 / 16; every K fits both pictures.
        EXPECT_FALSE(fields[15].isEmpty());
    }
}

TEST(CliReportTest, JsonHasExactlyTheCardsKeys) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    // Too small for K = 3 and 4.
    const QString small = Save(dir, QStringLiteral("small.png"), Waves(2, 2, 5.0));
    const RenderRun run =
        RenderProcess::Run({QStringLiteral("--report"), QStringLiteral("--format=json"),
                            QStringLiteral("--methods=mitchell,nearest"), small});
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    const QStringList lines = Lines(run.standardOutput);
    // The whole JSON array is expected on a single line, which is why lines[0] can be parsed by
    // itself.
    ASSERT_EQ(1, lines.size());
    const QJsonArray rows = QJsonDocument::fromJson(lines[0].toUtf8()).array();
    ASSERT_EQ(2, rows.size());
    // QJsonObject::keys() returns the keys sorted, so this list has to be alphabetical. Comparing
    // whole lists catches an extra key as well as a missing one.
    const QStringList keys = {QStringLiteral("anisotropy"),    QStringLiteral("dc_ripple"),
                              QStringLiteral("interpolating"), QStringLiteral("leakage"),
                              QStringLiteral("mtf50"),         QStringLiteral("name"),
                              QStringLiteral("order"),         QStringLiteral("overshoot"),
                              QStringLiteral("passband"),      QStringLiteral("rise"),
                              QStringLiteral("rotation_psnr"), QStringLiteral("round_trip"),
                              QStringLiteral("undershoot")};
    const QJsonObject mitchell = rows[0].toObject();
    EXPECT_EQ(keys, mitchell.keys());
    EXPECT_EQ(QStringLiteral("mitchell"), mitchell[QStringLiteral("name")].toString());
    // The tight tolerance holds only if the JSON carries the figure already rounded to three
    // decimals, not the full double.
    EXPECT_NEAR(3.628, mitchell[QStringLiteral("overshoot")].toDouble(), 1e-9);
    EXPECT_FALSE(mitchell[QStringLiteral("interpolating")].toBool());
    // toBool() also gives false for a value that is no boolean, so the true of the nearest row is
    // what shows that the field really is one.
    EXPECT_TRUE(rows[1].toObject()[QStringLiteral("interpolating")].toBool());
    const QJsonObject trip = mitchell[QStringLiteral("round_trip")].toObject();
    EXPECT_EQ((QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}),
              trip.keys());
    EXPECT_TRUE(trip[QStringLiteral("2")].isDouble());
    // A factor that does not fit keeps its key with a null value. isNull() is false for an absent
    // key, so leaving the key out would fail here.
    EXPECT_TRUE(trip[QStringLiteral("3")].isNull());
    EXPECT_TRUE(trip[QStringLiteral("4")].isNull());

    // A flat picture comes back unchanged: inf in CSV as --score prints it, null in JSON.
    QImage flat(8, 8, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 150));
    const QString grey = Save(dir, QStringLiteral("flat.png"), flat);
    const RenderRun csv =
        RenderProcess::Run({QStringLiteral("--report"), QStringLiteral("--format=csv"),
                            QStringLiteral("--methods=lanczos3"), grey});
    ASSERT_EQ(0, csv.exitCode) << csv.standardError.toStdString();
    // value(1) gives an empty string when there is no second line, so short output fails the field
    // count below instead of reading out of range.
    const QStringList fields = Lines(csv.standardOutput).value(1).split(QLatin1Char(','));
    ASSERT_EQ(16, fields.size());
    // From column 12 on come rotation_psnr and the three round trips. The 8 x 8 picture is large
    // enough for K = 4, so none of them is empty.
    EXPECT_EQ((QStringList{QStringLiteral("inf"), QStringLiteral("inf"), QStringLiteral("inf"),
                           QStringLiteral("inf")}),
              fields.mid(12));
    const RenderRun json =
        RenderProcess::Run({QStringLiteral("--report"), QStringLiteral("--format=json"),
                            QStringLiteral("--methods=lanczos3"), grey});
    const QJsonObject unchanged =
        QJsonDocument::fromJson(json.standardOutput).array().first().toObject();
    // JSON has no number for infinity. If the output did not parse, the object would be empty and
    // the lookup undefined rather than null, so this check covers that case too.
    EXPECT_TRUE(unchanged[QStringLiteral("rotation_psnr")].isNull());
}

// A data set spread over processes: each prints its own header and rows, the rows together
// those of one run over every picture.
TEST(CliReportTest, GnuParallelSpreadsPicturesOverProcesses) {
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty()) {
        GTEST_SKIP() << "no GNU parallel here";
    }
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    Save(dir, QStringLiteral("a.png"), Waves(32, 24, 9.0));
    Save(dir, QStringLiteral("b.png"), Waves(24, 32, 5.0));
    QProcess process;
    // The pictures are passed by bare name, so both runs must start in this directory for the
    // names to resolve and for the picture column to read the same.
    process.setWorkingDirectory(dir.path());
    // GNU parallel starts one process for each name after the ::: and puts that name in place of
    // {}. --keep-order prints the outputs in argument order whichever process ends first, and
    // without it the comparison below would depend on timing.
    process.start(
        parallel,
        {QStringLiteral("--will-cite"), QStringLiteral("--keep-order"), RenderProcess::Executable(),
         QStringLiteral("--report"), QStringLiteral("--format"), QStringLiteral("csv"),
         QStringLiteral("--methods=bspline,lanczos2"), QStringLiteral("{}"), QStringLiteral(":::"),
         QStringLiteral("a.png"), QStringLiteral("b.png")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(0, process.exitCode()) << process.readAllStandardError().toStdString();
    const QStringList spread = Lines(process.readAllStandardOutput());

    RawRunSetting inDir;
    inDir.workingDirectory = dir.path().toLocal8Bit();
    const RenderRun together = RenderProcess::RunRaw(
        {"--report", "--format", "csv", "--methods=bspline,lanczos2", "a.png", "b.png"}, inDir);
    ASSERT_EQ(0, together.exitCode) << together.standardError.toStdString();
    QStringList expected = Lines(together.standardOutput);
    ASSERT_EQ(5, expected.size());
    // The single run prints a header, two rows for a.png and two for b.png. The second process
    // prints a header of its own, so one goes in at index 3, ahead of the rows of b.png, making
    // six lines.
    expected.insert(3, expected[0]);
    EXPECT_EQ(expected, spread);
}

// A 1-pixel checkerboard shrunk 16 times averages to half the light: 0.5 in linear light is
// 187.5 once encoded to sRGB, while averaging the encoded levels gives 127.5.
TEST(CliReportTest, CheckerboardShrunkThroughThePrefilterInLinearLight) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    QImage board(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            board.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    const QString picture = Save(dir, QStringLiteral("board.png"), board);
    for (const bool linear : {false, true}) {
        const QString out =
            dir.filePath(linear ? QStringLiteral("linear.png") : QStringLiteral("gamma.png"));
        QStringList arguments = {QStringLiteral("--method=lanczos3"),
                                 QStringLiteral("--prefilter"),
                                 QStringLiteral("--fit"),
                                 QStringLiteral("--size=32x32"),
                                 QStringLiteral("--output"),
                                 out,
                                 picture};
        if (linear) {
            // Put in front so that --output stays directly followed by its path and the picture
            // stays last.
            arguments.prepend(QStringLiteral("--linear-light"));
        }
        const RenderRun run = RenderProcess::Run(arguments);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        const QImage shrunk = QImage(out).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(QSize(32, 32), shrunk.size());
        // The sRGB curve takes 0.5 to 1.055 * 0.5^(1/2.4) - 0.055 = 0.735, which times 255 is
        // 187.5.
        const double expected = linear ? 187.5 : 127.5;
        // Inside the frame line.
        for (int y = 2; y < 30; ++y) {
            for (int x = 2; x < 30; ++x) {
                const QRgb pixel = shrunk.pixel(x, y);
                for (const int level : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) {
                    // Within 1.0 of a half level leaves just the two neighbours: 187 and 188 in
                    // linear light, 127 and 128 otherwise. The ASSERT stops at the first pixel
                    // that is off instead of reporting hundreds.
                    ASSERT_LE(std::fabs(level - expected), 1.0)
                        << (linear ? "linear" : "gamma") << " at " << x << "," << y;
                }
            }
        }
    }
}

// The three plots as SVG: one file for --kernel, one per method in a folder for --report.
TEST(CliReportTest, PlotsAreWrittenAsSvg) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lanczos3.svg"));
    const RenderRun kernel = RenderProcess::Run(
        {QStringLiteral("--kernel"), QStringLiteral("lanczos3"), QStringLiteral("--plot"), file});
    ASSERT_EQ(0, kernel.exitCode) << kernel.standardError.toStdString();
    // With --plot the result goes to the file and nothing is printed.
    EXPECT_TRUE(kernel.standardOutput.isEmpty());
    QFile svg(file);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("<title>lanczos3</title>"));
    // The three plots' captions, and the step's overshoot.
    for (const char* caption :
         {">Lanczos 3<", ">|H(f)| Lanczos 3<", ">step Lanczos 3<", ">overshoot 11.78 %<"}) {
        // The captions are searched with the angle brackets around them, so each must be the whole
        // text of an element and not part of a longer one.
        EXPECT_TRUE(text.contains(caption)) << caption;
    }

    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    // Neither plots nor made exists yet, so the program has to create the folder along with its
    // parent.
    const QString folder = dir.filePath(QStringLiteral("plots/made"));
    const RenderRun report =
        RenderProcess::Run({QStringLiteral("--report"), QStringLiteral("--methods=linear,lanczos2"),
                            QStringLiteral("--blur=1.5"), QStringLiteral("--plot"), folder});
    ASSERT_EQ(0, report.exitCode) << report.standardError.toStdString();
    // The blur shows up in the file name of lanczos2 but not in that of linear. Files are listed
    // by name, so the order differs from --methods, and an unexpected extra file would fail the
    // comparison.
    EXPECT_EQ((QStringList{QStringLiteral("lanczos2_blur_1.5.svg"), QStringLiteral("linear.svg")}),
              QDir(folder).entryList(QDir::Files, QDir::Name));

    const RenderRun refused =
        RenderProcess::Run({QStringLiteral("--kernel=linear"), QStringLiteral("--plot"),
                            dir.filePath(QStringLiteral("missing/folder/x.svg"))});
    // Unlike the report's folder, the parent of a single plot file is not created. That is a
    // failure with status 1 and one line of message, where wrong usage gives status 2.
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_EQ(1, QString::fromUtf8(refused.standardError).count(QLatin1Char('\n')))
        << refused.standardError.toStdString();
}

// The B-C map needs no picture and no context: a PNG of the map's size, and a name that is no
// .png refused.
TEST(CliReportTest, BcMapIsWrittenAsAPng) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bc.png"));
    const RenderRun run = RenderProcess::Run({QStringLiteral("--bc-map"), file});
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    const QImage map(file);
    // A file that cannot be read loads as a null image of size 0 x 0, so this check also covers a
    // missing or broken PNG.
    EXPECT_EQ(QSize(CBcMap::kWidth, CBcMap::kHeight), map.size());
    // Both sides are brought to the same format first, so only the colours count and not how the
    // PNG reader chose to store them.
    EXPECT_EQ(CBcMap::Shared().Render().convertToFormat(QImage::Format_RGB32),
              map.convertToFormat(QImage::Format_RGB32));
    const RenderRun refused =
        RenderProcess::Run({QStringLiteral("--bc-map"), dir.filePath(QStringLiteral("bc.bmp"))});
    EXPECT_EQ(2, refused.exitCode);
    // The file was written by the first run and can be read as a picture, so status 2 here comes
    // from passing a picture at all.
    const RenderRun withPicture = RenderProcess::Run({QStringLiteral("--bc-map"), file, file});
    EXPECT_EQ(2, withPicture.exitCode);
}

}  // namespace
