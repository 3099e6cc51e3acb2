#pragma once

#include <QByteArray>
#include <QString>

#include <span>

#include "RenderOptions.h"

// The kinds of run texelscope-render makes, as a set of bits: which runs an option belongs to
// decides which runs refuse it (OptionRules).
enum OptionRun : unsigned {
    kRenderRun = 1U << 0,     // a view, All In One or a comparison written, timed or probed
    kScoreRun = 1U << 1,      // --score
    kKernelRun = 1U << 2,     // --kernel
    kResizeRun = 1U << 3,     // --resize
    kReferenceRun = 1U << 4,  // --reference, with or without --rank
    kReportRun = 1U << 5,     // --report
    kBcMapRun = 1U << 6,      // --bc-map
    kIdentifyRun = 1U << 7,   // --identify
    kPatternRun = 1U << 8,    // --make-pattern
    kAllRuns = kRenderRun | kScoreRun | kKernelRun | kResizeRun | kReferenceRun | kReportRun |
               kBcMapRun | kIdentifyRun | kPatternRun,
};

// An option's value as given: the text, and the system's bytes for a name to open.
struct OptionValue {
    QString text;
    QByteArray bytes;
};

// What an option does to the options: false with `reason` set, one line, when its value is not
// one the option takes. A switch is read with an empty value.
using OptionReader = bool (*)(const OptionValue& value, RenderOptions& options, QString& reason);

// One option of the command line; the table of them is CommandLineOptions().
struct CommandLineOption {
    // Setting: an option that changes RenderOptions through `read`; the others are the parser's
    // own and end the options or the parsing.
    enum class Kind { Setting, EndOfOptions, Help, Version, ListMethods };

    // As given, "--method".
    const char* name;
    // The value's name in --help ("NAME"), or nullptr for a switch, which takes none.
    const char* valueName;
    // Its paragraph in --help, the lines after the first indented under it, '\n' between them.
    const char* help;
    // The runs it belongs to (OptionRun bits).
    unsigned runs;
    OptionReader read;
    Kind kind = Kind::Setting;

    bool TakesValue() const { return valueName != nullptr; }
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> CommandLineOptions();
// The option spelled `name` (without any "=VALUE"), or nullptr.
const CommandLineOption* FindCommandLineOption(const QString& name);
