/*
 * Turns the arguments of texelscope-render into one Result: an action, the options it needs, or a
 * one-line reason for refusing them. The raw bytes are decoded to text first, and then a single
 * pass over them fills RenderOptions, with a small parser for each kind of value. Rules that
 * involve several options wait until the pass is over, because options may come in any order. The
 * first fault found ends the parse, and its reason is the one reported. Nothing here opens a
 * picture, so limits that depend on the picture's size are not checked.
 */
#include "CRenderCommandLine.h"

#include <QFile>
#include <cmath>
#include <utility>

#include "InterpolationType.h"
#include "KernelTables.h"
#include "RoundTrip.h"

namespace {

// Reads three comma-separated numbers and writes to options only when all of them have passed. X
// and Y may be negative or above 1 here, since whether the region overlaps the picture depends on
// the loaded picture. "0.25,0.5,0.1" gives regionX 0.25, regionY 0.5 and regionSize 0.1.
bool ParseRegion(const QString& text, RenderOptions& options, QString& reason) {
    // split keeps empty parts, so "0,0,1," makes four parts and is refused, and "0,,1" makes
    // three, of which the empty one fails as a number.
    const QStringList parts = text.split(QLatin1Char(','));
    double values[3] = {};
    // The count has to be checked before the loop, which indexes parts[0] to parts[2]. ok is also
    // the loop's condition, so a wrong count or the first bad number stops it.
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

// Takes exactly two whole numbers from 0. Only the lower bound is checked here: the view's size
// may still change through a later --size, so Parse compares the pixel with it after the last
// argument.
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
    // Set only after both numbers have passed. Parse relies on this flag to tell pixel 0,0 from no
    // probe at all, as both leave probeX and probeY at 0.
    options.hasProbe = true;
    options.probeX = values[0];
    options.probeY = values[1];
    return true;
}

// Reads one side of the view. The value is stored before it is checked, so side means something
// only when the result is true.
bool ParseSide(const QString& text, int& side) {
    bool ok = false;
    side = text.toInt(&ok);
    return ok && side >= 1 && side <= CRenderCommandLine::kMaxSide;
}

// Splits at a lower-case 'x': "800x600" gives width 800 and height 600, while "800X600" stays one
// part and is refused. When the second side is bad the width has already been overwritten, which
// does no harm because Parse then drops the options and returns a usage error.
bool ParseSize(const QString& text, int& width, int& height, QString& reason) {
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2 || !ParseSide(parts[0], width) || !ParseSide(parts[1], height)) {
        // The user's text goes in last, here and in the other messages that have several
        // placeholders. Each arg call fills the lowest-numbered marker left, so a '%1' typed by
        // the user would otherwise be filled by a later call.
        reason = QStringLiteral("--size must be WxH with sides from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxSide)
                     .arg(text);
        return false;
    }
    return true;
}

// The least count is 1 because benchFrames uses 0 for "no timing". A number too large for an int,
// such as 3000000000, makes toInt clear ok and gets the same message as a count above the limit.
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

// The limits come from RoundTrip, so that the message and the check agree. Whether the factor fits
// the picture's sides is not known yet.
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

// Accepts 1 to 255, both included. A gain of 0 would make every difference black, whatever the two
// methods drew.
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

// Splits the pair, looks up both names and refuses a method compared with itself. comparing is set
// last, after every check has passed.
bool ParseCompare(const QString& text, RenderOptions& options, QString& reason) {
    QString first;
    QString second;
    if (!CRenderCommandLine::SplitMethodPair(text, first, second)) {
        reason = QStringLiteral("--compare must be A,B with two method names, not '%1'").arg(text);
        return false;
    }
    const QString where = QStringLiteral(" in --compare");
    if (!CRenderCommandLine::ReadMethod(first, where, options.compareA, reason) ||
        !CRenderCommandLine::ReadMethod(second, where, options.compareB, reason)) {
        return false;
    }
    // The parsed methods are compared, not the spellings. Equal methods would give a difference of
    // 0 at every pixel, so the pair is treated as a mistake.
    if (options.compareA == options.compareB) {
        reason = QStringLiteral("--compare needs two different methods, not '%1' twice").arg(first);
        return false;
    }
    options.comparing = true;
    return true;
}

// Needs exactly as many names as options.tiles has entries, then reads them in order, so that the
// first name becomes tile 0. One bad name refuses the whole list.
bool ParseTiles(const QString& text, RenderOptions& options, QString& reason) {
    const QStringList names = text.split(QLatin1Char(','));
    // This check keeps the indexing of names in the loop below in range. Empty parts count as
    // names, so a trailing comma makes the count one too high.
    if (names.size() != static_cast<qsizetype>(options.tiles.size())) {
        reason = QStringLiteral("--tiles needs exactly %1 method names, not %2 in '%3'")
                     .arg(options.tiles.size())
                     .arg(names.size())
                     .arg(text);
        return false;
    }
    // Tiles are overwritten as the loop goes, so a fault in a later name leaves the earlier ones
    // changed. The caller then returns a usage error without these options.
    for (std::size_t i = 0; i < options.tiles.size(); ++i) {
        if (!CRenderCommandLine::ReadMethod(names[static_cast<qsizetype>(i)],
                                            QStringLiteral(" in --tiles"), options.tiles[i],
                                            reason)) {
            return false;
        }
    }
    options.hasTiles = true;
    return true;
}

// The least count is 2 because each table runs from one end of a range to the other and needs a
// row for both ends.
bool ParseSamples(const QString& text, int& samples, QString& reason) {
    bool ok = false;
    samples = text.toInt(&ok);
    if (!ok || samples < 2 || samples > CRenderCommandLine::kMaxSamples) {
        reason = QStringLiteral("--samples must be a whole number from 2 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxSamples)
                     .arg(text);
        return false;
    }
    return true;
}

// Looks only at the ending of the name, in any letter case: "VIEW.PNG" passes and "view.png.txt"
// does not. Whether the file can be written is not tested here.
bool IsPictureOutput(const QString& path) {
    return path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

// Builds a fresh Result, so whatever options were parsed before the fault are left out and the
// caller gets defaults beside the reason.
CRenderCommandLine::Result UsageError(QString reason) {
    CRenderCommandLine::Result result;
    result.action = CRenderCommandLine::Action::UsageError;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

// Passes the name to ParseMethod and copies the method out only when there is one, so a failed
// call leaves `method` as it was. The word "all" gets no special treatment here; Parse handles it
// for --method before calling this.
bool CRenderCommandLine::ReadMethod(const QString& name, const QString& where, MethodChoice& method,
                                    QString& reason) {
    const MethodParse parsed = ParseMethod(name.toStdString());
    if (!parsed.method) {
        // `where` carries its own leading space, as in " in --compare", and is empty for --method,
        // so the two strings are joined without a separator.
        reason = QString::fromStdString(parsed.error) + where;
        return false;
    }
    method = *parsed.method;
    return true;
}

// For "bell,linear" the comma is at index 4, so first is "bell" and second is "linear". Either
// side may come out empty, and further commas stay in second; judging the names is left to
// ReadMethod. Without a comma neither output is touched.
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

// The text is one literal with no placeholders, so the limits and defaults in it are typed by
// hand. A change to kMaxGain, kMaxSamples, CProbeJson::kMaxListedTaps or a default in
// RenderOptions, such as the 800x600 view or the 60 seconds, has to be repeated here.
QString CRenderCommandLine::Usage() {
    return QStringLiteral(
        "Usage: texelscope-render [--method NAME] [--region X,Y,SIZE | --fit] [--size WxH]\n"
        "                         [--prefilter] [--background checker|black|white] [--bench N]\n"
        "                         [--grid] [--probe X,Y [--probe-taps]] [--linear-light]\n"
        "                         [--show-clipping] [--timeout SECONDS]\n"
        "                         [--output FILE] [--] [PICTURE]\n"
        "       texelscope-render --tiles NAME,NAME,NAME,NAME,NAME,NAME,NAME\n"
        "                         [--method all] [the first form's other options] [--] [PICTURE]\n"
        "       texelscope-render --score K [--method NAME] [--prefilter] [--timeout SECONDS]\n"
        "                         [--] [PICTURE]\n"
        "       texelscope-render --compare A,B [--gain G] [--stats] [--region X,Y,SIZE | --fit]\n"
        "                         [--size WxH] [--prefilter] [--background checker|black|white]\n"
        "                         [--linear-light] [--show-clipping] [--bench N]\n"
        "                         [--timeout SECONDS] [--output FILE] [--] [PICTURE]\n"
        "       texelscope-render --kernel NAME [--samples N]\n"
        "\n"
        "Renders Texelscope's main view of PICTURE (the built-in picture without one) to a file,\n"
        "or prints how well each method restores PICTURE shrunk by K, or a kernel's weights and\n"
        "frequency response.\n"
        "\n"
        "Methods (NAME): the seven originals nearest, linear, bilinear, triangular, bell,\n"
        "bspline, catmull-rom; and the kernel family:\n"
        "  cubic:B:C          the Mitchell-Netravali cubic, B and C each from -1 to 2\n"
        "  mitchell           cubic B = C = 1/3\n"
        "  hermite            cubic B = 0, C = 0\n"
        "  robidoux           cubic B = 0.37821575509399867, C = 0.31089212245300067\n"
        "  robidoux-sharp     cubic B = 0.2620145123990142, C = 0.3689927438004929\n"
        "  lanczos2, lanczos3, lanczos4   Lanczos of radius 2, 3, 4\n"
        "  spline16, spline36 the interpolating splines of support 2 and 3\n"
        "bspline and catmull-rom are the original methods' own shaders; the same cubics of the\n"
        "family are cubic:1:0 and cubic:0:0.5.\n"
        "\n"
        "  --method NAME      the method of the view, or all (All In One: seven methods side by\n"
        "                     side); default linear\n"
        "  --tiles NAME,...   All In One with these seven methods as its tiles, left to right\n"
        "                     from the lower-left tile; implies --method all\n"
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
        "  --prefilter        where a view shrinks the picture (a view pixel spans f > 1 texels\n"
        "                     along an axis), prefilter it as resize libraries and GL programs\n"
        "                     do: the shader methods and the family with their kernel widened\n"
        "                     by f along that axis (weights k(d / f), support r x f, normalised),\n"
        "                     nearest and linear through mipmaps; views that do not shrink the\n"
        "                     picture are unchanged. With --score, each method shrinks PICTURE\n"
        "                     itself, so prefiltered, instead of the box averaging\n"
        "  --bench N          draw N timed frames after one untimed frame and print two\n"
        "                     lines, 'frame min MS median MS max MS ms' for the frame alone\n"
        "                     and 'frame+readback min MS median MS max MS ms' for the frame\n"
        "                     read back as --output reads it\n"
        "  --grid             draw the texel grid over the views where a texel spans at least\n"
        "                     8 pixels, as the window's G key shows it\n"
        "  --background B     what a picture with transparency is shown over: checker (squares\n"
        "                     of 8 view pixels, light and dark grey), black or white; default\n"
        "                     checker. An opaque picture is drawn as it is\n"
        "  --linear-light     interpolate in linear light: every texel decoded from sRGB\n"
        "                     (IEC 61966-2-1) before it is weighed, every result encoded back,\n"
        "                     as the window's L key does\n"
        "  --show-clipping    paint the view pixels where a channel's result lay above 1\n"
        "                     before clamping magenta (255, 0, 255), below 0 cyan (0, 255, 255),\n"
        "                     as the window's C key does; with --linear-light, in linear light\n"
        "  --probe X,Y        print as JSON why view pixel X,Y (from the main view's top-left,\n"
        "                     0-based) has its value: the texels weighed (up to 8 x 8 for the\n"
        "                     family), their weights, the unrounded result and the pixel drawn;\n"
        "                     for every tile's method with all\n"
        "  --probe-taps       with --probe, list every tap; where a prefiltered view weighs\n"
        "                     more than 64 texels the JSON holds only 'tapSummary' otherwise\n"
        "  --score K          print the round-trip score of each method, one line\n"
        "                     'NAME psnr P' each, NAME as --method spells it: PICTURE shrunk\n"
        "                     by K with box averaging (each K x K block becomes its mean),\n"
        "                     enlarged back by K through the method on the GPU, and P the\n"
        "                     PSNR in dB over R, G and B against PICTURE cut to whole blocks\n"
        "                     (3 decimals, inf when equal). K from 2 to 16 and no larger than\n"
        "                     either side of PICTURE. The seven originals, then the family's\n"
        "                     named kernels from mitchell to spline36; with --method NAME that\n"
        "                     method alone. Takes no view options\n"
        "  --compare A,B      the difference of two methods' main views instead of one view:\n"
        "                     per channel |A - B| x G, clamped to 255, nothing drawn over it.\n"
        "                     A and B are two different names as --method takes them (not all)\n"
        "  --gain G           the difference's gain, a whole number from 1 to 255; default 1\n"
        "  --stats            with --compare, print 'max M mean X psnr P differing N': the\n"
        "                     largest and the mean per-channel difference, the PSNR in dB ('inf'\n"
        "                     when equal) and the count of pixels that differ, over every pixel\n"
        "                     of the two views as --method A and --method B write them\n"
        "  --kernel NAME      print the kernel of method NAME as two tables for plots: '# x k(x)'\n"
        "                     with x from -r to r (r its support), then after an empty line\n"
        "                     '# f |H(f)|', its frequency response for f from 0 to 1 cycle per\n"
        "                     texel; no picture is read and nothing is drawn\n"
        "  --samples N        the rows of each --kernel table, from 2 to 100000; default 201\n"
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

// Encodes each argument as a file name and hands the list to the byte version, which decodes it
// again. All the parsing rules therefore live in one place.
CRenderCommandLine::Result CRenderCommandLine::Parse(const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments) {
        bytes.append(QFile::encodeName(argument));
    }
    return Parse(bytes);
}

// Runs in two stages. The loop reads the arguments one by one and notes which kinds of option it
// met; the checks after it then settle the mode in a fixed order: kernel, score, and last the
// views. When an option is repeated, the later value replaces the earlier one.
CRenderCommandLine::Result CRenderCommandLine::Parse(const QList<QByteArray>& rawArguments) {
    Result result;
    // A reference into result, so everything stored through it is already part of what the
    // function returns.
    RenderOptions& options = result.options;
    bool pictureSeen = false;
    bool optionsEnded = false;
    // The first option given that only a rendered view uses, which --score refuses.
    QString viewOption;
    // Tells a --method that was given from the default in options.method. The score, tiles and
    // compare checks all depend on that difference.
    bool methodGiven = false;
    // The first option given other than --kernel and --samples, which --kernel refuses.
    QString nonKernelOption;
    bool kernelGiven = false;
    bool samplesGiven = false;
    QStringList arguments;
    // Builds a text list parallel to rawArguments, so one index serves both. The text is for
    // matching and messages; the bytes are kept for opening files, since decoding a name and
    // encoding it again need not give the same bytes.
    for (const QByteArray& raw : rawArguments) {
        arguments.append(QFile::decodeName(raw));
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A copy, because an option written with '=' is cut down to its name below, while
        // arguments[i] keeps the full spelling for the message about an unknown option.
        QString argument = arguments[i];
        // A lone "-" counts as a picture name, not as an option. Once "--" has been seen
        // everything is a picture, so in "-- -a.png" the name "-a.png" is accepted, and a second
        // "--" would be taken as a name too.
        const bool isPicture = optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
                               argument == QStringLiteral("-");
        if (isPicture) {
            if (pictureSeen) {
                return UsageError(QStringLiteral("only one picture can be given ('%1' is a second)")
                                      .arg(argument));
            }
            options.picture = argument;
            // The index must still point at the picture itself here, so that the bytes belong to
            // the same argument as the text stored above.
            options.picturePath = NativePath{rawArguments[i]};
            pictureSeen = true;
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so what follows is not examined: "--help --bogus" gives the help, while
        // "--bogus --help" is a usage error. The combination checks after the loop are skipped as
        // well.
        if (argument == QStringLiteral("--help")) {
            result.action = Action::Help;
            return result;
        }
        if (argument == QStringLiteral("--version")) {
            result.action = Action::Version;
            return result;
        }
        if (argument == QStringLiteral("--probe-taps")) {
            options.probeAllTaps = true;
            if (nonKernelOption.isEmpty()) {
                nonKernelOption = argument;
            }
            if (viewOption.isEmpty()) {
                viewOption = argument;
            }
            continue;
        }
        // Recorded for --kernel but not as a view option, because --score accepts --prefilter and
        // changes how it shrinks the picture.
        if (argument == QStringLiteral("--prefilter")) {
            options.prefilter = true;
            if (nonKernelOption.isEmpty()) {
                nonKernelOption = argument;
            }
            continue;
        }
        // These five flags share the same bookkeeping, so it is done once before each is handled
        // below. Both names are kept only if still empty, which makes a later message name the
        // first offending option.
        if (argument == QStringLiteral("--fit") || argument == QStringLiteral("--grid") ||
            argument == QStringLiteral("--stats") || argument == QStringLiteral("--linear-light") ||
            argument == QStringLiteral("--show-clipping")) {
            if (viewOption.isEmpty()) {
                viewOption = argument;
            }
            if (nonKernelOption.isEmpty()) {
                nonKernelOption = argument;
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
        if (argument == QStringLiteral("--linear-light")) {
            options.colour.linearLight = true;
            continue;
        }
        if (argument == QStringLiteral("--show-clipping")) {
            options.colour.showClipping = true;
            continue;
        }
        QString value;
        QByteArray rawValue;
        // Kept apart from the value because a value may be empty: "--size=" has one and must not
        // take the next argument in its place.
        bool hasValue = false;
        // Only the first '=' separates name and value, so "--output=a=b.png" gives the option
        // "--output" and the value "a=b.png". The raw bytes are cut at their own first '=', since
        // positions in bytes and in characters can differ.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
            rawValue = rawArguments[i].mid(rawArguments[i].indexOf('=') + 1);
            hasValue = true;
        }
        // This list must match the chain of comparisons below. The chain's last branch takes
        // whatever is left as --output, so a name added here without a branch of its own would be
        // stored as the output file.
        static const QStringList kValueOptions = {
            QStringLiteral("--method"),  QStringLiteral("--region"),  QStringLiteral("--size"),
            QStringLiteral("--bench"),   QStringLiteral("--output"),  QStringLiteral("--probe"),
            QStringLiteral("--timeout"), QStringLiteral("--compare"), QStringLiteral("--gain"),
            QStringLiteral("--score"),   QStringLiteral("--tiles"),   QStringLiteral("--kernel"),
            QStringLiteral("--samples"), QStringLiteral("--background")};
        // Checked before a value is fetched, so an unknown option at the end is reported as
        // unknown and not as lacking a value. Flags end up here when written with '=': "--fit=1"
        // is cut to "--fit", which is not in the list, and the message shows "--fit=1" in full.
        if (!kValueOptions.contains(argument)) {
            return UsageError(QStringLiteral("unknown option '%1'").arg(arguments[i]));
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                return UsageError(QStringLiteral("%1 needs a value").arg(argument));
            }
            // The next argument is taken whatever it looks like, so "--region -0.1,0,0.5" works
            // and "--output --help" reads "--help" as the file name. Advancing i keeps the loop
            // from reading the value again as an argument, and lets the next line fetch the
            // matching bytes.
            value = arguments[++i];
            rawValue = rawArguments[i];
        }
        const bool kernelOption =
            argument == QStringLiteral("--kernel") || argument == QStringLiteral("--samples");
        if (!kernelOption && nonKernelOption.isEmpty()) {
            nonKernelOption = argument;
        }
        // --score takes a --method: the one method it scores.
        if (viewOption.isEmpty() && !kernelOption && argument != QStringLiteral("--timeout") &&
            argument != QStringLiteral("--score") && argument != QStringLiteral("--method")) {
            viewOption = argument;
        }
        QString reason;
        if (argument == QStringLiteral("--kernel")) {
            kernelGiven = true;
            if (!ReadMethod(value, QStringLiteral(" in --kernel"), options.kernel, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--samples")) {
            samplesGiven = true;
            if (!ParseSamples(value, options.samples, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--background")) {
            // An unknown name gives an empty optional, which has to be tested before it is read
            // further down.
            const std::optional<Background> background =
                Backgrounds::FromName(value.toStdString());
            if (!background) {
                return UsageError(
                    QStringLiteral("--background must be checker, black or white, not '%1'")
                        .arg(value));
            }
            options.background = *background;
        } else if (argument == QStringLiteral("--tiles")) {
            if (!ParseTiles(value, options, reason)) {
                return UsageError(reason);
            }
        } else if (argument == QStringLiteral("--score")) {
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
            // A gain of 1 equals the default, so the value alone could not show that --gain was
            // given without --compare.
            options.hasGain = true;
        } else if (argument == QStringLiteral("--method")) {
            methodGiven = true;
            // Assigned on every --method, not only set for "all", so "--method all --method bell"
            // ends as bell alone. With "all", options.method keeps its earlier value.
            options.allInOne = value == QStringLiteral("all");
            if (!options.allInOne && !ReadMethod(value, QString(), options.method, reason)) {
                return UsageError(reason);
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
            // Reached by --output alone, as the names in the list above have branches of their
            // own. An empty value fails here too, so a stored output is never empty, which the
            // last check of the function relies on.
            if (!IsPictureOutput(value)) {
                return UsageError(
                    QStringLiteral("--output must name a .bmp or .png file, not '%1'").arg(value));
            }
            options.output = value;
            options.outputPath = NativePath{rawValue};
        }
    }
    // Comes first because --kernel excludes every other mode: "--kernel bell --score 2" is refused
    // here with --score named. If both a picture and another option were given, the message names
    // the picture.
    if (kernelGiven) {
        if (!nonKernelOption.isEmpty() || pictureSeen) {
            return UsageError(
                QStringLiteral("--kernel cannot be given with %1")
                    .arg(pictureSeen ? QStringLiteral("a picture") : nonKernelOption));
        }
        // options.samples stays 0 until now, so the default is filled in only where the tables are
        // printed.
        if (!samplesGiven) {
            options.samples = kernels::kDefaultKernelSamples;
        }
        result.action = Action::Kernel;
        return result;
    }
    // The kernel case has already returned, so any --samples that gets this far came without
    // --kernel.
    if (samplesGiven) {
        return UsageError(QStringLiteral("--samples needs --kernel"));
    }
    // A factor above 0 is the sign that --score was given. This branch returns before the output
    // check at the end, so a score needs no --output, and the action stays Render: the caller
    // tells a score by scoreFactor.
    if (options.scoreFactor > 0) {
        if (!viewOption.isEmpty()) {
            return UsageError(QStringLiteral("--score cannot be given with %1").arg(viewOption));
        }
        // --tiles counts as a view option and was refused just above, so allInOne can only come
        // from --method all here.
        if (options.allInOne) {
            return UsageError(QStringLiteral("--score takes one method, not --method all"));
        }
        // With "--score 2 --method bell" the list holds bell alone; without --method it is a copy
        // of the presets in their own order.
        if (methodGiven) {
            options.scoreMethods = {options.method};
        } else {
            options.scoreMethods.assign(MethodPresets().begin(), MethodPresets().end());
        }
        return result;
    }
    if (options.hasTiles) {
        // "--method all" beside --tiles says the same thing twice and is allowed, while "--method
        // bell" contradicts it. The order of the two options makes no difference, as both have
        // been read by now.
        if (methodGiven && !options.allInOne) {
            return UsageError(QStringLiteral("--tiles sets All In One's tiles; it cannot be given "
                                             "with --method %1")
                                  .arg(QString::fromStdString(options.method.Name())));
        }
        options.allInOne = true;
    }
    if (options.probeAllTaps && !options.hasProbe) {
        return UsageError(QStringLiteral("--probe-taps needs --probe"));
    }
    if (options.fit && options.hasRegion) {
        return UsageError(QStringLiteral("--fit and --region cannot be given together"));
    }
    // Pixels count from 0, so in an 800 x 600 view the last one is 799,599 and 800,0 is refused.
    // Both sides have their final values here, even when --size came after --probe.
    if (options.hasProbe &&
        (options.probeX >= options.mainWidth || options.probeY >= options.mainHeight)) {
        return UsageError(QStringLiteral("--probe pixel %1,%2 lies outside the %3 x %4 view")
                              .arg(options.probeX)
                              .arg(options.probeY)
                              .arg(options.mainWidth)
                              .arg(options.mainHeight));
    }
    // The pairs below are tried in order and the first one given is named. The opposite case
    // follows in the else branch: --gain and --stats have no meaning without two methods to
    // compare.
    if (options.comparing) {
        // The figures cover the views as --method writes them, which is one method alone.
        for (const auto& [given, name] :
             {std::pair{methodGiven, "--method"}, std::pair{options.hasTiles, "--tiles"},
              std::pair{options.grid, "--grid"}, std::pair{options.hasProbe, "--probe"}}) {
            if (given) {
                return UsageError(
                    QStringLiteral("--compare and %1 cannot be given together").arg(name));
            }
        }
    } else if (options.hasGain || options.stats) {
        // When both were given without --compare, only --gain is named.
        return UsageError(
            QStringLiteral("%1 needs --compare")
                .arg(options.hasGain ? QStringLiteral("--gain") : QStringLiteral("--stats")));
    }
    // A run has to produce something: a file, timings, a probe or figures. By this point --stats
    // implies --compare, so a comparison without --stats still needs --output or --bench.
    if (options.output.isEmpty() && options.benchFrames == 0 && !options.hasProbe &&
        !options.stats) {
        return UsageError(
            QStringLiteral("--output is required unless --bench, --probe or --stats is given"));
    }
    // The action was never changed on this path, so it is still Render, the default.
    return result;
}
