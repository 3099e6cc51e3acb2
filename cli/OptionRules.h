#pragma once

#include <QString>

#include <array>
#include <span>
#include <vector>

#include "CommandLineOption.h"

// What a command line gave, for the rules between its options to look at.
struct GivenOptions {
    // The options read, in the order given, repeats included; never --, --help or --version.
    std::vector<const CommandLineOption*> options;
    bool picture = false;

    bool Has(const char* name) const;
};

// A rule between options, checked once every argument is read. The rules are checked in the
// order of OptionRules(), and the first one broken is the usage error.
struct OptionRule {
    enum class Kind {
        // Every option given, and the picture, belongs to `option`'s run:
        // "--kernel cannot be given with --method", "... with a picture".
        OnlyItsRun,
        // "`option` needs `others[0]`".
        Needs,
        // "`option` and `others[0]` cannot be given together".
        Excludes,
        // "`option` is required unless `others...` is given".
        RequiredUnless,
        // What `check` says about the values.
        Check,
    };
    // Empty when the values keep the rule; the usage error otherwise.
    using CheckValues = QString (*)(const GivenOptions& given, const RenderOptions& options);

    Kind kind;
    // The runs (OptionRun bits) the rule holds in.
    unsigned runs;
    const char* option = nullptr;
    std::array<const char*, 3> others = {};
    CheckValues check = nullptr;
};

// The options that choose a run other than rendering; where several are given, the first of
// RunOptions() wins.
struct RunOption {
    const char* option;
    OptionRun run;
};

std::span<const OptionRule> OptionRules();
std::span<const RunOption> RunOptions();

// The run `given` makes: that of the first of RunOptions() given, rendering without any.
OptionRun ChooseRun(const GivenOptions& given);
// The first rule broken, as its one-line usage error; empty when the command line keeps them.
QString BrokenRule(OptionRun run, const GivenOptions& given, const RenderOptions& options);
// What the options imply once they keep the rules: --tiles makes All In One, --score without
// --method scores the menus' methods.
void ApplyImplications(OptionRun run, const GivenOptions& given, RenderOptions& options);
