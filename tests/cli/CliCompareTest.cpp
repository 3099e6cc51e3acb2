/*
 * Checks the comparison mode by rendering two methods separately, computing their per-pixel
 * differences here, and holding both the difference picture and the printed statistics against the
 * result. The fixture writes the source pictures into one temporary directory shared by the suite,
 * and Render runs the program and returns its standard output. Figures gathers the totals in the
 * pixel loop and Line turns them into the text the program should print, so a change to that text
 * has to be made in both places.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "RenderProcess.h"

// --compare through the built program, against what the same program writes for each method
// alone: the figures are worked out here again from the two files, independently of the code
// that prints them.
namespace {

// Samples are channel values, three per pixel, while differing counts pixels. The sums are kept in
// double so that the divisions in Line are not integer ones.
struct Figures {
    int max = 0;
    double sum = 0.0;
    double squares = 0.0;
    long long differing = 0;
    long long samples = 0;
};

// Needs at least one sample. PSNR is 10 log10(255² / mean square), and equal views, whose mean
// square is 0, are written as inf to avoid dividing by zero. One pixel with differences 0, 0 and 3
// gives max 3, mean 1.0000, a mean square of 9 / 3 = 3 and psnr 43.360.
std::string Line(const Figures& f) {
    char psnr[32];
    if (f.squares == 0.0) {
        std::snprintf(psnr, sizeof psnr, "inf");
    } else {
        std::snprintf(psnr, sizeof psnr, "%.3f",
                      10.0 * std::log10(255.0 * 255.0 * f.samples / f.squares));
    }
    char line[160];
    std::snprintf(line, sizeof line, "max %d mean %.4f psnr %s differing %lld\n", f.max,
                  f.sum / f.samples, psnr, f.differing);
    return line;
}

class CliCompareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory has to exist before the first call to Path, which dereferences it.
        s_Directory = std::make_unique<QTemporaryDir>();
        // Sharp texels of every kind, so that every pair of methods differs.
        QImage picture(53, 41, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(
                    x, y,
                    qRgb((x * 37 + y * 11) % 256, (x * y * 5) % 256, ((x / 4 + y / 4) % 2) * 255));
            }
        }
        picture.save(Path("chart.png"));
        QImage flat(40, 30, QImage::Format_RGB32);
        flat.fill(qRgb(90, 140, 200));
        flat.save(Path("flat.png"));
    }
    // Resetting the pointer deletes the directory with its files at the end of the suite, not at
    // program exit.
    static void TearDownTestSuite() { s_Directory.reset(); }

    static QString Path(const char* name) {
        return s_Directory->filePath(QString::fromLatin1(name));
    }

    // Runs the program and expects it to succeed; returns what it printed.
    static QByteArray Render(const QStringList& arguments) {
        const RenderRun run = RenderProcess::Run(arguments);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
        return run.standardOutput;
    }

    static std::unique_ptr<QTemporaryDir> s_Directory;
};

std::unique_ptr<QTemporaryDir> CliCompareTest::s_Directory;

struct CompareCase {
    const char* a;
    const char* b;
    int gain;
    QStringList view;
};

// The written difference is |A - B| x G of the two files --method writes, clamped, at every
// pixel; the printed line holds their figures.
TEST_F(CliCompareTest, DifferenceAndFiguresAreThoseOfTheTwoSingleViews) {
    const CompareCase cases[] = {
        {"nearest", "catmull-rom", 1, {}},
        {"linear", "bilinear", 64, {QStringLiteral("--size=333x201")}},
        {"bspline", "bell", 4, {QStringLiteral("--region=0.1,0.2,0.3")}},
        {"triangular", "nearest", 16, {QStringLiteral("--fit"), QStringLiteral("--size=160x90")}},
        {"catmull-rom", "linear", 255, {QStringLiteral("--region=0.7,0.5,0.2")}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "," + c.b + " x" + std::to_string(c.gain));
        // The same view options and picture go to the three runs, so their pixels correspond one
        // to one.
        const QStringList common = QStringList(c.view) << Path("chart.png");
        Render(QStringList{QStringLiteral("--method=%1").arg(QLatin1String(c.a)),
                           QStringLiteral("--output=") + Path("a.bmp")}
               << common);
        Render(QStringList{QStringLiteral("--method=%1").arg(QLatin1String(c.b)),
                           QStringLiteral("--output=") + Path("b.bmp")}
               << common);
        const QByteArray printed = Render(
            QStringList{
                QStringLiteral("--compare=%1,%2").arg(QLatin1String(c.a), QLatin1String(c.b)),
                QStringLiteral("--gain=%1").arg(c.gain), QStringLiteral("--stats"),
                QStringLiteral("--output=") + Path("d.png")}
            << common);
        const QImage a = QImage(Path("a.bmp")).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(Path("b.bmp")).convertToFormat(QImage::Format_RGB32);
        const QImage d = QImage(Path("d.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), d.size());
        Figures figures;
        int wrong = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb pa = a.pixel(x, y);
                const QRgb pb = b.pixel(x, y);
                const int da[3] = {std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                   std::abs(qBlue(pa) - qBlue(pb))};
                // The gain is applied before clamping: a difference of 5 at gain 64 is 320 and
                // becomes 255. qRgb sets alpha to 255, as in an RGB32 pixel, so whole pixel values
                // can be compared.
                const QRgb expected =
                    qRgb(std::min(255, da[0] * c.gain), std::min(255, da[1] * c.gain),
                         std::min(255, da[2] * c.gain));
                // Mismatches are counted so that a bad picture gives one failure, not thousands.
                wrong += d.pixel(x, y) == expected ? 0 : 1;
                for (int k = 0; k < 3; ++k) {
                    // The figures use the differences before gain and clamping, so --gain must not
                    // alter the printed line.
                    figures.max = std::max(figures.max, da[k]);
                    figures.sum += da[k];
                    figures.squares += da[k] * da[k];
                }
                figures.differing += da[0] + da[1] + da[2] > 0 ? 1 : 0;
                figures.samples += 3;
            }
        }
        EXPECT_EQ(0, wrong);
        // Guards against a case that passes merely because both views are the same.
        EXPECT_GT(figures.differing, 0);
        EXPECT_EQ(Line(figures), printed.toStdString());
    }
}

// In a picture of a single colour, each method has to return that colour, however it weights its
// neighbours.
TEST_F(CliCompareTest, EqualViewsPrintInfinitePsnr) {
    const QByteArray printed =
        Render({QStringLiteral("--compare=bspline,nearest"), QStringLiteral("--stats"),
                QStringLiteral("--fit"), Path("flat.png")});
    EXPECT_EQ(QByteArray("max 0 mean 0.0000 psnr inf differing 0\n"), printed);
}

// --stats alone prints and writes nothing; --output alone writes and prints nothing.
TEST_F(CliCompareTest, StatsAndOutputAreEachOptional) {
    // Makes sure that the file checked at the end was written by the second run.
    QFile::remove(Path("only.png"));
    const QByteArray line =
        Render({QStringLiteral("--compare=nearest,linear"), QStringLiteral("--stats")});
    EXPECT_TRUE(line.startsWith("max ") && line.endsWith("\n") && line.count('\n') == 1)
        << line.toStdString();
    EXPECT_TRUE(Render({QStringLiteral("--compare=nearest,linear"),
                        QStringLiteral("--output=") + Path("only.png")})
                    .isEmpty());
    EXPECT_FALSE(QImage(Path("only.png")).isNull());
}

}  // namespace
