/*
 * Walks the kernel table and requires each entry in the help text, in the METHODS section of the
 * man page and in the method list, so a kernel added to the table without its documentation fails
 * here. The list is checked field by field in-process, then the program's output is compared with
 * the same text. The last test parses command lines and looks at the kernels that come out, to see
 * that blur and taper arrived or that the right error was given.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "CRenderCommandLine.h"
#include "KernelTable.h"
#include "MethodHelp.h"
#include "RenderProcess.h"

// What texelscope-render says about its methods comes from the kernel table: every entry is in
// --help, the man page and --list-methods, and --blur and --taper reach every family kernel.
namespace {

using Action = CRenderCommandLine::Action;

// Cuts out the text from the METHODS heading up to the OPTIONS heading, so a name that occurs only
// elsewhere in the page does not count. The two sections must stay in this order.
QString ManPageMethods() {
    QFile file(QStringLiteral(TEXELSCOPE_RENDER_MAN_PAGE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TEXELSCOPE_RENDER_MAN_PAGE;
    const QString page = QString::fromUtf8(file.readAll());
    const qsizetype begin = page.indexOf(QStringLiteral(".SH METHODS"));
    const qsizetype end = page.indexOf(QStringLiteral(".SH OPTIONS"));
    EXPECT_LT(0, begin);
    EXPECT_LT(begin, end);
    return page.mid(begin, end - begin);
}

TEST(MethodListTest, EveryEntryIsInTheHelpAndTheManPage) {
    const QString help = CRenderCommandLine::Usage();
    const QString methods = ManPageMethods();
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        const QString name = QString::fromLatin1(entry.name);
        // The name must stand alone: "lanczos" is not found in "ewa_lanczos" or "lanczos3". A
        // bracket or colon may follow, for names written with their parameters. The multiline
        // option lets ^ and $ match at each line of the text.
        const QRegularExpression inHelp(
            QStringLiteral("(^|\\s)%1($|[\\s,;\\[:])").arg(QRegularExpression::escape(name)),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(help.contains(inHelp)) << entry.name << " is not in --help";
        // In roff a name's '-' is written "\-"; it stands as a word of its own, or in bold.
        QString escaped = QRegularExpression::escape(name);
        // Escaping has already turned catmull-rom into catmull\-rom, which matches a bare hyphen.
        // The replacement puts an escaped backslash in front, so that the pattern matches the
        // page's own "\-".
        escaped.replace(QStringLiteral("\\-"), QStringLiteral("\\\\\\-"));
        const QRegularExpression word(
            QStringLiteral("(^|[ \"]|\\\\fB)%1($|[ \",\\[:]|\\\\fP)").arg(escaped),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(methods.contains(word)) << entry.name << " is not in the man page's METHODS";
    }
}

TEST(MethodListTest, ListsEveryEntryWithItsCaptionAndParameters) {
    // Dropping empty parts removes the piece after the last newline, so the number of lines can
    // equal the number of entries. Line i must then belong to entry i, which fixes the order as
    // well.
    const QStringList lines = MethodListText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto table = kernels::KernelTable();
    ASSERT_EQ(static_cast<qsizetype>(table.size()), lines.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const kernels::KernelEntry& entry = table[i];
        const QStringList fields = lines[static_cast<qsizetype>(i)].split(QLatin1Char('\t'));
        // Inner empty fields are kept by this split, so an entry without parameters still gives
        // three fields, the last one empty.
        ASSERT_EQ(3, fields.size()) << lines[static_cast<qsizetype>(i)].toStdString();
        EXPECT_EQ(QString::fromLatin1(entry.name), fields[0]);
        // The caption the window names the entry by.
        EXPECT_EQ(QString::fromLatin1(entry.caption), fields[1]) << entry.name;
        EXPECT_FALSE(fields[1].isEmpty()) << entry.name;
        EXPECT_EQ(entry.parameters.empty(), fields[2].isEmpty()) << entry.name;
        for (const kernels::KernelParameter& parameter : entry.parameters) {
            EXPECT_TRUE(fields[2].contains(QLatin1String(parameter.name))) << entry.name;
        }
        // Every name reads back, but those whose parameters must be given.
        EXPECT_EQ(!entry.parametersRequired, ParseMethod(entry.name).method.has_value())
            << entry.name;
    }
    // Two lines are given in full to fix what the loop leaves open: how a parameter's value and
    // its range are written, and that a range may stand without a value.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("kaiser\tKaiser\tR=3 [1, 8] beta=6.33 "
                                      "[0, 20]")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("cubic\tCubic\tB [-1, 2] C [-1, "
                                      "2]")));

    const RenderRun run = RenderProcess::Run({QStringLiteral("--list-methods")});
    ASSERT_EQ(0, run.exitCode);
    // Byte equality carries the checks made on the text above over to what the program prints.
    EXPECT_EQ(MethodListText().toUtf8(), run.standardOutput);
}

// A command line with the outcome expected of it. When an error is given, blur and taper are not
// looked at.
struct KernelParameterCase {
    QStringList arguments;
    // The blur and taper every family kernel named must have; or the usage error.
    double blur;
    double taper;
    const char* error;
};

TEST(MethodListTest, BlurAndTaperReachEveryFamilyKernelNamed) {
    const QString out = QStringLiteral("--output=a.png");
    // The --tiles case mixes in methods such as linear, which alone would be refused with --blur;
    // one kernel of the family in the list is enough. A taper of 2 on lanczos2 equals its radius
    // and is refused, so the limit itself is excluded.
    const KernelParameterCase cases[] = {
        {{"--method=lanczos3", "--blur=1.5", out}, 1.5, 0.0, nullptr},
        {{"--method=hann:4", "--taper=0.5", "--blur=0.8", out}, 0.8, 0.5, nullptr},
        {{"--tiles=linear,lanczos2,bell,gaussian,nearest,mks2013,bspline", "--blur=2", out},
         2.0,
         0.0,
         nullptr},
        {{"--compare=lanczos3,catmull-rom", "--taper=1", "--stats"}, 1.0, 1.0, nullptr},
        {{"--kernel=spline36", "--blur=0.5"}, 0.5, 0.0, nullptr},
        {{"--score=2", "--blur=1.1"}, 1.1, 0.0, nullptr},
        {{"--method=linear", "--blur=2", out},
         1.0,
         0.0,
         "--blur applies to the kernels of the family; no method named is one"},
        {{"--method=all", "--taper=1", out},
         1.0,
         0.0,
         "--taper applies to the kernels of the family; no method named is one"},
        {{"--method=lanczos2", "--taper=2", out},
         1.0,
         0.0,
         "--taper 2 must lie below the radius of lanczos2, 2"},
        {{"--method=lanczos2", "--blur=0", out},
         1.0,
         0.0,
         "--blur must be a number from 0.1 to 4, not '0'"},
        {{"--method=lanczos2", "--blur=x", out},
         1.0,
         0.0,
         "--blur must be a number from 0.1 to 4, not 'x'"},
        {{"--method=lanczos2", "--taper=-1", out},
         1.0,
         0.0,
         "--taper must be a number from 0 to below the kernel's radius, not '-1'"},
    };
    for (const KernelParameterCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CRenderCommandLine::Result result = CRenderCommandLine::Parse(c.arguments);
        if (c.error != nullptr) {
            EXPECT_EQ(Action::UsageError, result.action);
            // The reason is compared whole, so any change to an error's wording must be made here
            // too.
            EXPECT_EQ(QString::fromLatin1(c.error), result.reason);
            continue;
        }
        ASSERT_NE(Action::UsageError, result.action) << result.reason.toStdString();
        const RenderOptions& o = result.options;
        // All the places an option can put a method are gathered, whichever the case uses. A
        // kernel of the family that merely sits in one of them unnamed must have the blur and
        // taper as well.
        std::vector<MethodChoice> named = {o.method, o.compareA, o.compareB, o.kernel};
        named.insert(named.end(), o.tiles.begin(), o.tiles.end());
        named.insert(named.end(), o.scoreMethods.begin(), o.scoreMethods.end());
        int family = 0;
        for (const MethodChoice& method : named) {
            if (method.IsFamily()) {
                EXPECT_EQ(c.blur, method.Kernel().Blur()) << method;
                EXPECT_EQ(c.taper, method.Kernel().Taper()) << method;
                ++family;
            }
        }
        // Without this count a case that yields no kernel of the family would pass with nothing
        // compared. It also means that --score=2, which names no method, must still bring in at
        // least one.
        EXPECT_LT(0, family);
    }
}

}  // namespace
