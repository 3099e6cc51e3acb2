/*
 * Feeds argument lists to CRenderCommandLine::Parse and checks the result: an action, the options
 * when the run is accepted, and a reason when it is refused. The tests first pin the accepted
 * forms, namely defaults, spellings, method names and switches that combine, and then a table of
 * refused lists, each with a piece of the reason it must give. Nothing is drawn and no process is
 * started, so the cases depend on the parser and on the method and kernel types it fills in. No
 * state passes from one test to the next except the constant kOut, which gives a drawing run the
 * output it requires.
 */
#include <gtest/gtest.h>

#include <QList>
#include <cctype>
#include <utility>

#include "CRenderCommandLine.h"
#include "KernelTables.h"

namespace {

using Action = CRenderCommandLine::Action;

// A plain view without an output is refused with "--output is required", so cases about some other
// option append this to get past that rule. Runs with --bench, --probe, --score or --kernel are
// accepted without it, and --kernel even refuses it.
const QString kOut = QStringLiteral("--output=out.bmp");

// Takes the text form of the arguments. The tests about names that are not valid UTF-8 call the
// QByteArray overload directly, because a QString could not carry those bytes unchanged.
CRenderCommandLine::Result Parse(const QStringList& arguments) {
    return CRenderCommandLine::Parse(arguments);
}

// The output is the one argument given, since the run would be refused without it; the other
// values checked here are what the parser fills in by itself. A changed default has to be changed
// here too.
TEST(CommandLineTest, DefaultsAreTheWindowAtStartUp) {
    const auto result = Parse({QStringLiteral("--output"), QStringLiteral("out.bmp")});
    // The action is asserted before the options are read, here and in the tests below, so that a
    // refusal ends the test with the parser's own reason instead of a row of mismatched fields.
    ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
    // Number 1 is the fixed method "linear", as the table of MethodNameTest pairs them.
    EXPECT_EQ(MethodChoice(1), result.options.method);
    EXPECT_FALSE(result.options.allInOne);
    EXPECT_FALSE(result.options.hasRegion);
    EXPECT_EQ(800, result.options.mainWidth);
    EXPECT_EQ(600, result.options.mainHeight);
    EXPECT_EQ(0, result.options.benchFrames);
    EXPECT_EQ(QStringLiteral("out.bmp"), result.options.output);
    // A missing picture is not an error: the run is accepted and the field stays empty.
    EXPECT_TRUE(result.options.picture.isEmpty());
    EXPECT_EQ(60.0, result.options.timeoutSeconds);
}

// The seconds are compared exactly, not within a tolerance. That works for 0.05 too, which has no
// exact binary form, as long as the parser rounds the text to the same nearest double as the
// compiler does the literal. Zero, negative, infinite and NaN values are refused in the
// UsageErrorTest cases.
TEST(CommandLineTest, TimeoutTakesAnyPositiveNumberOfSeconds) {
    for (const auto& [text, seconds] : {std::pair{"2.5", 2.5}, std::pair{"1", 1.0},
                                        std::pair{"0.05", 0.05}, std::pair{"3600", 3600.0}}) {
        const auto result = Parse({QStringLiteral("--timeout"), QString::fromLatin1(text), kOut});
        ASSERT_EQ(Action::Render, result.action) << text << ": " << result.reason.toStdString();
        EXPECT_EQ(seconds, result.options.timeoutSeconds) << text;
    }
}

// After '--' every argument is the picture, whatever it looks like; the name's bytes are kept as
// they were given, for a name that is not valid UTF-8.
TEST(CommandLineTest, DoubleDashEndsTheOptionsAndNamesKeepTheirBytes) {
    // Before the '--' a leading dash marks an option, and an unlisted one such as -h is refused as
    // unknown; after it the same shape is a file name.
    const auto dash =
        CRenderCommandLine::Parse(QList<QByteArray>{"--output=out.bmp", "--", "-x.png"});
    ASSERT_EQ(Action::Render, dash.action) << dash.reason.toStdString();
    EXPECT_EQ(QStringLiteral("-x.png"), dash.options.picture);
    // Help normally wins over the rest of the line, so Render here shows that the parser stopped
    // looking for options, and the picture is literally called --help.
    const auto help =
        CRenderCommandLine::Parse(QList<QByteArray>{"--output=out.bmp", "--", "--help"});
    ASSERT_EQ(Action::Render, help.action) << help.reason.toStdString();
    EXPECT_EQ(QByteArray("--help"), help.options.picturePath.bytes);
    // The separator lifts the reading of options but not the limit of one picture: "a" is taken
    // and "b" makes the line an error.
    const auto two =
        CRenderCommandLine::Parse(QList<QByteArray>{"--output=out.bmp", "--", "a", "b"});
    EXPECT_EQ(Action::UsageError, two.action);
    // Byte 0xFF occurs nowhere in UTF-8, and 0xE9 opens a three-byte sequence that the letter t
    // cannot continue, so neither name decodes. In the literals each hex escape ends at the next
    // character that is not a hex digit, here '.', 't' or '='; a name going on with a letter from
    // a to f would be swallowed into the escape.
    const auto latin1 =
        CRenderCommandLine::Parse(QList<QByteArray>{"--output", "vue\xFF.png", "\xE9t\xE9.png"});
    ASSERT_EQ(Action::Render, latin1.action) << latin1.reason.toStdString();
    EXPECT_EQ(QByteArray("\xE9t\xE9.png"), latin1.options.picturePath.bytes);
    EXPECT_EQ(QByteArray("vue\xFF.png"), latin1.options.outputPath.bytes);
    // With a name like this the picture has to be reached through picturePath.bytes; FitsQString
    // is how a caller learns that the text form will not do.
    EXPECT_FALSE(latin1.options.picturePath.FitsQString());
    // The option ends at the first '='. A later one belongs to the value, so "--output=\xE9=.bmp"
    // gives the name "\xE9=.bmp".
    const auto equals = CRenderCommandLine::Parse(QList<QByteArray>{"--output=\xE9=.bmp"});
    ASSERT_EQ(Action::Render, equals.action) << equals.reason.toStdString();
    EXPECT_EQ(QByteArray("\xE9=.bmp"), equals.options.outputPath.bytes);
}

// One row of the name table: the spelling on the command line and what it must select.
struct MethodCase {
    const char* name;
    // The method's number, or -1 for All In One.
    int type;
};

// Holds no state of its own; it exists to carry a MethodCase into the parameterised test.
class MethodNameTest : public ::testing::TestWithParam<MethodCase> {};

// The seven names are the fixed methods, with their own shaders; "all" is All In One.
TEST_P(MethodNameTest, NameSelectsItsMethod) {
    const auto result = Parse({QStringLiteral("--method"), QString::fromLatin1(GetParam().name),
                               QStringLiteral("--output=x.png")});
    ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
    // The sign of the number doubles as the expected flag: -1 for "all" must set allInOne, and 0
    // to 6 must leave it clear.
    EXPECT_EQ(GetParam().type < 0, result.options.allInOne);
    // All In One has no single method to compare, and -1 is not a number to build a fixed one
    // from, so the method is checked for the seven others alone.
    if (GetParam().type >= 0) {
        EXPECT_EQ(MethodChoice::Fixed(GetParam().type), result.options.method);
    }
}

// These numbers are the ones the parser's options are compared with elsewhere, for example 1 for
// linear and 6 for catmull-rom in the comparison tests, so renumbering a method means changing
// them together. With no name generator, a failing case is reported by its index, 0 to 7, in this
// order.
INSTANTIATE_TEST_SUITE_P(AllNames, MethodNameTest,
                         ::testing::Values(MethodCase{"nearest", 0}, MethodCase{"linear", 1},
                                           MethodCase{"bilinear", 2}, MethodCase{"triangular", 3},
                                           MethodCase{"bell", 4}, MethodCase{"bspline", 5},
                                           MethodCase{"catmull-rom", 6}, MethodCase{"all", -1}));

// Family names wherever a method goes: the single view, All In One's tiles, the score, the
// kernel tables.
TEST(CommandLineTest, FamilyNamesChooseTheViewTheTilesTheScoreAndTheKernel) {
    using kernels::KernelFamily;
    // The parameters follow the family name after colons, B first and then C: cubic:0.3:0.6 must
    // equal Cubic(0.3, 0.6). Naming a single method leaves both All In One flags clear.
    const auto single = Parse({QStringLiteral("--method=cubic:0.3:0.6"), kOut});
    ASSERT_EQ(Action::Render, single.action) << single.reason.toStdString();
    EXPECT_EQ(MethodChoice(KernelFamily::Cubic(0.3, 0.6)), single.options.method);
    EXPECT_FALSE(single.options.allInOne);
    EXPECT_FALSE(single.options.hasTiles);

    // Expected tiles in the order the names are given below. The bare 6 is the fixed catmull-rom,
    // while the last entry is the cubic family with B = 0 and C = 0.5; they are separate choices,
    // so a parser that folded one into the other would fail here. Mitchell is the cubic with both
    // parameters at one third.
    const TileSet tiles = {6,
                           MethodChoice(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)),
                           MethodChoice(KernelFamily::Lanczos(2)),
                           MethodChoice(KernelFamily::Lanczos(3)),
                           MethodChoice(KernelFamily::Lanczos(4)),
                           MethodChoice(KernelFamily::Spline36()),
                           MethodChoice(KernelFamily::Cubic(0.0, 0.5))};
    // The list of tiles implies All In One, so --method=all may be left out or given beside it
    // with the same result. A different method beside --tiles is refused, as a case further down
    // shows.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--tiles"),
                      QStringLiteral("catmull-rom,mitchell,lanczos2,lanczos3,lanczos4,spline36,"
                                     "cubic:0:0.5"),
                      kOut},
          QStringList{QStringLiteral("--method=all"),
                      QStringLiteral("--tiles=catmull-rom,mitchell,lanczos2,lanczos3,lanczos4,"
                                     "spline36,cubic:0:0.5"),
                      kOut}}) {
        const auto all = Parse(arguments);
        ASSERT_EQ(Action::Render, all.action) << all.reason.toStdString();
        EXPECT_TRUE(all.options.allInOne);
        EXPECT_TRUE(all.options.hasTiles);
        EXPECT_EQ(tiles, all.options.tiles);
    }
    // With All In One but no list, the tiles must still be filled in, so that code reading them
    // need not ask hasTiles first.
    EXPECT_EQ(DefaultTiles(), Parse({QStringLiteral("--method=all"), kOut}).options.tiles);

    // Without --method the score covers the whole preset table, in the table's order, since
    // vectors compare element by element.
    const auto scoreAll = Parse({QStringLiteral("--score=2")});
    ASSERT_EQ(Action::Render, scoreAll.action) << scoreAll.reason.toStdString();
    EXPECT_EQ(std::vector<MethodChoice>(MethodPresets().begin(), MethodPresets().end()),
              scoreAll.options.scoreMethods);
    // Naming a method narrows the score to a list of that one entry.
    const auto scoreOne = Parse({QStringLiteral("--method=lanczos4"), QStringLiteral("--score=3")});
    ASSERT_EQ(Action::Render, scoreOne.action) << scoreOne.reason.toStdString();
    EXPECT_EQ(std::vector<MethodChoice>{MethodChoice(KernelFamily::Lanczos(4))},
              scoreOne.options.scoreMethods);

    // The kernel table is a separate action, not a kind of Render, and is accepted without an
    // output. The expected kernel comes from ParseMethod, so this line checks that --kernel reads
    // names by the same rules and does not repeat robidoux's parameters.
    const auto kernel = Parse({QStringLiteral("--kernel"), QStringLiteral("robidoux")});
    ASSERT_EQ(Action::Kernel, kernel.action) << kernel.reason.toStdString();
    EXPECT_EQ(*ParseMethod("robidoux").method, kernel.options.kernel);
    EXPECT_EQ(kernels::kDefaultKernelSamples, kernel.options.samples);
    // The sample count stands before the option it depends on. The rule that --samples needs
    // --kernel therefore has to be applied after the whole line is read, not when --samples is
    // met.
    const auto sampled = Parse({QStringLiteral("--samples=7"), QStringLiteral("--kernel=bell")});
    ASSERT_EQ(Action::Kernel, sampled.action) << sampled.reason.toStdString();
    EXPECT_EQ(MethodChoice(4), sampled.options.kernel);
    EXPECT_EQ(7, sampled.options.samples);
}

TEST(CommandLineTest, EveryOptionIsTakenInBothSpellings) {
    // Here the picture comes last and in the joined list first, so the two also show that a
    // picture may stand on either side of the options.
    const auto spaced =
        Parse({QStringLiteral("--region"), QStringLiteral("0.25,0.5,0.125"),
               QStringLiteral("--size"), QStringLiteral("1600x1200"), QStringLiteral("--bench"),
               QStringLiteral("7"), QStringLiteral("picture.jpg")});
    const auto joined =
        Parse({QStringLiteral("picture.jpg"), QStringLiteral("--region=0.25,0.5,0.125"),
               QStringLiteral("--size=1600x1200"), QStringLiteral("--bench=7")});
    for (const auto& result : {spaced, joined}) {
        ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
        const RenderOptions& options = result.options;
        EXPECT_TRUE(options.hasRegion);
        // The region's numbers 0.25, 0.5 and 0.125 are exact in binary, which makes plain equality
        // of doubles a fair check.
        EXPECT_EQ(0.25, options.regionX);
        EXPECT_EQ(0.5, options.regionY);
        EXPECT_EQ(0.125, options.regionSize);
        EXPECT_FALSE(options.fit);
        EXPECT_EQ(1600, options.mainWidth);
        EXPECT_EQ(1200, options.mainHeight);
        EXPECT_EQ(7, options.benchFrames);
        // A benchmark is a reason to run on its own, so the empty output is accepted.
        EXPECT_TRUE(options.output.isEmpty());
        EXPECT_EQ(QStringLiteral("picture.jpg"), options.picture);
    }
}

// The prefilter goes with every kind of run that draws: a view, All In One, the comparison, the
// probe and the score.
TEST(CommandLineTest, PrefilterGoesWithEveryRunThatDraws) {
    // The probe and score runs carry no output because they do not need one. The order matters:
    // the last check of the test picks the probe run by its index, 3.
    const QStringList runs[] = {
        {QStringLiteral("--fit"), QStringLiteral("--method=catmull-rom"), kOut},
        {QStringLiteral("--method=all"), kOut},
        {QStringLiteral("--compare=linear,lanczos3"), kOut},
        {QStringLiteral("--probe=3,4"), QStringLiteral("--probe-taps")},
        {QStringLiteral("--score=4")},
    };
    for (const QStringList& run : runs) {
        SCOPED_TRACE(run.join(QLatin1Char(' ')).toStdString());
        // The same run is parsed first without the switch, so a prefilter that was on by default
        // could not pass for one that was asked for.
        EXPECT_FALSE(Parse(run).options.prefilter);
        // Appending with << changes the list, so it works on a copy and the constant run stays as
        // it was.
        const auto result = Parse(QStringList(run) << QStringLiteral("--prefilter"));
        ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
        EXPECT_TRUE(result.options.prefilter);
    }
    EXPECT_TRUE(Parse(runs[3]).options.probeAllTaps);
}

// The background is the checkerboard unless named; each name in both spellings, a wrong one is a
// usage error that lists the names.
TEST(CommandLineTest, BackgroundTakesItsThreeNames) {
    // The default is checked by itself, because the loop below names the checkerboard outright and
    // would pass with another default.
    EXPECT_EQ(Background::Checker, Parse({kOut}).options.background);
    struct Case {
        const char* name;
        Background background;
    };
    for (const Case& c : {Case{"checker", Background::Checker}, Case{"black", Background::Black},
                          Case{"white", Background::White}}) {
        const QString name = QString::fromLatin1(c.name);
        // The separate spelling is tried after the output and the joined one before it, so neither
        // depends on its place in the line.
        for (const auto& result : {Parse({kOut, QStringLiteral("--background"), name}),
                                   Parse({QStringLiteral("--background=") + name, kOut})}) {
            ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
            EXPECT_EQ(c.background, result.options.background) << c.name;
        }
    }
    // Names are matched with their case, so "Black" is refused although "black" is taken. An empty
    // value is refused as a wrong name rather than read as a request for the default.
    for (const QString& wrong : {QStringLiteral("grey"), QStringLiteral("Black"), QString()}) {
        const auto result = Parse({kOut, QStringLiteral("--background=") + wrong});
        ASSERT_EQ(Action::UsageError, result.action) << wrong.toStdString();
        EXPECT_TRUE(result.reason.contains(QStringLiteral("checker, black or white")))
            << result.reason.toStdString();
    }
    // The option is the last argument, so there is no value to take, which is a different path
    // from taking a wrong one.
    EXPECT_EQ(Action::UsageError, Parse({kOut, QStringLiteral("--background")}).action);
}

// Whether a region suits the picture is decided once it is loaded; the parser takes any region
// of three numbers with a positive size, and --fit, but not both.
TEST(CommandLineTest, RegionAndFitAreTakenAsTheyComeButNotTogether) {
    // These include a region that ends at the picture's edge, 0.995 + 0.005 = 1, and one that
    // starts outside and spans three times the picture. The third value begins with a minus sign
    // and comes as a separate argument, so whatever follows an option that needs a value must be
    // taken as the value, not as another option.
    for (const char* region : {"0,0,1", "0.995,0.995,0.005", "-0.5,-1,3", "0,0.5,0.0001"}) {
        const auto result = Parse({QStringLiteral("--region"), QString::fromLatin1(region),
                                   QStringLiteral("--bench"), QStringLiteral("1")});
        EXPECT_EQ(Action::Render, result.action) << region << ": " << result.reason.toStdString();
    }
    // Zero is the first size refused; 0.0001 above is still taken.
    EXPECT_EQ(Action::UsageError,
              Parse({QStringLiteral("--region=0.5,0.5,0"), QStringLiteral("--bench=1")}).action);
    const auto fit = Parse({QStringLiteral("--fit"), QStringLiteral("--bench=1")});
    EXPECT_EQ(Action::Render, fit.action);
    EXPECT_TRUE(fit.options.fit);
    // Both options are valid alone, so the refusal can come only from their meeting. The reason
    // has to name --fit, so that the user sees which pair clashed.
    const auto both = Parse(
        {QStringLiteral("--fit"), QStringLiteral("--region=0,0,1"), QStringLiteral("--bench=1")});
    EXPECT_EQ(Action::UsageError, both.action);
    EXPECT_TRUE(both.reason.contains(QStringLiteral("--fit"))) << both.reason.toStdString();
}

// Linear light and clipping go with every kind of view: one method, All In One, a comparison.
TEST(CommandLineTest, ColourSwitchesGoWithEveryView) {
    // Neither switch given must equal a default ColourSettings, the starting point for the
    // combinations below.
    const auto none = Parse({kOut});
    ASSERT_EQ(Action::Render, none.action);
    EXPECT_EQ(ColourSettings{}, none.options.colour);
    const QStringList views[] = {
        {QStringLiteral("--method=catmull-rom")},
        {QStringLiteral("--method=all")},
        {QStringLiteral("--compare=bell,lanczos3"), QStringLiteral("--stats")},
    };
    // Three views by three settings make nine lines; the setting with both switches off is covered
    // above.
    for (const QStringList& view : views) {
        for (const ColourSettings colour :
             {ColourSettings{true, false}, ColourSettings{false, true},
              ColourSettings{true, true}}) {
            QStringList arguments = view;
            // One switch goes before the view's options and the other after them. With both on,
            // the second view becomes --show-clipping --method=all --linear-light
            // --output=out.bmp, so the switches are also shown not to depend on their place.
            if (colour.showClipping) {
                arguments.prepend(QStringLiteral("--show-clipping"));
            }
            if (colour.linearLight) {
                arguments.append(QStringLiteral("--linear-light"));
            }
            arguments.append(kOut);
            const auto result = Parse(arguments);
            ASSERT_EQ(Action::Render, result.action)
                << arguments.join(' ').toStdString() << ": " << result.reason.toStdString();
            EXPECT_EQ(colour, result.options.colour) << arguments.join(' ').toStdString();
        }
    }
}

TEST(CommandLineTest, HelpAndVersionWinOverWhatFollows) {
    // The unknown --bogus would be an error by itself; getting Help shows that reading stops at
    // --help.
    EXPECT_EQ(Action::Help, Parse({QStringLiteral("--help"), QStringLiteral("--bogus")}).action);
    // A valid option ahead of --version does not get in its way, and the missing output is not
    // held against the line.
    EXPECT_EQ(Action::Version,
              Parse({QStringLiteral("--method=nearest"), QStringLiteral("--version")}).action);
    // The text is compared whole, so a new version number has to be entered here as well.
    EXPECT_EQ(QStringLiteral("Texelscope Version 1.0"), CRenderCommandLine::VersionText());
}

TEST(CommandLineTest, UsageShowsTheSynopsis) {
    const QString usage = CRenderCommandLine::Usage();
    // The synopsis is pinned to the character, line breaks and indentation included. Adding,
    // renaming or moving an option in it means editing this literal in step.
    EXPECT_TRUE(usage.startsWith(QStringLiteral(
        "Usage: texelscope-render [--method NAME] [--region X,Y,SIZE | --fit] [--size WxH]\n"
        "                         [--prefilter] [--background checker|black|white] [--bench N]\n"
        "                         [--grid] [--probe X,Y [--probe-taps]] [--linear-light]\n"
        "                         [--show-clipping] [--blur X] [--taper T] [--polar]\n"
        "                         [--antiring S] [--timeout SECONDS] [--max-pixels N]\n"
        "                         [--no-frame] [--output FILE] [--] [PICTURE]\n")));
    // The two spaces before and the one after each name tell the option's own description from its
    // mention in the synopsis, where it stands in square brackets.
    for (const char* option : {"  --linear-light ", "  --show-clipping ", "  --no-frame "}) {
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option;
    }
    for (const char* name :
         {"nearest", "linear", "bilinear", "triangular", "bell", "bspline", "catmull-rom", "all"}) {
        EXPECT_TRUE(usage.contains(QString::fromLatin1(name))) << name;
    }
}

// One refused command line. Put a new rule of the parser here as a row, with enough of the reason
// to tell it from the other refusals.
struct UsageErrorCase {
    // Free text, which the generator at the end turns into the test's name; two rows must not come
    // out alike after that.
    const char* what;
    QStringList arguments;
    // A part of the reason, searched for anywhere in it, so a row can pin the whole sentence or
    // just the words that matter.
    const char* reasonPart;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrorTest, IsRefusedWithAReason) {
    const auto result = Parse(GetParam().arguments);
    ASSERT_EQ(Action::UsageError, result.action);
    EXPECT_TRUE(result.reason.contains(QString::fromLatin1(GetParam().reasonPart)))
        << result.reason.toStdString();
    // The program prints the reason after its name on one line and adds the hint on the next, so a
    // line break inside the reason would split the message.
    EXPECT_FALSE(result.reason.contains(QLatin1Char('\n')));
}

// Many rows sit just past a bound: 1 and 100001 samples where 2 to 100000 are taken, or a probe at
// x = 800 in the default view, whose columns run from 0 to 799. In the view of 100 x 99 the row 99
// is likewise the first outside. The list with eight tiles has seven names and a trailing comma,
// and the empty piece after it counts. A switch without a value, such as --linear-light, is
// refused as an unknown option when it is given one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    ::testing::Values(
        UsageErrorCase{"cubic without parameters",
                       {QStringLiteral("--method=cubic"), kOut},
                       "kernel 'cubic' needs its parameters: cubic:B:C"},
        UsageErrorCase{"method case", {QStringLiteral("--method=Linear"), kOut}, "unknown method"},
        UsageErrorCase{"cubic parameter past its range",
                       {QStringLiteral("--method=cubic:3:0"), kOut},
                       "kernel 'cubic:3:0': B must lie between -1 and 2, not 3"},
        UsageErrorCase{
            "lanczos radius",
            {QStringLiteral("--method=lanczos1"), kOut},
            "kernel 'lanczos1': a Lanczos of another radius is lanczos:R, R from 1 to 8"},
        UsageErrorCase{
            "six tiles",
            {QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell"), kOut},
            "--tiles needs exactly 7 method names, not 6 in 'bell,bell,bell,bell,bell,bell'"},
        UsageErrorCase{"eight tiles",
                       {QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell,bell,"), kOut},
                       "not 8 in"},
        UsageErrorCase{"a bad tile",
                       {QStringLiteral("--tiles=bell,bell,bell,sync,bell,bell,bell"), kOut},
                       "unknown method 'sync' in --tiles"},
        UsageErrorCase{"a tile's parameter",
                       {QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell,cubic:0:9"), kOut},
                       "kernel 'cubic:0:9': C must lie between -1 and 2, not 9 in --tiles"},
        UsageErrorCase{"all as a tile",
                       {QStringLiteral("--tiles=all,bell,bell,bell,bell,bell,bell"), kOut},
                       "unknown method 'all' in --tiles"},
        UsageErrorCase{
            "tiles with one method",
            {QStringLiteral("--method=lanczos2"),
             QStringLiteral("--tiles=bell,bell,bell,bell,bell,bell,bell"), kOut},
            "--tiles sets All In One's tiles; it cannot be given with --method lanczos2"},
        UsageErrorCase{"kernel with a picture",
                       {QStringLiteral("--kernel=lanczos3"), QStringLiteral("a.png")},
                       "--kernel cannot be given with a picture"},
        UsageErrorCase{"kernel with an output",
                       {kOut, QStringLiteral("--kernel=lanczos3")},
                       "--kernel cannot be given with --output"},
        UsageErrorCase{"kernel with a method",
                       {QStringLiteral("--kernel=lanczos3"), QStringLiteral("--method=bell")},
                       "--kernel cannot be given with --method"},
        UsageErrorCase{"kernel unknown",
                       {QStringLiteral("--kernel=sync")},
                       "unknown method 'sync' in --kernel"},
        UsageErrorCase{"kernel all", {QStringLiteral("--kernel=all")}, "unknown method 'all'"},
        UsageErrorCase{"kernel parameter",
                       {QStringLiteral("--kernel=cubic:-2:0")},
                       "kernel 'cubic:-2:0': B must lie between -1 and 2, not -2 in --kernel"},
        UsageErrorCase{"one sample",
                       {QStringLiteral("--kernel=bell"), QStringLiteral("--samples=1")},
                       "--samples must be a whole number from 2 to 100000, not '1'"},
        UsageErrorCase{"too many samples",
                       {QStringLiteral("--kernel=bell"), QStringLiteral("--samples=100001")},
                       "not '100001'"},
        UsageErrorCase{"samples a word",
                       {QStringLiteral("--kernel=bell"), QStringLiteral("--samples=many")},
                       "not 'many'"},
        UsageErrorCase{"kernel with the prefilter",
                       {QStringLiteral("--kernel=bell"), QStringLiteral("--prefilter")},
                       "--kernel cannot be given with --prefilter"},
        UsageErrorCase{"probe taps without probe",
                       {QStringLiteral("--probe-taps"), kOut},
                       "--probe-taps needs --probe"},
        UsageErrorCase{"samples without kernel",
                       {QStringLiteral("--samples=5"), kOut},
                       "--samples needs --kernel"},
        UsageErrorCase{"region not numbers", {QStringLiteral("--region=a,b,c"), kOut}, "X,Y,SIZE"},
        UsageErrorCase{"region two values", {QStringLiteral("--region=0.1,0.1"), kOut}, "X,Y,SIZE"},
        UsageErrorCase{
            "region four values", {QStringLiteral("--region=0.1,0.1,0.1,0.1"), kOut}, "X,Y,SIZE"},
        UsageErrorCase{"region infinite", {QStringLiteral("--region=inf,0,0.1"), kOut}, "X,Y,SIZE"},
        UsageErrorCase{
            "region size zero", {QStringLiteral("--region=0.5,0.5,0"), kOut}, "positive"},
        UsageErrorCase{
            "region size negative", {QStringLiteral("--region=0.5,0.5,-1"), kOut}, "positive"},
        UsageErrorCase{"size without x", {QStringLiteral("--size=800"), kOut}, "WxH"},
        UsageErrorCase{"size zero", {QStringLiteral("--size=0x600"), kOut}, "WxH"},
        UsageErrorCase{"size negative", {QStringLiteral("--size=800x-600"), kOut}, "WxH"},
        UsageErrorCase{"size huge", {QStringLiteral("--size=100000x600"), kOut}, "WxH"},
        UsageErrorCase{"size words", {QStringLiteral("--size=widexhigh"), kOut}, "WxH"},
        UsageErrorCase{"bench zero", {QStringLiteral("--bench=0")}, "--bench"},
        UsageErrorCase{"bench word", {QStringLiteral("--bench=many")}, "--bench"},
        UsageErrorCase{"no output", {QStringLiteral("--method=nearest")}, "--output is required"},
        UsageErrorCase{"probe one number", {QStringLiteral("--probe=3")}, "X,Y"},
        UsageErrorCase{"probe negative", {QStringLiteral("--probe=-1,4")}, "X,Y"},
        UsageErrorCase{"probe past the view", {QStringLiteral("--probe=800,10")}, "outside"},
        UsageErrorCase{"probe past a small view",
                       {QStringLiteral("--probe=10,99"), QStringLiteral("--size=100x99")},
                       "outside the 100 x 99 view"},
        UsageErrorCase{"output format", {QStringLiteral("--output=out.jpg")}, ".bmp or .png"},
        UsageErrorCase{"value missing", {kOut, QStringLiteral("--method")}, "needs a value"},
        UsageErrorCase{"unknown option", {QStringLiteral("--zoom=2"), kOut}, "unknown option"},
        UsageErrorCase{"short option", {QStringLiteral("-h")}, "unknown option"},
        UsageErrorCase{"timeout zero", {QStringLiteral("--timeout=0"), kOut}, "--timeout"},
        UsageErrorCase{"timeout negative", {QStringLiteral("--timeout=-5"), kOut}, "positive"},
        UsageErrorCase{"timeout word", {QStringLiteral("--timeout=long"), kOut}, "'long'"},
        UsageErrorCase{"timeout infinite", {QStringLiteral("--timeout=inf"), kOut}, "--timeout"},
        UsageErrorCase{
            "timeout not a number", {QStringLiteral("--timeout=nan"), kOut}, "--timeout"},
        UsageErrorCase{"timeout missing", {kOut, QStringLiteral("--timeout")}, "needs a value"},
        UsageErrorCase{"score in linear light",
                       {QStringLiteral("--score=2"), QStringLiteral("--linear-light")},
                       "--score cannot be given with --linear-light"},
        UsageErrorCase{"score with clipping",
                       {QStringLiteral("--score=2"), QStringLiteral("--show-clipping")},
                       "--score cannot be given with --show-clipping"},
        UsageErrorCase{"kernel with clipping",
                       {QStringLiteral("--kernel=bell"), QStringLiteral("--show-clipping")},
                       "--kernel cannot be given with --show-clipping"},
        UsageErrorCase{"linear light with a value",
                       {QStringLiteral("--linear-light=yes"), kOut},
                       "unknown option"},
        UsageErrorCase{"two pictures",
                       {QStringLiteral("a.png"), QStringLiteral("b.png"), kOut},
                       "only one picture"}),
    [](const ::testing::TestParamInfo<UsageErrorCase>& param) {
        // GoogleTest accepts letters, digits and underscores in a parameterised test's name, so
        // the other characters are replaced: "a tile's parameter" becomes "a_tile_s_parameter".
        std::string name = param.param.what;
        for (char& c : name) {
            // isalnum is undefined for a negative value other than EOF, and a plain char may be
            // negative, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

}  // namespace
