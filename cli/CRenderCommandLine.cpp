/*
 * Turns the arguments of texelscope-render into a Result: an action, the options read and, for a
 * usage error, a reason. Parse goes through the arguments once, letting each option's reader write
 * into the options while GivenOptions records what was given. Only then is the kind of run chosen,
 * and the rules, implications and kernel parameters are worked through in that order. Decoded text
 * serves for matching and messages, and the raw bytes travel beside it for names to open, so both
 * lists must stay in step, index for index.
 */
#include "CRenderCommandLine.h"

#include <QFile>
#include <utility>

#include "CommandLineOption.h"
#include "KernelParameters.h"
#include "MethodHelp.h"
#include "OptionHelp.h"
#include "OptionRules.h"

namespace {

// --help: the forms of the command line and what they do, then the methods' paragraph
// (MethodHelpText), the options' (OptionHelpText) and the exit status.
constexpr char kSynopsis[] =
    "Usage: texelscope-render [--method NAME] [--region X,Y,SIZE | --fit] [--size WxH]\n"
    "                         [--prefilter] [--background checker|black|white] [--bench N]\n"
    "                         [--grid] [--probe X,Y [--probe-taps]] [--linear-light]\n"
    "                         [--show-clipping] [--blur X] [--taper T] [--polar]\n"
    "                         [--antiring S] [--timeout SECONDS] [--max-pixels N]\n"
    "                         [--no-frame] [--output FILE] [--] [PICTURE]\n"
    "       texelscope-render --tiles NAME,NAME,NAME,NAME,NAME,NAME,NAME\n"
    "                         [--method all] [the first form's other options] [--] [PICTURE]\n"
    "       texelscope-render --score K [--method NAME] [--prefilter] [--blur X] [--taper T]\n"
    "                         [--methods A,B,...] [--timeout SECONDS] [--max-pixels N]\n"
    "                         [--] [PICTURE...]\n"
    "       texelscope-render --report [--format table|csv|json] [--methods A,B,...]\n"
    "                         [--rotations N] [--plot DIR] [--blur X] [--taper T]\n"
    "                         [--timeout SECONDS] [--max-pixels N] [--] [PICTURE...]\n"
    "       texelscope-render --compare A,B [--gain G] [--stats] [--region X,Y,SIZE | --fit]\n"
    "                         [--size WxH] [--prefilter] [--background checker|black|white]\n"
    "                         [--linear-light] [--show-clipping] [--bench N]\n"
    "                         [--timeout SECONDS] [--no-frame] [--output FILE] [--] [PICTURE]\n"
    "       texelscope-render --resize WxH [--method NAME] [--phase centre|corner]\n"
    "                         [--linear-light] [--blur X] [--taper T] [--timeout SECONDS]\n"
    "                         [--max-pixels N] --output FILE [--] PICTURE\n"
    "       texelscope-render --reference FILE [--method NAME] [--phase centre|corner]\n"
    "                         [--linear-light] [--blur X] [--taper T] [--] PICTURE\n"
    "       texelscope-render --reference FILE --rank [--top N] [--] PICTURE\n"
    "       texelscope-render --kernel NAME [--samples N | --plot FILE.svg] [--blur X]\n"
    "                         [--taper T]\n"
    "       texelscope-render --bc-map FILE.png\n"
    "       texelscope-render --make-pattern up|down FILE\n"
    "       texelscope-render --identify [--samples N] [--format table|csv|json] [--] PICTURE\n"
    "       texelscope-render --list-methods\n"
    "\n"
    "Renders Texelscope's main view of PICTURE (the built-in picture without one) to a file,\n"
    "or prints how well each method restores PICTURE shrunk by K, each method's report card,\n"
    "or a kernel's weights and frequency response; or writes PICTURE resized through a method,\n"
    "or compares it with another program's resize and ranks the methods by how close they come\n"
    "to it.\n"
    "\n";

constexpr char kExitStatus[] =
    "\n"
    "Exit status: 0 success, 1 the picture could not be loaded in time or the output not\n"
    "written, 2 usage error.\n";

// Starts from a fresh Result, so whatever the options already held when the error was found is
// dropped.
CRenderCommandLine::Result UsageError(QString reason) {
    CRenderCommandLine::Result result;
    result.action = CRenderCommandLine::Action::UsageError;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

// "a,b,c" gives "a" and "b,c". An empty name still counts as a split, as in ",b", and without a
// comma both outputs keep what they held.
bool CRenderCommandLine::SplitMethodPair(const QString& text, QString& first, QString& second) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return false;
    }
    first = text.left(comma);
    second = text.mid(comma + 1);
    return true;
}

QString CRenderCommandLine::VersionText() {
    return QStringLiteral("Texelscope Version 1.0");
}

QString CRenderCommandLine::Usage() {
    return QString::fromUtf8(kSynopsis) + MethodHelpText() + QLatin1Char('\n') + OptionHelpText() +
           QString::fromUtf8(kExitStatus);
}

// Goes through the system's file name encoding so that both overloads share one parser. Bytes that
// could not be decoded are already lost in a QString, so argv belongs in the byte overload.
CRenderCommandLine::Result CRenderCommandLine::Parse(const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments) {
        bytes.append(QFile::encodeName(argument));
    }
    return Parse(bytes);
}

// Each argument in turn: a value it does not take is refused at once; the rules between the
// options are checked once all are read.
CRenderCommandLine::Result CRenderCommandLine::Parse(const QList<QByteArray>& rawArguments) {
    Result result;
    RenderOptions& options = result.options;
    GivenOptions given;
    bool optionsEnded = false;
    QStringList arguments;
    for (const QByteArray& raw : rawArguments) {
        // One decoded entry for each raw one, so that index i names the same argument in both
        // lists.
        arguments.append(QFile::decodeName(raw));
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is taken as a picture's name, and so is an empty argument, as neither is an
        // option.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QStringLiteral("-")) {
            if (given.picture) {
                // Only --score and --report take several; which run this is shows at the end.
                options.morePictures.append(argument);
                // Appended together with morePictures, which keeps each name and its bytes at the
                // same index.
                options.morePicturePaths.push_back(NativePath{rawArguments[i]});
                continue;
            }
            options.picture = argument;
            options.picturePath = NativePath{rawArguments[i]};
            given.picture = true;
            continue;
        }
        // "--size=8x4" has its '=' at 6, so "--size" is looked up. Without one the index is -1,
        // for which left() returns the whole argument.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const CommandLineOption* option = FindCommandLineOption(argument.left(equals));
        // A switch takes no value, not even after '='.
        if (option == nullptr || (equals >= 0 && !option->TakesValue())) {
            return UsageError(QStringLiteral("unknown option '%1'").arg(argument));
        }
        switch (option->kind) {
            case CommandLineOption::Kind::EndOfOptions:
                // The continue here goes on with the next argument; the break of a Setting only
                // leaves the switch, to read its value below.
                optionsEnded = true;
                continue;
            // This and the next two return at once: later arguments are not read and the rules
            // between options not checked, though a bad argument before them has already been
            // refused.
            case CommandLineOption::Kind::Help:
                result.action = Action::Help;
                return result;
            case CommandLineOption::Kind::Version:
                result.action = Action::Version;
                return result;
            case CommandLineOption::Kind::ListMethods:
                result.action = Action::ListMethods;
                return result;
            case CommandLineOption::Kind::Setting:
                break;
        }
        OptionValue value;
        if (equals >= 0) {
            value.text = argument.mid(equals + 1);
            // Cut from the raw argument rather than encoded from the text, so a file name keeps
            // its exact bytes. Only the first '=' separates: "--output=a=b.png" gives "a=b.png".
            value.bytes = rawArguments[i].mid(rawArguments[i].indexOf('=') + 1);
        } else if (option->TakesValue()) {
            if (i + 1 >= arguments.size()) {
                return UsageError(
                    QStringLiteral("%1 needs a value").arg(QLatin1String(option->name)));
            }
            // Steps past the value so that the loop does not read it again as an option or a
            // picture. The value is taken whatever it looks like: after "--output", even "--grid"
            // is one.
            ++i;
            value.text = arguments[i];
            value.bytes = rawArguments[i];
        }
        QString reason;
        if (!option->read(value, options, reason)) {
            return UsageError(reason);
        }
        // Recorded only once its value was accepted; an option given twice is recorded twice.
        given.options.push_back(option);
    }
    // The run depends on all the options, so the extra pictures gathered above can be judged only
    // now: "a.png b.png --score 2" is as good as "--score 2 a.png b.png".
    const OptionRun run = ChooseRun(given);
    if (!options.morePictures.isEmpty() && run != kScoreRun && run != kReportRun) {
        return UsageError(QStringLiteral("only one picture can be given ('%1' is a second)")
                              .arg(options.morePictures.front()));
    }
    // Comes before the implications, so that the rules see the options as the readers left them.
    QString broken = BrokenRule(run, given, options);
    if (!broken.isEmpty()) {
        return UsageError(std::move(broken));
    }
    ApplyImplications(run, given, options);
    broken = ApplyKernelParameters(given, options);
    if (!broken.isEmpty()) {
        return UsageError(std::move(broken));
    }
    // A render, --score or --report matches none of these and keeps the default Action::Render, so
    // the caller has to tell those three apart by the options.
    if (run == kKernelRun) {
        result.action = Action::Kernel;
    } else if (run == kResizeRun) {
        result.action = Action::Resize;
    } else if (run == kReferenceRun) {
        result.action = Action::Reference;
    } else if (run == kBcMapRun) {
        result.action = Action::BcMap;
    } else if (run == kIdentifyRun) {
        result.action = Action::Identify;
    } else if (run == kPatternRun) {
        result.action = Action::MakePattern;
    }
    return result;
}
