/*
 * Runs the renderer as a child process and checks its exit status and both output streams for
 * command lines that are answered without drawing. Help and version requests must exit 0 and print
 * on standard output. Wrong command lines are a table of cases that feeds one parameterized test,
 * which expects status 2 and a fixed shape of message. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "RenderProcess.h"

// What the program says and returns before it needs a context: these run anywhere.
namespace {

// Compared byte for byte with the start of the help text, so line breaks and the indentation of
// the continuation lines count. A change to the program's synopsis has to be repeated here.
const char kSynopsis[] =
    "Usage: texelscope-render [--method NAME] [--region X,Y,SIZE | --fit] [--size WxH]\n"
    "                         [--prefilter] [--background checker|black|white] [--bench N]\n"
    "                         [--grid] [--probe X,Y [--probe-taps]] [--linear-light]\n"
    "                         [--show-clipping] [--blur X] [--taper T] [--polar]\n"
    "                         [--antiring S] [--timeout SECONDS] [--max-pixels N]\n"
    "                         [--no-frame] [--output FILE] [--] [PICTURE]\n";

TEST(CliExitStatusTest, HelpPrintsTheUsageOnStandardOutput) {
    const RenderRun run = RenderProcess::Run({QStringLiteral("--help")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode);
    // Only the beginning is compared; whatever the help prints after the synopsis can change
    // without failing this test.
    EXPECT_TRUE(run.standardOutput.startsWith(kSynopsis)) << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
}

TEST(CliExitStatusTest, VersionPrintsTheVersionLine) {
    const RenderRun run = RenderProcess::Run({QStringLiteral("--version")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode);
    // Equality, not a prefix: a missing newline or any extra output fails.
    EXPECT_EQ(QByteArray("Texelscope Version 1.0\n"), run.standardOutput);
}

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    QStringList arguments;
    // Text that must appear somewhere in the first error line; a short part such as "WxH" leaves
    // the rest of the wording free.
    const char* reasonPart;
};

class CliUsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// Exit 2 and exactly two lines on standard error: the reason, naming the bad part, and the hint
// where the usage is; nothing on standard output.
TEST_P(CliUsageErrorTest, ExitsWithTwoAReasonAndTheHint) {
    const RenderRun run = RenderProcess::Run(GetParam().arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(run.standardOutput.isEmpty());
    const QList<QByteArray> lines = run.standardError.split('\n');
    // Two lines that each end in a newline split into three pieces, the last one empty. Without
    // the final newline there would be two, with a further line four. This must stop the test on
    // failure, since the pieces are indexed below.
    ASSERT_EQ(3, lines.size()) << run.standardError.toStdString();
    EXPECT_TRUE(lines[0].startsWith("texelscope-render: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(GetParam().reasonPart)) << lines[0].toStdString();
    EXPECT_EQ(QByteArray("Try 'texelscope-render --help'."), lines[1]);
    EXPECT_TRUE(lines[2].isEmpty()) << "the text ends with its line";
}

// Apart from KernelWithPicture and MissingOutput, the cases give --output, so that its absence
// cannot be the error reported instead. Values are wrong in form, as 0.1;0.1;0.1 with semicolons,
// or well formed but out of range, as the region size 0 or C = 2.5 above its limit of 2. Options
// appear both as two arguments and joined with an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageErrorTest,
    ::testing::Values(UsageCase{"BadMethod",
                                {QStringLiteral("--method"), QStringLiteral("lanczos:0.5"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "kernel 'lanczos:0.5': R must lie between 1 and 8, not 0.5"},
                      UsageCase{"BadCubic",
                                {QStringLiteral("--method=cubic:0.5:2.5"),
                                 QStringLiteral("--output=a.bmp")},
                                "C must lie between -1 and 2, not 2.5"},
                      UsageCase{"FiveTiles",
                                {QStringLiteral("--tiles=bell,bell,bell,bell,bell"),
                                 QStringLiteral("--output=a.bmp")},
                                "--tiles needs exactly 7 method names"},
                      UsageCase{"KernelWithPicture",
                                {QStringLiteral("--kernel=mitchell"), QStringLiteral("a.png")},
                                "--kernel cannot be given with a picture"},
                      UsageCase{"BadRegion",
                                {QStringLiteral("--region"), QStringLiteral("0.1;0.1;0.1"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "X,Y,SIZE"},
                      UsageCase{"RegionWithoutSize",
                                {QStringLiteral("--region"), QStringLiteral("0.4,0.4,0"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "positive"},
                      UsageCase{"FitAndRegion",
                                {QStringLiteral("--fit"), QStringLiteral("--region=0,0,1"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "--fit and --region"},
                      UsageCase{"BadSize",
                                {QStringLiteral("--size"), QStringLiteral("800by600"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "WxH"},
                      UsageCase{"MissingOutput",
                                {QStringLiteral("--method"), QStringLiteral("bell")},
                                "--output is required"},
                      UsageCase{"TimeoutNotPositive",
                                {QStringLiteral("--timeout"), QStringLiteral("0"),
                                 QStringLiteral("--output"), QStringLiteral("a.bmp")},
                                "--timeout must be a positive number of seconds, not '0'"},
                      UsageCase{"UnknownOption",
                                {QStringLiteral("--frobnicate"), QStringLiteral("--output"),
                                 QStringLiteral("a.bmp")},
                                "unknown option '--frobnicate'"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

}  // namespace
