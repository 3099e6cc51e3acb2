#include "CRenderCommandLine.h"

#include <QFile>
#include <cmath>
#include <utility>

#include "InterpolationType.h"
#include "RoundTrip.h"

namespace {

bool ParseRegion(const QString& text, RenderOptions& options, QString& reason) {
    const QStringList parts = text.split(QLatin1Char(','));
    double values[3] = {};
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i) {
        values[i] = parts[i].trimmed().toDouble(&ok);
        ok = ok && std::isfinite(values[i]);
    }
    if (!ok) {
        reason = QStringLiteral("--region must be X,Y,SIZE with three numbers, not '%1'").arg(text);
        return false;
    }
    if (values[2] <= 0.0) {
        reason = QStringLiteral("--region size must be positive, not %1").arg(values[2]);
        return false;
    }
    options.regionX = values[0];
    options.regionY = values[1];
    options.regionSize = values[2];
    options.hasRegion = true;
    return true;
}

bool ParseProbe(const QString& text, RenderOptions& options, QString& reason) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = parts.size() == 2;
    int values[2] = {};
    for (int i = 0; ok && i < 2; ++i) {
        values[i] = parts[i].trimmed().toInt(&ok);
        ok = ok && values[i] >= 0;
    }
    if (!ok) {
        reason =
            QStringLiteral("--probe must be X,Y with two pixel numbers from 0, not '%1'").arg(text);
        return false;
    }
    options.hasProbe = true;
    options.probeX = values[0];
    options.probeY = values[1];
    return true;
}

bool ParseSide(const QString& text, int& side) {
    bool ok = false;
    side = text.toInt(&ok);
    return ok && side >= 1 && side <= CRenderCommandLine::kMaxSide;
}

bool ParseSize(const QString& text, int& width, int& height, QString& reason) {
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2 || !ParseSide(parts[0], width) || !ParseSide(parts[1], height)) {
        reason = QStringLiteral("--size must be WxH with sides from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxSide)
                     .arg(text);
        return false;
    }
    return true;
}

bool ParseFrames(const QString& text, int& frames, QString& reason) {
    bool ok = false;
    frames = text.toInt(&ok);
    if (!ok || frames < 1 || frames > CRenderCommandLine::kMaxBenchFrames) {
        reason = QStringLiteral("--bench needs a frame count from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxBenchFrames)
                     .arg(text);
        return false;
    }
    return true;
}

bool ParseTimeout(const QString& text, double& seconds, QString& reason) {
    bool ok = false;
    seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0.0) {
        reason =
            QStringLiteral("--timeout must be a positive number of seconds, not '%1'").arg(text);
        return false;
    }
    return true;
}

bool ParseFactor(const QString& text, int& factor, QString& reason) {
    bool ok = false;
    factor = text.toInt(&ok);
    if (!ok || factor < RoundTrip::kSmallestFactor || factor > RoundTrip::kLargestFactor) {
        reason = QStringLiteral("--score needs a factor from %1 to %2, not '%3'")
                     .arg(RoundTrip::kSmallestFactor)
                     .arg(RoundTrip::kLargestFactor)
                     .arg(text);
        return false;
    }
    return true;
}

bool ParseGain(const QString& text, int& gain, QString& reason) {
    bool ok = false;
    gain = text.toInt(&ok);
    if (!ok || gain < 1 || gain > CRenderCommandLine::kMaxGain) {
        reason = QStringLiteral("--gain must be a whole number from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxGain)
                     .arg(text);
        return false;
    }
    return true;
}

// A --compare method: one of the seven (All In One is no method to compare), as a type.
int CompareMethod(const QString& name) {
    return InterpolationType::TypeOfButton(CRenderCommandLine::MethodButton(name));
}

bool ParseCompare(const QString& text, RenderOptions& options, QString& reason) {
    QString first;
    QString second;
    if (!CRenderCommandLine::SplitMethodPair(text, first, second)) {
        reason = QStringLiteral("--compare must be A,B with two method names, not '%1'").arg(text);
        return false;
    }
    for (const QString& name : {first, second}) {
        if (CompareMethod(name) < 0) {
            reason = QStringLiteral("unknown method '%1' in --compare").arg(name);
            return false;
        }
    }
    options.compareA = CompareMethod(first);
    options.compareB = CompareMethod(second);
    if (options.compareA == options.compareB) {
        reason = QStringLiteral("--compare needs two different methods, not '%1' twice").arg(first);
        return false;
    }
    return true;
}

bool IsPictureOutput(const QString& path) {
    return path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

CRenderCommandLine::Result UsageError(QString reason) {
    CRenderCommandLine::Result result;
    result.action = CRenderCommandLine::Action::UsageError;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

unsigned CRenderCommandLine::MethodButton(const QString& name) {
    if (name == QStringLiteral("all")) {
        return InterpolationType::kAllInOneButton;
    }
    for (int type = 0; type < InterpolationType::kCount; ++type) {
        if (name == QLatin1String(InterpolationType::Info(type).commandName)) {
            return InterpolationType::Info(type).buttonId;
        }
    }
    return 0;
}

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
    return QStringLiteral(
        "Usage: texelscope-render [--method NAME] [--region X,Y,SIZE | --fit] [--size WxH]\n"
        "                         [--bench N] [--grid] [--probe X,Y] [--timeout SECONDS]\n"
        "                         [--output FILE] [--] [PICTURE]\n"
        "       texelscope-render --score K [--timeout SECONDS] [--] [PICTURE]\n"
        "       texelscope-render --compare A,B [--gain G] [--stats] [--region X,Y,SIZE | --fit]\n"
        "                         [--size WxH] [--bench N] [--timeout SECONDS]\n"
        "                         [--output FILE] [--] [PICTURE]\n"
        "\n"
        "Renders Texelscope's main view of PICTURE (the built-in picture without one) to a file,\n"
        "or prints how well each method restores PICTURE shrunk by K.\n"
        "\n"
        "  --method NAME      nearest, linear, bilinear, triangular, bell, bspline,\n"
        "                     catmull-rom, or all (every method side by side); default linear\n"
        "  --region X,Y,SIZE  the magnified region: its lower-left corner X,Y and its width SIZE\n"
        "                     as fractions of the picture's width and height, origin at the\n"
        "                     picture's lower-left corner; the height follows from square texels\n"
        "                     (SIZE x W x VH / (VW x H) of the picture's height for a W x H "
        "picture\n"
        "                     in a VW x VH view). SIZE lies between the smallest region,\n"
        "                     min(0.005, 8 / W), and the fit; the region must overlap the "
        "picture.\n"
        "                     Default: the start-up region\n"
        "  --fit              show the whole picture, centred, with square texels\n"
        "  --size WxH         the main view in pixels; default 800x600\n"
        "  --bench N          draw N timed frames after one untimed frame and print two\n"
        "                     lines, 'frame min MS median MS max MS ms' for the frame alone\n"
        "                     and 'frame+readback min MS median MS max MS ms' for the frame\n"
        "                     read back as --output reads it\n"
        "  --grid             draw the texel grid over the views where a texel spans at least\n"
        "                     8 pixels, as the window's G key shows it\n"
        "  --probe X,Y        print as JSON why view pixel X,Y (from the main view's top-left,\n"
        "                     0-based) has its value: the texels weighed, their weights, the\n"
        "                     unrounded result and the pixel drawn; for every method with all\n"
        "  --score K          print the round-trip score of every method, one line\n"
        "                     'NAME psnr P' each, NAME as --method spells it: PICTURE shrunk\n"
        "                     by K with box averaging (each K x K block becomes its mean),\n"
        "                     enlarged back by K through the method on the GPU, and P the\n"
        "                     PSNR in dB over R, G and B against PICTURE cut to whole blocks\n"
        "                     (3 decimals, inf when equal). K from 2 to 16 and no larger than\n"
        "                     either side of PICTURE; takes no view options\n"
        "  --compare A,B      the difference of two methods' main views instead of one view:\n"
        "                     per channel |A - B| x G, clamped to 255, nothing drawn over it.\n"
        "                     A and B are two different names as --method takes them (not all)\n"
        "  --gain G           the difference's gain, a whole number from 1 to 255; default 1\n"
        "  --stats            with --compare, print 'max M mean X psnr P differing N': the\n"
        "                     largest and the mean per-channel difference, the PSNR in dB ('inf'\n"
        "                     when equal) and the count of pixels that differ, over every pixel\n"
        "                     of the two views as --method A and --method B write them\n"
        "  --timeout SECONDS  give up when decoding PICTURE takes longer (exit status 1);\n"
        "                     a positive number, default 60\n"
        "  --output FILE      a .bmp or .png file; required unless --bench, --probe or --stats\n"
        "                     is given. A file it replaces keeps its permissions\n"
        "  --                 ends the options, so that a PICTURE may start with '-'\n"
        "  --help             print this text\n"
        "  --version          print the version\n"
        "\n"
        "Exit status: 0 success, 1 the picture could not be loaded in time or the output not\n"
        "written, 2 usage error.\n");
}

CRenderCommandLine::Result CRenderCommandLine::Parse(const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments) {
        bytes.append(QFile::encodeName(argument));
    }
    return Parse(bytes);
}

CRenderCommandLine::Result CRenderCommandLine::Parse(const QList<QByteArray>& rawArguments) {
    Result result;
    RenderOptions& options = result.options;
    bool pictureSeen = false;
    bool optionsEnded = false;
    // The first option given that only a rendered view uses, which --score refuses.
    QString viewOption;
    bool methodGiven = false;
    QStringList arguments;
    for (const QByteArray& raw : rawArguments) {
        arguments.append(QFile::decodeName(raw));
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        const bool isPicture = optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
                               argument == QStringLiteral("-");
        if (isPicture) {
            if (pictureSeen) {
                return UsageError(QStringLiteral("only one picture can be given ('%1' is a second)")
                                      .arg(argument));
            }
            options.picture = argument;
            options.picturePath = NativePath{rawArguments[i]};
            pictureSeen = true;
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QStringLiteral("--help")) {
            result.action = Action::Help;
            return result;
        }
        if (argument == QStringLiteral("--version")) {
            result.action = Action::Version;
            return result;
        }
        if (argument == QStringLiteral("--fit") || argument == QStringLiteral("--grid") ||
            argument == QStringLiteral("--stats")) {
            if (viewOption.isEmpty()) {
                viewOption = argument;
            }
        }
        if (argument == QStringLiteral("--fit")) {
            options.fit = true;
            continue;
        }
        if (argument == QStringLiteral("--grid")) {
            options.grid = true;
            continue;
        }
        if (argument == QStringLiteral("--stats")) {
            options.stats = true;
            continue;
        }
        QString value;
        QByteArray rawValue;
        bool hasValue = false;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
            rawValue = rawArguments[i].mid(rawArguments[i].indexOf('=') + 1);
            hasValue = true;
        }
        static const QStringList kValueOptions = {
            QStringLiteral("--method"),  QStringLiteral("--region"),  QStringLiteral("--size"),
            QStringLiteral("--bench"),   QStringLiteral("--output"),  QStringLiteral("--probe"),
            QStringLiteral("--timeout"), QStringLiteral("--compare"), QStringLiteral("--gain"),
            QStringLiteral("--score")};
        if (!kValueOptions.contains(argument)) {
            return UsageError(QStringLiteral("unknown option '%1'").arg(arguments[i]));
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                return UsageError(QStringLiteral("%1 needs a value").arg(argument));
            }
            value = arguments[++i];
            rawValue = rawArguments[i];
        }
        if (viewOption.isEmpty() && argument != QStringLiteral("--timeout") &&
            argument != QStringLiteral("--score")) {
            viewOption = argument;
        }
        QString reason;
        if (argument == QStringLiteral("--score")) {
            if (!ParseFactor(value, options.scoreFactor, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--compare")) {
            if (!ParseCompare(value, options, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--gain")) {
            if (!ParseGain(value, options.gain, reason)) {
                return UsageError(reason);
            }
            options.hasGain = true;
        } else if (argument == QStringLiteral("--method")) {
            methodGiven = true;
            options.methodButton = MethodButton(value);
            if (options.methodButton == 0) {
                return UsageError(QStringLiteral("unknown method '%1'").arg(value));
            }
        } else if (argument == QStringLiteral("--region")) {
            if (!ParseRegion(value, options, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--size")) {
            if (!ParseSize(value, options.mainWidth, options.mainHeight, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--probe")) {
            if (!ParseProbe(value, options, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--timeout")) {
            if (!ParseTimeout(value, options.timeoutSeconds, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--bench")) {
            if (!ParseFrames(value, options.benchFrames, reason)) {
                return UsageError(reason);
            }
        } else {
            if (!IsPictureOutput(value)) {
                return UsageError(
                    QStringLiteral("--output must name a .bmp or .png file, not '%1'").arg(value));
            }
            options.output = value;
            options.outputPath = NativePath{rawValue};
        }
    }
    if (options.scoreFactor > 0) {
        if (!viewOption.isEmpty()) {
            return UsageError(QStringLiteral("--score cannot be given with %1").arg(viewOption));
        }
        return result;
    }
    if (options.fit && options.hasRegion) {
        return UsageError(QStringLiteral("--fit and --region cannot be given together"));
    }
    if (options.hasProbe &&
        (options.probeX >= options.mainWidth || options.probeY >= options.mainHeight)) {
        return UsageError(QStringLiteral("--probe pixel %1,%2 lies outside the %3 x %4 view")
                              .arg(options.probeX)
                              .arg(options.probeY)
                              .arg(options.mainWidth)
                              .arg(options.mainHeight));
    }
    const bool comparing = options.compareA >= 0;
    if (comparing) {
        // The figures cover the views as --method writes them, which is one method alone.
        for (const auto& [given, name] :
             {std::pair{methodGiven, "--method"}, std::pair{options.grid, "--grid"},
              std::pair{options.hasProbe, "--probe"}}) {
            if (given) {
                return UsageError(
                    QStringLiteral("--compare and %1 cannot be given together").arg(name));
            }
        }
    } else if (options.hasGain || options.stats) {
        return UsageError(
            QStringLiteral("%1 needs --compare")
                .arg(options.hasGain ? QStringLiteral("--gain") : QStringLiteral("--stats")));
    }
    if (options.output.isEmpty() && options.benchFrames == 0 && !options.hasProbe &&
        !options.stats) {
        return UsageError(
            QStringLiteral("--output is required unless --bench, --probe or --stats is given"));
    }
    return result;
}
