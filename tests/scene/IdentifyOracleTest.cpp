/*
 * Drives one parametrised test from a table of external commands, with the expected result of each
 * beside it. A case first checks that its program can run, then saves the pattern into a temporary
 * folder, fills the placeholders of the command, runs it and waits for it. The file it wrote is
 * read back as grey values and passed to Identify, whose best match, separability, clamping, light
 * and shift are compared with the table row. Special values in a row switch off the checks that do
 * not apply to it. Cases share no files, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <string>

#include "IdentificationText.h"
#include "KernelIdentification.h"
#include "PatternFiles.h"

// The pattern resized by the programs people use, and the kernel each one's documentation names
// read back from its output. The programs are oracles only: a case whose program (or Pillow) is
// missing is skipped. Outputs go to the test's own folder.
namespace {

using identify::PatternKind;

// One row of the table, filled by position. The last two fields have defaults, so a row that stops
// after `clamped` expects gamma light and leaves the shift unchecked; a new field belongs at the
// end, or the existing rows change meaning.
struct OracleCase {
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* what;
    // The program and its arguments; IN and OUT stand for the pattern and the output.
    std::vector<const char*> command;
    // The rows use Up for enlargements and Down for reductions.
    PatternKind pattern;
    // The best match's name, or "catmull-rom~": catmull-rom or a cubic within 0.05 of it.
    const char* expected;
    // -1 where the program's clamping is not what the case looks at.
    int clamped;
    // Compared in every case: leaving it out asserts that the light is not linear.
    bool linear = false;
    // NaN where the shift is not the case's point.
    double offset = std::nan("");
};

// An absolute path, so that Available can look for the file itself.
constexpr const char* kConvert = "/usr/bin/convert";
// A bare name that QProcess finds through the search path, which is why Available has to run it
// instead of testing for a file.
constexpr const char* kVips = "vips";
constexpr const char* kPython = "/usr/bin/python3";

// Pillow's resize of IN to OUT by the factor, through `filter`, in mode "I" (32-bit integers,
// nothing clamped between the passes) or "L" (8 bits, clamped).
constexpr const char* kPillowScript =
    "import sys\n"
    "from PIL import Image\n"
    "src, dst, scale, name, mode = sys.argv[1:6]\n"
    "im = Image.open(src)\n"
    "if mode == 'L':\n"
    "    im = im.point(lambda v: v / 257.0).convert('L')\n"
    "else:\n"
    "    im = im.convert('I')\n"
    "size = (round(im.width * float(scale)), round(im.height * float(scale)))\n"
    "im.resize(size, getattr(Image.Resampling, name)).save(dst)\n";

// True only for a program that started, ended by itself within 20 seconds and returned 0. A
// program that cannot be started makes waitForFinished return false, so a missing one gives false
// here and no test failure. The exit status and code mean something only after the wait, hence the
// order of the conditions.
bool ProgramRuns(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool Available(const std::string& program) {
    // The interpreter alone is not enough: the import fails with a nonzero exit code when Pillow
    // is not installed, and the case is then skipped. The comparison is of text, since `program`
    // is a std::string.
    if (program == kPython) {
        return ProgramRuns(QString::fromLatin1(kPython),
                           {QStringLiteral("-c"), QStringLiteral("import PIL")});
    }
    if (program == kVips) {
        return ProgramRuns(QStringLiteral("vips"), {QStringLiteral("--version")});
    }
    // For a program given by its full path, being there is taken as enough; it is not started.
    return QFile::exists(QString::fromStdString(program));
}

// Accepts the exact name, or a general cubic whose two parameters lie near Catmull-Rom's (0, 0.5).
// For example (0.03, 0.47) passes, while (0.06, 0.5) does not, as the limit of 0.05 applies to
// each parameter separately.
bool CloseToCatmullRom(const identify::KernelMatch& match) {
    if (match.kernel.Name() == "catmull-rom") {
        return true;
    }
    // The entry's name is tested first, so the two arguments are read as cubic parameters only
    // when the kernel is a cubic.
    return std::string(match.kernel.entry->name) == "cubic" &&
           std::fabs(match.kernel.args[0]) < 0.05 && std::fabs(match.kernel.args[1] - 0.5) < 0.05;
}

class OracleIdentifyTest : public ::testing::TestWithParam<OracleCase> {};

TEST_P(OracleIdentifyTest, NamesTheKernelTheProgramUsed) {
    const OracleCase& c = GetParam();
    // GTEST_SKIP leaves the test body, so nothing below runs without the program.
    if (!Available(c.command.front())) {
        GTEST_SKIP() << c.command.front() << " is not on this machine";
    }
    // The folder and both pictures are removed when this object goes out of scope, also when an
    // assertion ends the test early.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString in = folder.filePath(QStringLiteral("pattern.png"));
    const QString out = folder.filePath(QStringLiteral("resized.png"));
    ASSERT_EQ(QString(), PatternFiles::Save(c.pattern, in));
    QStringList arguments;
    // Starts at 1 because element 0 is the program itself.
    for (std::size_t a = 1; a < c.command.size(); ++a) {
        const QString argument = QString::fromLatin1(c.command[a]);
        // A placeholder is replaced only when it is the whole argument. With `python3 -c`,
        // sys.argv[0] is "-c", so the five arguments after PILLOW arrive as argv[1] to argv[5], in
        // the order the script unpacks them.
        arguments.append(argument == QLatin1String("IN")       ? in
                         : argument == QLatin1String("OUT")    ? out
                         : argument == QLatin1String("PILLOW") ? QString::fromLatin1(kPillowScript)
                                                               : argument);
    }
    QProcess process;
    // The arguments go to the program as a list with no shell between, so "3 0 0 3" stays one
    // argument and needs no quoting.
    process.start(QString::fromLatin1(c.command.front()), arguments);
    // Fails when the program does not start as well as when it takes over 60 seconds; the exit
    // code below is read only after this.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(0, process.exitCode()) << process.readAllStandardError().toStdString();
    QString why;
    // No values means the output could not be read, and `why` is then printed with the failure.
    const identify::GreyPicture picture = PatternFiles::ReadStored(out, why);
    ASSERT_FALSE(picture.values.empty()) << why.toStdString();
    std::string error;
    const auto found = identify::Identify(picture, error);
    ASSERT_TRUE(found) << error;
    const identify::KernelMatch& best = found->matches.front();
    // The tilde form checks only the kernel's closeness; the blur is left unchecked there.
    if (std::string(c.expected) == "catmull-rom~") {
        EXPECT_TRUE(CloseToCatmullRom(best)) << best.kernel.Name();
    } else {
        EXPECT_EQ(c.expected, best.kernel.Name());
        // A blur of 1 means the kernel has its nominal width, so a right name at a wrong width
        // still fails.
        EXPECT_NEAR(1.0, best.kernel.blur, 0.01);
    }
    EXPECT_TRUE(found->separable) << found->productResidual;
    // 1 demands clamping, 0 demands none, and a negative value skips the check.
    if (c.clamped >= 0) {
        EXPECT_EQ(c.clamped == 1, found->clamped)
            << found->clampedResidual << " " << found->unclampedResidual;
    }
    EXPECT_EQ(c.linear, found->recovery.light == identify::Light::Linear);
    // NaN compares unequal to everything, itself included, so it has to be detected with isnan.
    // Shifts are in source pixels: half an output pixel at scale 3 is -0.5 / 3 = -0.167, and at
    // 4.5 it is -0.111, both well outside the 0.02 tolerance around 0.
    if (!std::isnan(c.offset)) {
        EXPECT_NEAR(c.offset, identify::ReportedOffset(found->recovery.x), 0.02);
        EXPECT_NEAR(c.offset, identify::ReportedOffset(found->recovery.y), 0.02);
    }
}

// ImageMagick (Q16) clamps to its 16-bit samples between its two passes; its filters are those
// its -filter documentation defines. Pillow in mode I does not clamp, in mode L it does. libvips'
// resize enlarges through its bicubic interpolator (Catmull-Rom) whatever the kernel, half an
// output pixel off the centre convention, in one pass; its reduce uses the kernel named.
INSTANTIATE_TEST_SUITE_P(
    Programs, OracleIdentifyTest,
    ::testing::Values(
        OracleCase{"MagickCatromUp3",
                   {kConvert, "IN", "-filter", "Catrom", "-resize", "300%", "OUT"},
                   PatternKind::Up,
                   "catmull-rom",
                   1,
                   false,
                   0.0},
        OracleCase{"MagickMitchellDown037",
                   {kConvert, "IN", "-filter", "Mitchell", "-resize", "37%", "OUT"},
                   PatternKind::Down,
                   "mitchell",
                   1,
                   false,
                   0.0},
        OracleCase{"MagickLanczosUp45",
                   {kConvert, "IN", "-filter", "Lanczos", "-resize", "450%", "OUT"},
                   PatternKind::Up,
                   "lanczos3",
                   1,
                   false,
                   0.0},
        OracleCase{"MagickLanczos2Down05",
                   {kConvert, "IN", "-filter", "Lanczos2", "-resize", "50%", "OUT"},
                   PatternKind::Down,
                   "lanczos2",
                   1},
        OracleCase{"MagickSplineDown05",
                   {kConvert, "IN", "-filter", "Spline", "-resize", "50%", "OUT"},
                   PatternKind::Down,
                   "bspline",
                   0},
        OracleCase{"MagickGaussianUp45",
                   {kConvert, "IN", "-filter", "Gaussian", "-resize", "450%", "OUT"},
                   PatternKind::Up,
                   "gaussian",
                   0},
        OracleCase{"MagickHermiteUp3",
                   {kConvert, "IN", "-filter", "Hermite", "-resize", "300%", "OUT"},
                   PatternKind::Up,
                   "hermite",
                   0},
        OracleCase{"MagickTriangleDown037",
                   {kConvert, "IN", "-filter", "Triangle", "-resize", "37%", "OUT"},
                   PatternKind::Down,
                   "linear",
                   0},
        OracleCase{"MagickLanczosInLinearLightUp3",
                   {kConvert, "IN", "-colorspace", "RGB", "-filter", "Lanczos", "-resize", "300%",
                    "-colorspace", "sRGB", "OUT"},
                   PatternKind::Up,
                   "lanczos3",
                   1,
                   true},
        OracleCase{"MagickMitchellInLinearLightDown05",
                   {kConvert, "IN", "-colorspace", "RGB", "-filter", "Mitchell", "-resize", "50%",
                    "-colorspace", "sRGB", "OUT"},
                   PatternKind::Down,
                   "mitchell",
                   -1,
                   true},
        OracleCase{"VipsResizeUp3ShiftsHalfAnOutputPixel",
                   {kVips, "resize", "IN", "OUT", "3", "--kernel", "lanczos3"},
                   PatternKind::Up,
                   "catmull-rom~",
                   0,
                   false,
                   -0.5 / 3.0},
        OracleCase{"VipsResizeUp45ShiftsHalfAnOutputPixel",
                   {kVips, "resize", "IN", "OUT", "4.5", "--kernel", "cubic"},
                   PatternKind::Up,
                   "catmull-rom~",
                   0,
                   false,
                   -0.5 / 4.5},
        OracleCase{"VipsReduceLanczos3Down05",
                   {kVips, "reduce", "IN", "OUT", "2", "2", "--kernel", "lanczos3"},
                   PatternKind::Down,
                   "lanczos3",
                   1,
                   false,
                   0.0},
        OracleCase{"VipsResizeLanczos3Down037",
                   {kVips, "resize", "IN", "OUT", "0.37", "--kernel", "lanczos3"},
                   PatternKind::Down,
                   "lanczos3",
                   1},
        OracleCase{"VipsResizeCubicDown05",
                   {kVips, "resize", "IN", "OUT", "0.5", "--kernel", "cubic"},
                   PatternKind::Down,
                   "catmull-rom",
                   1},
        OracleCase{"VipsAffineBicubicUp3",
                   {kVips, "affine", "IN", "OUT", "3 0 0 3", "--interpolate", "bicubic"},
                   PatternKind::Up,
                   "catmull-rom~",
                   0},
        OracleCase{"VipsAffineBilinearUp45",
                   {kVips, "affine", "IN", "OUT", "4.5 0 0 4.5", "--interpolate", "bilinear"},
                   PatternKind::Up,
                   "linear",
                   0},
        OracleCase{"PillowBicubicUp3",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "3", "BICUBIC", "I"},
                   PatternKind::Up,
                   "catmull-rom",
                   0,
                   false,
                   0.0},
        OracleCase{"PillowLanczosDown037",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "0.37", "LANCZOS", "I"},
                   PatternKind::Down,
                   "lanczos3",
                   0,
                   false,
                   0.0},
        OracleCase{"PillowLanczosEightBitsUp3",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "3", "LANCZOS", "L"},
                   PatternKind::Up,
                   "lanczos3",
                   1},
        OracleCase{"PillowHammingUp45",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "4.5", "HAMMING", "I"},
                   PatternKind::Up,
                   "hamming:1",
                   0},
        OracleCase{"PillowBilinearUp45",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "4.5", "BILINEAR", "I"},
                   PatternKind::Up,
                   "linear",
                   0},
        OracleCase{"PillowBoxDown05",
                   {kPython, "-c", "PILLOW", "IN", "OUT", "0.5", "BOX", "I"},
                   PatternKind::Down,
                   "nearest",
                   0}),
    [](const ::testing::TestParamInfo<OracleCase>& param) {
        // Replaces GoogleTest's numeric suffix, so a failing case shows its program and scale by
        // name.
        return std::string(param.param.what);
    });

}  // namespace
