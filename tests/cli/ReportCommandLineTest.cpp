/*
 * Feeds argument lists to the parser and checks the options, or the exact refusal, that come back.
 * No program is started and no picture is opened, so the file names are mere text. The first two
 * tests cover what is accepted: the defaults, both ways of writing a value, and lists of methods
 * and pictures. The last goes through a table of refusals.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "CRenderCommandLine.h"

// The command line of --report, and what --methods and several pictures do to --score.
namespace {

using Action = CRenderCommandLine::Action;
using Format = RenderOptions::Format;

CRenderCommandLine::Result Parse(const QStringList& arguments) {
    return CRenderCommandLine::Parse(arguments);
}

TEST(ReportCommandLineTest, EveryMethodUnlessNamedAndTheFormatAsGiven) {
    // With nothing but --report, and not even a picture, the line is complete: a table, 15
    // rotations and the presets in their own order.
    const auto all = Parse({QStringLiteral("--report")});
    ASSERT_EQ(Action::Render, all.action) << all.reason.toStdString();
    EXPECT_TRUE(all.options.report);
    EXPECT_EQ(Format::Table, all.options.format);
    EXPECT_EQ(15, all.options.rotations);
    EXPECT_EQ(std::vector<MethodChoice>(MethodPresets().begin(), MethodPresets().end()),
              all.options.reportMethods);

    // Mixes --name=value and --name value on purpose, as both have to end in the same options.
    const auto named = Parse({QStringLiteral("--report"), QStringLiteral("--format=json"),
                              QStringLiteral("--methods"), QStringLiteral("lanczos3,linear"),
                              QStringLiteral("--rotations"), QStringLiteral("30"),
                              QStringLiteral("--blur"), QStringLiteral("1.5")});
    ASSERT_EQ(Action::Render, named.action) << named.reason.toStdString();
    EXPECT_EQ(Format::Json, named.options.format);
    EXPECT_EQ(30, named.options.rotations);
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(2U, named.options.reportMethods.size());
    // --blur reaches the family kernels named, and leaves the fixed method alone.
    EXPECT_EQ("lanczos3 blur 1.5", named.options.reportMethods[0].Key());
    EXPECT_EQ("linear", named.options.reportMethods[1].Key());

    EXPECT_EQ(Format::Csv,
              Parse({QStringLiteral("--report"), QStringLiteral("--format=csv")}).options.format);
}

TEST(ReportCommandLineTest, ScoreAndReportTakeSeveralPicturesAndAList) {
    // The same list and pictures go to both runs, which differ only in where the methods end up.
    for (const QString& run : {QStringLiteral("--score=2"), QStringLiteral("--report")}) {
        const auto result =
            Parse({run, QStringLiteral("--methods=bspline,mitchell"), QStringLiteral("a.png"),
                   QStringLiteral("b.png"), QStringLiteral("c.png")});
        ASSERT_EQ(Action::Render, result.action) << result.reason.toStdString();
        // The first picture keeps the place that a single one has; the others follow in the order
        // given, with one path entry for each.
        EXPECT_EQ(QStringLiteral("a.png"), result.options.picture);
        EXPECT_EQ((QStringList{QStringLiteral("b.png"), QStringLiteral("c.png")}),
                  result.options.morePictures);
        EXPECT_EQ(2U, result.options.morePicturePaths.size());
        // 5 is the number of the fixed method bspline, while mitchell is a kernel known by name,
        // so the list mixes both sorts and has to keep their order.
        const std::vector<MethodChoice> expected = {MethodChoice(5),
                                                    *ParseMethod("mitchell").method};
        EXPECT_EQ(expected, run == QStringLiteral("--report") ? result.options.reportMethods
                                                              : result.options.scoreMethods);
    }
}

TEST(ReportCommandLineTest, RefusesWhatItDoesNotTake) {
    // Each row is one line to refuse and the full message expected. The rotations 0 and 361 sit
    // just outside the 1 to 360 allowed. The order of names in a message follows the rule, not the
    // line: --plot before --score still gives "--score cannot be given with --plot". An empty
    // value, as in --plot= or between two commas, is refused with a message of its own.
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{QStringLiteral("--report"), QStringLiteral("--format=xml")},
         "--format must be table, csv or json, not 'xml'"},
        {{QStringLiteral("--report"), QStringLiteral("--rotations=0")},
         "--rotations must be a whole number from 1 to 360, not '0'"},
        {{QStringLiteral("--report"), QStringLiteral("--rotations=361")},
         "--rotations must be a whole number from 1 to 360, not '361'"},
        {{QStringLiteral("--report"), QStringLiteral("--methods=linear,,bspline")},
         "the kernel name is empty in --methods"},
        {{QStringLiteral("--report"), QStringLiteral("--output=a.png")},
         "--report cannot be given with --output"},
        {{QStringLiteral("--report"), QStringLiteral("--method=linear")},
         "--report cannot be given with --method"},
        {{QStringLiteral("--score=2"), QStringLiteral("--method=linear"),
          QStringLiteral("--methods=bspline")},
         "--methods and --method cannot be given together"},
        {{QStringLiteral("--format=csv"), QStringLiteral("--output=a.png")},
         "--format needs --report"},
        {{QStringLiteral("--rotations=4"), QStringLiteral("--output=a.png")},
         "--rotations needs --report"},
        {{QStringLiteral("--methods=linear"), QStringLiteral("--output=a.png")},
         "--methods needs --score or --report"},
        {{QStringLiteral("--plot=a.svg"), QStringLiteral("--output=a.png")},
         "--plot needs --kernel or --report"},
        {{QStringLiteral("--plot=a.svg"), QStringLiteral("--score=2")},
         "--score cannot be given with --plot"},
        {{QStringLiteral("--kernel=linear"), QStringLiteral("--samples=9"),
          QStringLiteral("--plot=a.svg")},
         "--plot and --samples cannot be given together"},
        {{QStringLiteral("--kernel=linear"), QStringLiteral("--plot=")},
         "--plot needs a file or folder name"},
        {{QStringLiteral("--output=a.png"), QStringLiteral("a.png"), QStringLiteral("b.png")},
         "only one picture can be given ('b.png' is a second)"},
    };
    for (const auto& c : cases) {
        const auto result = Parse(c.arguments);
        // Not fatal, so one wrong row does not hide those after it; the expected reason is printed
        // to tell which row it was.
        EXPECT_EQ(Action::UsageError, result.action) << c.reason;
        EXPECT_EQ(c.reason, result.reason.toStdString());
    }
}

}  // namespace
