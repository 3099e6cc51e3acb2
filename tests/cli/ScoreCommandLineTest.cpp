/*
 * Checks --score in two places: in the parser called directly, and in the built program run as a
 * process. Accepted lines are read from the parser's options. Each refused line goes to the parser
 * first, for its reason, and then to the program, which must exit with 2 and print that same
 * reason on standard error.
 */
#include <gtest/gtest.h>

#include "CRenderCommandLine.h"
#include "RenderProcess.h"

// --score as the parser takes it, and the refusals it gives before any picture is loaded.
namespace {

using Action = CRenderCommandLine::Action;

TEST(ScoreCommandLineTest, TakesAFactorFromTwoToSixteenWithOrWithoutAPicture) {
    // Takes both ends of the range, 2 and 16, and 7 between them. The factor is given once as a
    // separate argument and twice after '=', and the last line has no picture at all.
    for (const auto& [arguments, factor] :
         {std::pair{QStringList{QStringLiteral("--score"), QStringLiteral("2"),
                                QStringLiteral("picture.png")},
                    2},
          std::pair{QStringList{QStringLiteral("picture.png"), QStringLiteral("--score=16"),
                                QStringLiteral("--timeout=5")},
                    16},
          std::pair{QStringList{QStringLiteral("--score=7")}, 7}}) {
        const auto result = CRenderCommandLine::Parse(arguments);
        // A score is a Render action told apart by its factor, not an action of its own as a
        // resize is. It is accepted without --output, which stays empty.
        ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
        EXPECT_EQ(factor, result.options.scoreFactor);
        EXPECT_TRUE(result.options.output.isEmpty());
    }
    // Without --score the factor is 0, a value the option itself refuses, so 0 can stand for "no
    // score asked for".
    EXPECT_EQ(0, CRenderCommandLine::Parse(QStringList{QStringLiteral("--output=a.bmp")})
                     .options.scoreFactor);
    // The text is matched with its line breaks and indentation, so rewrapping the usage fails
    // here.
    EXPECT_TRUE(CRenderCommandLine::Usage().contains(QStringLiteral(
        "texelscope-render --score K [--method NAME] [--prefilter] [--blur X] [--taper T]\n"
        "                         [--methods A,B,...] [--timeout SECONDS] [--max-pixels N]\n"
        "                         [--] [PICTURE...]")));
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters
// and digits.
struct ScoreUsageCase {
    const char* name;
    QStringList arguments;
    const char* reason;
};

// Empty because the cases need no set-up; it only carries the parameter.
class ScoreUsageErrorTest : public ::testing::TestWithParam<ScoreUsageCase> {};

// Through the built program: exit 2, the reason on one line, then the hint; nothing printed.
TEST_P(ScoreUsageErrorTest, ExitsWithTwoAReasonAndTheHint) {
    // Asking the parser first separates a wrong reason from a fault in how the program reports it.
    const auto parsed = CRenderCommandLine::Parse(GetParam().arguments);
    ASSERT_EQ(Action::UsageError, parsed.action);
    EXPECT_EQ(QString::fromLatin1(GetParam().reason), parsed.reason);
    const RenderRun run = RenderProcess::Run(GetParam().arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(run.standardOutput.isEmpty());
    // The whole of standard error is compared, so an extra line, such as a library's warning,
    // fails the test too.
    EXPECT_EQ(QByteArray("texelscope-render: ") + GetParam().reason +
                  "\nTry 'texelscope-render --help'.\n",
              run.standardError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreUsageErrorTest,
    ::testing::Values(
        ScoreUsageCase{"One",
                       {QStringLiteral("--score"), QStringLiteral("1")},
                       "--score needs a factor from 2 to 16, not '1'"},
        ScoreUsageCase{"Seventeen",
                       {QStringLiteral("--score=17"), QStringLiteral("a.png")},
                       "--score needs a factor from 2 to 16, not '17'"},
        ScoreUsageCase{"Word",
                       {QStringLiteral("--score=two")},
                       "--score needs a factor from 2 to 16, not 'two'"},
        ScoreUsageCase{"Fraction",
                       {QStringLiteral("--score=2.5")},
                       "--score needs a factor from 2 to 16, not '2.5'"},
        ScoreUsageCase{"NoValue", {QStringLiteral("--score")}, "--score needs a value"},
        ScoreUsageCase{"WithOutput",
                       {QStringLiteral("--score=2"), QStringLiteral("--output=a.bmp")},
                       "--score cannot be given with --output"},
        ScoreUsageCase{"WithAllInOne",
                       {QStringLiteral("--method=all"), QStringLiteral("--score=2")},
                       "--score takes one method, not --method all"},
        ScoreUsageCase{"WithTiles",
                       {QStringLiteral("--score=2"),
                        QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell,bell")},
                       "--score cannot be given with --tiles"},
        ScoreUsageCase{"BadMethod",
                       {QStringLiteral("--score=2"), QStringLiteral("--method=cubic:0:2.5")},
                       "kernel 'cubic:0:2.5': C must lie between -1 and 2, not 2.5"},
        ScoreUsageCase{"WithFit",
                       {QStringLiteral("--score=3"), QStringLiteral("--fit")},
                       "--score cannot be given with --fit"}),
    [](const ::testing::TestParamInfo<ScoreUsageCase>& param) {
        // Names the tests after their cases instead of by index, so a failure reads as "Seventeen"
        // rather than as a number.
        return std::string(param.param.name);
    });

}  // namespace
