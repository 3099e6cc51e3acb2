/*
 * Checks how a comparison of two methods is read from the command line and how a faulty one is
 * refused. Accepted lines are judged by the parser's options alone. Refused ones go through the
 * parser first and then through the real program with the same arguments, whose exit code and
 * error output must agree with the parser's reason. The cases share the rule that the two methods
 * must differ, which decides the pairs used throughout.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "CRenderCommandLine.h"
#include "RenderProcess.h"

// --compare, --gain and --stats as the parser takes them, and what the program says about them
// before it needs a context.
namespace {

using Action = CRenderCommandLine::Action;

// Keeps the accepted cases inside the test process; the program itself is started for the
// refusals.
CRenderCommandLine::Result Parse(const QStringList& arguments) {
    return CRenderCommandLine::Parse(arguments);
}

TEST(CompareCommandLineTest, TwoMethodsAGainAndTheFigures) {
    const auto result = Parse({QStringLiteral("--compare"), QStringLiteral("linear,catmull-rom"),
                               QStringLiteral("--gain=16"), QStringLiteral("--stats")});
    ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
    // The options hold methods, which compare with the fixed methods' numbers: linear is 1 and
    // catmull-rom is 6. The order in which they are named is kept.
    EXPECT_EQ(1, result.options.compareA);
    EXPECT_EQ(6, result.options.compareB);
    EXPECT_EQ(16, result.options.gain);
    EXPECT_TRUE(result.options.stats);
    // --stats prints, so no file is needed; a file alone is enough too.
    EXPECT_TRUE(result.options.output.isEmpty());
    // The same kind of run with a file instead of figures, and with the higher number first, so a
    // parser that sorted the pair would be caught: bspline stays A and nearest stays B.
    const auto file = Parse({QStringLiteral("--compare=bspline,nearest"),
                             QStringLiteral("--output=d.png"), QStringLiteral("--fit")});
    ASSERT_EQ(Action::Render, file.action) << file.reason.toStdString();
    EXPECT_EQ(5, file.options.compareA);
    EXPECT_EQ(0, file.options.compareB);
    // Without --gain the differences are taken as they are, a factor of 1.
    EXPECT_EQ(1, file.options.gain);
    EXPECT_FALSE(file.options.stats);
    // A line without --compare must leave comparing false, since the flag is what tells such a run
    // from a comparison.
    EXPECT_FALSE(Parse({QStringLiteral("--output=d.png")}).options.comparing);
    EXPECT_TRUE(file.options.comparing);
}

// Family names split at the first comma, their parameters after colons; the family's cubic with
// Catmull-Rom's parameters is a method of its own beside the fixed one.
TEST(CompareCommandLineTest, FamilyKernelsAreMethodsToCompare) {
    // The plain 6 stands for the fixed catmull-rom. Its pairing with cubic:0:0.5 matters most: a
    // method compared with itself is refused, so acceptance shows that the two are held to be
    // different.
    const struct {
        const char* pair;
        MethodChoice a;
        MethodChoice b;
    } cases[] = {
        {"lanczos3,catmull-rom", MethodChoice(kernels::KernelFamily::Lanczos(3)), 6},
        {"cubic:0.25:-0.5,spline36", MethodChoice(kernels::KernelFamily::Cubic(0.25, -0.5)),
         MethodChoice(kernels::KernelFamily::Spline36())},
        {"catmull-rom,cubic:0:0.5", 6, MethodChoice(kernels::KernelFamily::Cubic(0.0, 0.5))},
    };
    for (const auto& c : cases) {
        const auto result = Parse(
            {QStringLiteral("--compare=%1").arg(QLatin1String(c.pair)), QStringLiteral("--stats")});
        ASSERT_EQ(Action::Render, result.action) << c.pair << ": " << result.reason.toStdString();
        EXPECT_EQ(c.a, result.options.compareA) << c.pair;
        EXPECT_EQ(c.b, result.options.compareB) << c.pair;
    }
}

TEST(CompareCommandLineTest, EveryMethodNameCanBeComparedAndGainsRunToTheBound) {
    const std::pair<const char*, int> names[] = {{"nearest", 0},    {"linear", 1}, {"bilinear", 2},
                                                 {"triangular", 3}, {"bell", 4},   {"bspline", 5},
                                                 {"catmull-rom", 6}};
    for (const auto& [name, type] : names) {
        // The partner has to be another method or the line would be refused. Nearest serves for
        // the rest and bell, number 4, for nearest itself, which is why the expected second method
        // below is 4 or 0.
        const QString other = type == 0 ? QStringLiteral("bell") : QStringLiteral("nearest");
        const auto result =
            Parse({QStringLiteral("--compare=%1,%2").arg(QLatin1String(name), other),
                   QStringLiteral("--stats")});
        ASSERT_EQ(Action::Render, result.action) << name << ": " << result.reason.toStdString();
        EXPECT_EQ(type, result.options.compareA) << name;
        EXPECT_EQ(type == 0 ? 4 : 0, result.options.compareB) << name;
    }
    // The bound itself must still be accepted; the refused neighbours, 0 and 256, are among the
    // usage errors.
    for (int gain : {1, 4, 64, CRenderCommandLine::kMaxGain}) {
        const auto result =
            Parse({QStringLiteral("--compare=nearest,linear"),
                   QStringLiteral("--gain=%1").arg(gain), QStringLiteral("--stats")});
        ASSERT_EQ(Action::Render, result.action) << gain;
        EXPECT_EQ(gain, result.options.gain);
    }
}

// The split does not look at what the halves mean. Whether they name methods is decided
// afterwards, so a pair such as "linear,bell,nearest" splits well and then fails on the unknown
// method 'bell,nearest'.
TEST(CompareCommandLineTest, SplitsAtTheFirstComma) {
    QString first;
    QString second;
    ASSERT_TRUE(CRenderCommandLine::SplitMethodPair(QStringLiteral("a,b,c"), first, second));
    EXPECT_EQ(QStringLiteral("a"), first);
    EXPECT_EQ(QStringLiteral("b,c"), second);
    // An empty half still counts as a split; false is kept for text with no comma at all.
    ASSERT_TRUE(CRenderCommandLine::SplitMethodPair(QStringLiteral(",b"), first, second));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_FALSE(CRenderCommandLine::SplitMethodPair(QStringLiteral("linear"), first, second));
}

// One refused comparison, checked against both the parser and the program.
struct CompareUsageCase {
    // Used as the test's name unchanged, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    QStringList arguments;
    const char* reasonPart;
};

// Adds nothing to the base but the CompareUsageCase it hands to the test.
class CompareUsageErrorTest : public ::testing::TestWithParam<CompareUsageCase> {};

// Refused by the parser with one line naming the bad part; the program then exits 2 with that
// line and the hint, and prints nothing else.
TEST_P(CompareUsageErrorTest, IsAUsageErrorNamingTheBadPart) {
    const auto result = Parse(GetParam().arguments);
    // The reason is used again below to build the expected output, so the test stops here if the
    // line was not refused.
    ASSERT_EQ(Action::UsageError, result.action);
    EXPECT_TRUE(result.reason.contains(QString::fromLatin1(GetParam().reasonPart)))
        << result.reason.toStdString();
    // The same arguments now go to the program in a process of its own, which shows that it passes
    // the parser's verdict on.
    const RenderRun run = RenderProcess::Run(GetParam().arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(run.standardOutput.isEmpty());
    // The whole error output is compared, so an extra warning or a changed hint fails as well. It
    // is built from the reason found above and converted with toLocal8Bit to compare it with the
    // raw bytes of the process.
    EXPECT_EQ(QStringLiteral("texelscope-render: %1\nTry 'texelscope-render --help'.\n")
                  .arg(result.reason)
                  .toLocal8Bit(),
              run.standardError);
}

// In SameKernelTwice the sixteen digits of 0.3333333333333333 round to the same double as 1.0 /
// 3.0, so the cubic is mitchell under another spelling, and the reason gives it that name. The
// methods are thus compared by value, not by text. GainNegative passes -4 as a separate argument,
// and it must be taken as the gain and refused as a number, not read as an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareUsageErrorTest,
    ::testing::Values(
        CompareUsageCase{"UnknownFirst",
                         {QStringLiteral("--compare=lanczos:9,linear"), QStringLiteral("--stats")},
                         "kernel 'lanczos:9': R must lie between 1 and 8, not 9 in --compare"},
        CompareUsageCase{"UnknownSecond",
                         {QStringLiteral("--compare=linear,Bell"), QStringLiteral("--stats")},
                         "unknown method 'Bell'"},
        CompareUsageCase{
            "ThreeNames",
            {QStringLiteral("--compare=linear,bell,nearest"), QStringLiteral("--stats")},
            "unknown method 'bell,nearest'"},
        CompareUsageCase{"AllInOne",
                         {QStringLiteral("--compare=all,linear"), QStringLiteral("--stats")},
                         "unknown method 'all'"},
        CompareUsageCase{
            "OneName", {QStringLiteral("--compare=linear"), QStringLiteral("--stats")}, "A,B"},
        CompareUsageCase{"Empty", {QStringLiteral("--compare="), QStringLiteral("--stats")}, "A,B"},
        CompareUsageCase{"BadParameter",
                         {QStringLiteral("--compare=linear,cubic:0:x"), QStringLiteral("--stats")},
                         "kernel 'cubic:0:x': C must be a number, not 'x' in --compare"},
        CompareUsageCase{
            "SameKernelTwice",
            {QStringLiteral("--compare=mitchell,cubic:0.3333333333333333:0.3333333333333333"),
             QStringLiteral("--stats")},
            "two different methods, not 'mitchell' twice"},
        CompareUsageCase{"WithTiles",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--stats"),
                          QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell,bell")},
                         "--compare and --tiles cannot be given together"},
        CompareUsageCase{"SameTwice",
                         {QStringLiteral("--compare=bell,bell"), QStringLiteral("--stats")},
                         "two different methods, not 'bell' twice"},
        CompareUsageCase{"GainZero",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--gain=0"),
                          QStringLiteral("--stats")},
                         "--gain must be a whole number from 1 to 255, not '0'"},
        CompareUsageCase{"GainPastTheBound",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--gain=256"),
                          QStringLiteral("--stats")},
                         "not '256'"},
        CompareUsageCase{"GainFraction",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--gain=2.5"),
                          QStringLiteral("--stats")},
                         "not '2.5'"},
        CompareUsageCase{"GainNegative",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--gain"),
                          QStringLiteral("-4"), QStringLiteral("--stats")},
                         "not '-4'"},
        CompareUsageCase{"GainWithoutCompare",
                         {QStringLiteral("--gain=4"), QStringLiteral("--output=d.png")},
                         "--gain needs --compare"},
        CompareUsageCase{
            "StatsWithoutCompare", {QStringLiteral("--stats")}, "--stats needs --compare"},
        CompareUsageCase{"WithMethod",
                         {QStringLiteral("--method=linear"),
                          QStringLiteral("--compare=bell,linear"), QStringLiteral("--stats")},
                         "--compare and --method"},
        CompareUsageCase{"WithGrid",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--grid"),
                          QStringLiteral("--stats")},
                         "--compare and --grid"},
        CompareUsageCase{"WithProbe",
                         {QStringLiteral("--compare=bell,linear"), QStringLiteral("--probe=3,3")},
                         "--compare and --probe"},
        CompareUsageCase{
            "NothingToWrite", {QStringLiteral("--compare=bell,linear")}, "--output is required"}),
    [](const ::testing::TestParamInfo<CompareUsageCase>& param) {
        return std::string(param.param.name);
    });

TEST(CompareCommandLineTest, HelpDescribesTheComparison) {
    const QString usage = CRenderCommandLine::Usage();
    // The seven spaces are the width of "Usage: ", so this second synopsis lines up under the
    // first.
    EXPECT_TRUE(
        usage.contains(QStringLiteral("       texelscope-render --compare A,B [--gain G] [--stats] "
                                      "[--region X,Y,SIZE | --fit]\n")));
    for (const char* part : {"--gain G", "--stats", "max M mean X psnr P differing N", "255"}) {
        EXPECT_TRUE(usage.contains(QLatin1String(part))) << part;
    }
}

}  // namespace
