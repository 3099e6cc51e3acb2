/*
 * Holds the option table, the rules and runs that name its rows, the parser and the help text
 * against each other. The tables link to one another by name only, so each name is looked up
 * through FindCommandLineOption, the same lookup for rows, rules and runs. The first three tests
 * walk the live tables, so a new row or rule is covered without a change here. The help test
 * brings its own rows, so that its expected text does not move when the real help does.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "CRenderCommandLine.h"
#include "CommandLineOption.h"
#include "OptionHelp.h"
#include "OptionRules.h"

// The table of options and its rules hold together: a name the rules or the runs spell wrongly
// would make a rule that never fires, a row without a reader would crash the parser.
namespace {

using Kind = CommandLineOption::Kind;

TEST(OptionTableTest, EveryRowIsFoundByItsOwnNameAndSettingsHaveAReader) {
    QSet<QString> names;
    // Taken by reference because the lookup below is compared by address; a copy of the row would
    // never be equal.
    for (const CommandLineOption& option : CommandLineOptions()) {
        const QString name = QLatin1String(option.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        // With two rows of one name, the lookup could give back only one of them, so the address
        // check fails for the other.
        EXPECT_EQ(&option, FindCommandLineOption(name));
        EXPECT_TRUE(name.startsWith(QStringLiteral("--")));
        // An option may be written --name=value, so a '=' within the name would leave unclear
        // where the name ends.
        EXPECT_FALSE(name.contains(QLatin1Char('=')));
        EXPECT_NE(nullptr, option.help);
        if (option.kind == Kind::Setting) {
            EXPECT_NE(nullptr, option.read);
            // runs is a set of bits, one or more for the runs that take the setting; none of them
            // set would leave a setting no run accepts.
            EXPECT_NE(0U, option.runs & kAllRuns);
        } else {
            EXPECT_FALSE(option.TakesValue());
        }
    }
    // Neither a name one letter short of --method nor a lone dash may match: the lookup wants the
    // whole name.
    EXPECT_EQ(nullptr, FindCommandLineOption(QStringLiteral("--metho")));
    EXPECT_EQ(nullptr, FindCommandLineOption(QStringLiteral("-")));
}

TEST(OptionTableTest, EveryOptionTheRulesNameIsARowAndEachRunTakesItsOwnOption) {
    for (const OptionRule& rule : OptionRules()) {
        // A Check rule works through its function, so its option names are not looked at.
        if (rule.kind == OptionRule::Kind::Check) {
            EXPECT_NE(nullptr, rule.check);
            continue;
        }
        ASSERT_NE(nullptr, rule.option);
        EXPECT_NE(nullptr, FindCommandLineOption(QLatin1String(rule.option))) << rule.option;
        for (const char* other : rule.others) {
            // Places in others that a rule does not use are null.
            if (other != nullptr) {
                EXPECT_NE(nullptr, FindCommandLineOption(QLatin1String(other))) << other;
            }
        }
    }
    for (const RunOption& runOption : RunOptions()) {
        const CommandLineOption* option = FindCommandLineOption(QLatin1String(runOption.option));
        ASSERT_NE(nullptr, option) << runOption.option;
        EXPECT_NE(0U, option->runs & runOption.run) << runOption.option;
    }
}

// Both spellings of a value meet the same rows: a switch never takes one, an option with a
// value at the end of the line lacks it.
TEST(OptionTableTest, SwitchesRefuseAValueAndOtherOptionsNeedOne) {
    for (const CommandLineOption& option : CommandLineOptions()) {
        const QString name = QLatin1String(option.name);
        SCOPED_TRACE(name.toStdString());
        if (option.TakesValue()) {
            // The option stands last, so nothing follows that could be taken as its value. For
            // --output itself the line gives it twice, and the missing value must still be the
            // reason.
            const auto missing =
                CRenderCommandLine::Parse(QStringList{QStringLiteral("--output=a.png"), name});
            ASSERT_EQ(CRenderCommandLine::Action::UsageError, missing.action);
            EXPECT_EQ(name + QStringLiteral(" needs a value"), missing.reason);
        } else {
            // The refusal quotes the whole argument: --report=1 gives "unknown option
            // '--report=1'".
            const auto given = CRenderCommandLine::Parse(QStringList{name + QStringLiteral("=1")});
            ASSERT_EQ(CRenderCommandLine::Action::UsageError, given.action);
            EXPECT_EQ(QStringLiteral("unknown option '%1=1'").arg(name), given.reason);
        }
    }
}

TEST(OptionHelpTest, LinesGoUnderTheColumnAndALongLabelHasALineOfItsOwn) {
    const CommandLineOption rows[] = {
        {"--short", "N", "first line\nsecond line", kRenderRun, nullptr},
        {"--switch", nullptr, "one line", kRenderRun, nullptr},
        {"--a-long-option", "VALUE", "help\nmore", kRenderRun, nullptr},
    };
    // Help starts after 21 characters: "  --short N" has 11, so 10 spaces follow. "
    // --a-long-option VALUE" has 23 and no room left, so its help begins on the next line.
    EXPECT_EQ(QStringLiteral("  --short N          first line\n"
                             "                     second line\n"
                             "  --switch           one line\n"
                             "  --a-long-option VALUE\n"
                             "                     help\n"
                             "                     more\n"),
              OptionHelpText(rows));
}

}  // namespace
