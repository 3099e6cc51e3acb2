/*
 * Decides which run a command line asks for and whether its options go together. ChooseRun comes
 * first, since the other two steps need its run: BrokenRule walks kRules in order and returns the
 * first message, and ApplyImplications then fills in what the options leave unsaid. The
 * implications must wait for the rules, because TilesTakeAllInOne reads allInOne as --method left
 * it; set earlier by --tiles, it would hide the conflict. Throughout, an empty QString means that
 * a rule is kept, so a broken rule must always give some text.
 */
#include "OptionRules.h"

#include <QStringList>
#include <algorithm>

namespace {

using Kind = OptionRule::Kind;

// The runs that read a picture.
constexpr unsigned kPictureRuns =
    kRenderRun | kScoreRun | kResizeRun | kReferenceRun | kReportRun | kIdentifyRun | kPatternRun;

// Holds in the option's own run alone; there, Outsider looks for anything given that does not
// belong.
constexpr OptionRule OnlyItsRun(OptionRun run, const char* option) {
    return {Kind::OnlyItsRun, run, option};
}

// Holds in every run. A rule that spares some runs is written out in kRules with its own mask, as
// those for --samples and --format are.
constexpr OptionRule Needs(const char* option, const char* needed) {
    return {Kind::Needs, kAllRuns, option, {needed}};
}

// The test is the same either way round, so one entry per pair is enough; the order only decides
// which name the message puts first.
constexpr OptionRule Excludes(const char* option, const char* other) {
    return {Kind::Excludes, kAllRuns, option, {other}};
}

// `others` has room for three names; slots left over are null and are passed over when the rule is
// tested and when its message is made.
constexpr OptionRule RequiredUnless(unsigned runs, const char* option,
                                    std::array<const char*, 3> others) {
    return {Kind::RequiredUnless, runs, option, others};
}

// Has no option name, because the check itself decides what to look at and words its own message.
constexpr OptionRule Check(unsigned runs, OptionRule::CheckValues check) {
    return {Kind::Check, runs, nullptr, {}, check};
}

// Looks at allInOne, which the reader of --method sets for "all".
QString ScoreTakesOneMethod(const GivenOptions&, const RenderOptions& options) {
    return options.allInOne ? QStringLiteral("--score takes one method, not --method all")
                            : QString();
}

// A view has one method or seven tiles; only the runs over many methods take a list.
QString MethodsTakeAList(const GivenOptions& given, const RenderOptions&) {
    return given.Has("--methods") ? QStringLiteral("--methods needs --score or --report")
                                  : QString();
}

// Listed for the render run only, so finding --plot is enough: --kernel or --report would have
// chosen another run.
QString PlotTakesAKernelOrAReport(const GivenOptions& given, const RenderOptions&) {
    return given.Has("--plot") ? QStringLiteral("--plot needs --kernel or --report") : QString();
}

// --tiles goes by itself or with --method all. With --method and a single method's name the two
// ask for different views, and the message repeats that name.
QString TilesTakeAllInOne(const GivenOptions& given, const RenderOptions& options) {
    if (!given.Has("--tiles") || !given.Has("--method") || options.allInOne) {
        return {};
    }
    return QStringLiteral("--tiles sets All In One's tiles; it cannot be given with --method %1")
        .arg(QString::fromStdString(options.method.Name()));
}

// Pixels count from 0, so in a view of 800 x 600 the last one is 799,599, and 800,10 is outside.
// The reader of --probe has already refused negative numbers.
QString ProbeInView(const GivenOptions&, const RenderOptions& options) {
    if (!options.hasProbe ||
        (options.probeX < options.mainWidth && options.probeY < options.mainHeight)) {
        return {};
    }
    return QStringLiteral("--probe pixel %1,%2 lies outside the %3 x %4 view")
        .arg(options.probeX)
        .arg(options.probeY)
        .arg(options.mainWidth)
        .arg(options.mainHeight);
}

// The picture on standard output leaves no room there for what these options print.
QString StandardOutputAlone(const GivenOptions& given, const RenderOptions& options) {
    if (options.output != QLatin1String(RenderOptions::kStandardOutput)) {
        return {};
    }
    // Where several of these are given, the order here, not that of the command line, decides
    // which one is named.
    for (const char* printer : {"--stats", "--probe", "--bench"}) {
        if (given.Has(printer)) {
            return QStringLiteral(
                       "--output - writes the picture to standard output; it cannot be given "
                       "with %1, which prints there")
                .arg(QString::fromLatin1(printer));
        }
    }
    return {};
}

// The resizing runs' own options outside their runs, which would otherwise go unheard.
QString ResizeOptionsOutside(const GivenOptions& given, const RenderOptions&) {
    for (const char* option : {"--phase", "--rank", "--top"}) {
        if (given.Has(option)) {
            return QStringLiteral("%1 needs --resize or --reference").arg(QLatin1String(option));
        }
    }
    return {};
}

// Serves both the resize and the reference run, so the message has to find out which of the two
// options was given.
QString ResizeTakesOneMethod(const GivenOptions& given, const RenderOptions& options) {
    if (!options.allInOne) {
        return {};
    }
    return QStringLiteral("%1 takes one method, not --method all")
        .arg(QLatin1String(given.Has("--reference") ? "--reference" : "--resize"));
}

// Only the presence of a picture is checked; reading it comes later.
QString ResizeNeedsPicture(const GivenOptions& given, const RenderOptions&) {
    if (given.picture) {
        return {};
    }
    return QStringLiteral("%1 needs a PICTURE")
        .arg(QLatin1String(given.Has("--reference") ? "--reference" : "--resize"));
}

// Listed for --resize alone; a reference run may go without --output as far as these rules are
// concerned.
QString ResizeNeedsOutput(const GivenOptions& given, const RenderOptions&) {
    return given.Has("--output") ? QString() : QStringLiteral("--resize needs --output");
}

// The pattern's file is given where a picture is, so that it is named as any picture is.
QString PatternNeedsAFile(const GivenOptions& given, const RenderOptions&) {
    return given.picture ? QString()
                         : QStringLiteral("--make-pattern needs the name of the file to write");
}

// The picture argument serves as the pattern to read here, while for --make-pattern it names the
// file to write.
QString IdentifyNeedsAPicture(const GivenOptions& given, const RenderOptions&) {
    return given.picture ? QString()
                         : QStringLiteral("--identify needs the resized pattern to read");
}

// The order is a priority: with both --score and --report given, the run is --score's, whichever
// was written first.
constexpr RunOption kRunOptions[] = {
    {"--kernel", kKernelRun},     {"--score", kScoreRun},         {"--reference", kReferenceRun},
    {"--resize", kResizeRun},     {"--report", kReportRun},       {"--bc-map", kBcMapRun},
    {"--identify", kIdentifyRun}, {"--make-pattern", kPatternRun}};

// In the order they are checked, which decides the message when a command line breaks several.
// --score's and --kernel's runs end with their own rules, since their options are few; the
// comparison's figures cover the views as --method writes them, which is one method alone.
constexpr OptionRule kRules[] = {
    OnlyItsRun(kKernelRun, "--kernel"),
    // With --identify, --samples prints the recovered samples.
    {Kind::Needs, kAllRuns & ~kIdentifyRun, "--samples", {"--kernel"}},
    Excludes("--plot", "--samples"),
    OnlyItsRun(kIdentifyRun, "--identify"),
    Check(kIdentifyRun, IdentifyNeedsAPicture),
    OnlyItsRun(kPatternRun, "--make-pattern"),
    Check(kPatternRun, PatternNeedsAFile),
    OnlyItsRun(kScoreRun, "--score"),
    Check(kScoreRun, ScoreTakesOneMethod),
    Excludes("--methods", "--method"),
    OnlyItsRun(kReportRun, "--report"),
    OnlyItsRun(kBcMapRun, "--bc-map"),
    // --identify prints with --format too.
    {Kind::Needs, kAllRuns & ~kIdentifyRun, "--format", {"--report"}},
    Needs("--rotations", "--report"),
    Check(kRenderRun, MethodsTakeAList),
    Check(kRenderRun, PlotTakesAKernelOrAReport),
    Check(kRenderRun, ResizeOptionsOutside),
    Check(kRenderRun, TilesTakeAllInOne),
    Needs("--probe-taps", "--probe"),
    Excludes("--fit", "--region"),
    Check(kRenderRun, ProbeInView),
    Excludes("--compare", "--method"),
    Excludes("--compare", "--tiles"),
    Excludes("--compare", "--grid"),
    Excludes("--compare", "--probe"),
    Needs("--gain", "--compare"),
    Needs("--stats", "--compare"),
    RequiredUnless(kRenderRun, "--output", {"--bench", "--probe", "--stats"}),
    Check(kRenderRun, StandardOutputAlone),
    // Resizing and references.
    OnlyItsRun(kReferenceRun, "--reference"),
    OnlyItsRun(kResizeRun, "--resize"),
    Check(kResizeRun | kReferenceRun, ResizeTakesOneMethod),
    Check(kResizeRun | kReferenceRun, ResizeNeedsPicture),
    Check(kResizeRun, ResizeNeedsOutput),
    Needs("--top", "--rank"),
    Excludes("--rank", "--method"),
    Excludes("--rank", "--linear-light"),
    Excludes("--rank", "--phase"),
    Excludes("--rank", "--blur"),
    Excludes("--rank", "--taper"),
};

QString Name(const char* name) {
    return QString::fromLatin1(name);
}

// "a, b or c".
QString OneOf(const std::array<const char*, 3>& names) {
    // Null slots are left out, so the same function words one, two or three names.
    QStringList list;
    for (const char* name : names) {
        if (name != nullptr) {
            list.append(Name(name));
        }
    }
    if (list.isEmpty()) {
        return {};
    }
    // Taking the last name off first leaves the rest to be joined with commas: three names give
    // "--bench, --probe or --stats", two give "a or b", and a single one stands alone.
    const QString last = list.takeLast();
    return list.isEmpty() ? last : list.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The first option given, or the picture, that `run` does not take.
QString Outsider(OptionRun run, const GivenOptions& given) {
    // The picture is looked at before the options, so it is the one named when both are out of
    // place.
    if (given.picture && (kPictureRuns & run) == 0) {
        return QStringLiteral("a picture");
    }
    // Each option carries the runs it belongs to in its own `runs` bits. The search goes in
    // command-line order, so the user is told of the first stray option they wrote.
    const auto found =
        std::find_if(given.options.begin(), given.options.end(),
                     [run](const CommandLineOption* option) { return (option->runs & run) == 0; });
    return found == given.options.end() ? QString() : Name((*found)->name);
}

// Judges one rule and words its message. BrokenRule has already skipped the rules that do not hold
// in `run`, so only OnlyItsRun still needs to know it.
QString Broken(const OptionRule& rule, OptionRun run, const GivenOptions& given,
               const RenderOptions& options) {
    switch (rule.kind) {
        case Kind::OnlyItsRun: {
            const QString outsider = Outsider(run, given);
            return outsider.isEmpty() ? QString()
                                      : QStringLiteral("%1 cannot be given with %2")
                                            .arg(Name(rule.option), outsider);
        }
        // Only others[0] is read for this kind and for Excludes; names in the other slots would
        // have no effect.
        case Kind::Needs:
            return given.Has(rule.option) && !given.Has(rule.others[0])
                       ? QStringLiteral("%1 needs %2").arg(Name(rule.option), Name(rule.others[0]))
                       : QString();
        case Kind::Excludes:
            return given.Has(rule.option) && given.Has(rule.others[0])
                       ? QStringLiteral("%1 and %2 cannot be given together")
                             .arg(Name(rule.option), Name(rule.others[0]))
                       : QString();
        // Any one of the alternatives excuses the option: --bench alone, say, lets a render run go
        // without --output.
        case Kind::RequiredUnless: {
            const bool excused = std::any_of(
                rule.others.begin(), rule.others.end(),
                [&given](const char* other) { return other != nullptr && given.Has(other); });
            return given.Has(rule.option) || excused
                       ? QString()
                       : QStringLiteral("%1 is required unless %2 is given")
                             .arg(Name(rule.option), OneOf(rule.others));
        }
        case Kind::Check:
            return rule.check(given, options);
    }
    return {};
}

}  // namespace

// Compares the text of the names, dashes included, so the names in the tables above must match the
// option's name exactly; a misspelt one would simply never be found.
bool GivenOptions::Has(const char* name) const {
    return std::any_of(options.begin(), options.end(), [name](const CommandLineOption* option) {
        return QLatin1String(option->name) == QLatin1String(name);
    });
}

// The span looks at a table that lives as long as the program, so callers may keep it.
std::span<const OptionRule> OptionRules() {
    return kRules;
}

std::span<const RunOption> RunOptions() {
    return kRunOptions;
}

// The outer loop goes over the table, not over the options given, which is what makes the table's
// order decide. With none of them given it is a render run.
OptionRun ChooseRun(const GivenOptions& given) {
    for (const RunOption& runOption : kRunOptions) {
        if (given.Has(runOption.option)) {
            return runOption.run;
        }
    }
    return kRenderRun;
}

// `run` is a bit tested against each rule's mask. The search stops at the first message, so moving
// an entry in kRules can change what a user with several mistakes is told.
QString BrokenRule(OptionRun run, const GivenOptions& given, const RenderOptions& options) {
    for (const OptionRule& rule : kRules) {
        if ((rule.runs & run) == 0) {
            continue;
        }
        QString reason = Broken(rule, run, given, options);
        if (!reason.isEmpty()) {
            return reason;
        }
    }
    return {};
}

// Call it once BrokenRule has returned an empty text for the same run and options; it checks
// nothing itself.
void ApplyImplications(OptionRun run, const GivenOptions& given, RenderOptions& options) {
    if (run == kReportRun) {
        // --method has no part here: without a list, the report covers all of MethodPresets().
        if (given.Has("--methods")) {
            options.reportMethods = options.methodList;
        } else {
            options.reportMethods.assign(MethodPresets().begin(), MethodPresets().end());
        }
    }
    if (run == kScoreRun) {
        // Three cases: the list of --methods, the one method of --method, or all the presets. The
        // first two cannot meet, since a rule excludes --methods with --method.
        if (given.Has("--methods")) {
            options.scoreMethods = options.methodList;
        } else if (given.Has("--method")) {
            options.scoreMethods = {options.method};
        } else {
            options.scoreMethods.assign(MethodPresets().begin(), MethodPresets().end());
        }
    }
    // In this run --samples is a switch for printing the recovered samples; only its presence
    // counts here, not its number.
    if (run == kIdentifyRun) {
        options.identifySamples = given.Has("--samples");
    }
    // Lets --tiles work without --method all. hasTiles is true only after a complete list was
    // read.
    if (run == kRenderRun && options.hasTiles) {
        options.allInOne = true;
    }
}
