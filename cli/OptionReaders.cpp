/*
 * Turns the value of one command-line option at a time into fields of RenderOptions. The readers
 * share one contract: true means the value was taken and stored, false means `reason` holds the
 * message for the user. OptionValues does the parsing and gives an empty optional for a text it
 * cannot read; ranges, counts and words that belong to one option are judged here. A reader sees
 * only its own option, so anything that depends on two of them waits for the rules in
 * OptionRules.cpp. Method, Tiles and Methods store as they go, so after false the options may be
 * half changed and must not be used.
 */
#include "OptionReaders.h"

#include <climits>

#include "CRenderCommandLine.h"
#include "KernelFamily.h"
#include "OptionValues.h"
#include "RoundTrip.h"

namespace OptionReaders {

namespace {

// Goes by the ending alone, in either case, so "A.PNG" passes; whether the file exists or can be
// written is not asked here.
bool IsPictureOutput(const QString& path) {
    return path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

}  // namespace

// "all" is no method but the view of all the tiles, so it sets a flag and leaves options.method as
// it was. The word must be in lower case; "All" goes on to be read as a method name.
bool Method(const OptionValue& value, RenderOptions& options, QString& reason) {
    // Assigned on every call, not just set, so that a later --method with a name takes back an
    // earlier --method all.
    options.allInOne = value.text == QStringLiteral("all");
    if (options.allInOne) {
        return true;
    }
    const std::optional<MethodChoice> method = OptionValues::Method(value.text, QString(), reason);
    if (!method) {
        return false;
    }
    options.method = *method;
    return true;
}

// Takes the names in tile order, with no trimming here. hasTiles is set last, so it stands only
// for a complete list, and ApplyImplications relies on it to switch the render run to All In One.
bool Tiles(const OptionValue& value, RenderOptions& options, QString& reason) {
    // The split keeps empty parts: a trailing comma counts as one more name, and "a,,b" as three.
    const QStringList names = value.text.split(QLatin1Char(','));
    // Has to come before the loop, which indexes `names` by the number of tiles and would run past
    // a shorter list.
    if (names.size() != static_cast<qsizetype>(options.tiles.size())) {
        reason = QStringLiteral("--tiles needs exactly %1 method names, not %2 in '%3'")
                     .arg(options.tiles.size())
                     .arg(names.size())
                     .arg(value.text);
        return false;
    }
    for (std::size_t i = 0; i < options.tiles.size(); ++i) {
        const std::optional<MethodChoice> tile = OptionValues::Method(
            names[static_cast<qsizetype>(i)], QStringLiteral(" in --tiles"), reason);
        if (!tile) {
            return false;
        }
        // Stored at once, so a bad third name leaves the first two tiles already replaced.
        options.tiles[i] = *tile;
    }
    options.hasTiles = true;
    return true;
}

// "10, 20, 64" gives regionX 10, regionY 20 and regionSize 64. The corner has no range here, since
// only the size is bound to be above zero.
bool Region(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<QStringList> fields = OptionValues::Fields(value.text, QLatin1Char(','), 3);
    std::optional<double> numbers[3];
    // With no fields the loop does not run and the numbers stay empty, so the one test below
    // answers both for a wrong count and for a part that is no number. Size and Probe work the
    // same way.
    for (int i = 0; fields && i < 3; ++i) {
        numbers[i] = OptionValues::FiniteNumber((*fields)[i].trimmed());
    }
    if (!numbers[0] || !numbers[1] || !numbers[2]) {
        reason = QStringLiteral("--region must be X,Y,SIZE with three numbers, not '%1'")
                     .arg(value.text);
        return false;
    }
    // Kept apart from the test above so that three good numbers with a size of 0 get a message
    // about the size, not about the form.
    if (*numbers[2] <= 0.0) {
        reason = QStringLiteral("--region size must be positive, not %1").arg(*numbers[2]);
        return false;
    }
    options.regionX = *numbers[0];
    options.regionY = *numbers[1];
    options.regionSize = *numbers[2];
    options.hasRegion = true;
    return true;
}

bool Fit(const OptionValue&, RenderOptions& options, QString&) {
    options.fit = true;
    return true;
}

// "640x480" gives a width of 640 and a height of 480. Each side is held to kMaxSide by itself, and
// unlike --region the parts are not trimmed here.
bool Size(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<QStringList> fields = OptionValues::Fields(value.text, QLatin1Char('x'), 2);
    std::optional<int> sides[2];
    for (int i = 0; fields && i < 2; ++i) {
        sides[i] = OptionValues::WholeNumber((*fields)[i], 1, CRenderCommandLine::kMaxSide);
    }
    if (!sides[0] || !sides[1]) {
        reason = QStringLiteral("--size must be WxH with sides from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxSide)
                     .arg(value.text);
        return false;
    }
    options.mainWidth = *sides[0];
    options.mainHeight = *sides[1];
    return true;
}

bool Prefilter(const OptionValue&, RenderOptions& options, QString&) {
    options.prefilter = true;
    return true;
}

bool Draft(const OptionValue&, RenderOptions& options, QString&) {
    options.draft = true;
    return true;
}

// At least one frame must be asked for; benchFrames keeps its earlier value when the count is
// refused.
bool Bench(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> frames =
        OptionValues::WholeNumber(value.text, 1, CRenderCommandLine::kMaxBenchFrames);
    if (!frames) {
        reason = QStringLiteral("--bench needs a frame count from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxBenchFrames)
                     .arg(value.text);
        return false;
    }
    options.benchFrames = *frames;
    return true;
}

bool NoFrame(const OptionValue&, RenderOptions& options, QString&) {
    // The one flag in this file that clears its field: the frame line is switched off by the
    // option, where the other flags switch something on.
    options.frameLine = false;
    return true;
}

bool Grid(const OptionValue&, RenderOptions& options, QString&) {
    options.grid = true;
    return true;
}

// The message spells out the names, so a background added to Backgrounds::FromName has to be added
// to it by hand.
bool BackgroundName(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<Background> background = Backgrounds::FromName(value.text.toStdString());
    if (!background) {
        reason = QStringLiteral("--background must be checker, black or white, not '%1'")
                     .arg(value.text);
        return false;
    }
    options.background = *background;
    return true;
}

bool LinearLight(const OptionValue&, RenderOptions& options, QString&) {
    options.colour.linearLight = true;
    return true;
}

bool ShowClipping(const OptionValue&, RenderOptions& options, QString&) {
    options.colour.showClipping = true;
    return true;
}

// Pixels count from 0. Only the lower end is judged here, because --size may come later on the
// command line; ProbeInView compares the pixel with the view once every option is read.
bool Probe(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<QStringList> fields = OptionValues::Fields(value.text, QLatin1Char(','), 2);
    std::optional<int> pixel[2];
    for (int i = 0; fields && i < 2; ++i) {
        pixel[i] = OptionValues::WholeNumber((*fields)[i].trimmed(), 0, INT_MAX);
    }
    if (!pixel[0] || !pixel[1]) {
        reason = QStringLiteral("--probe must be X,Y with two pixel numbers from 0, not '%1'")
                     .arg(value.text);
        return false;
    }
    options.hasProbe = true;
    options.probeX = *pixel[0];
    options.probeY = *pixel[1];
    return true;
}

// Stored even without --probe; the rule that it needs --probe is in OptionRules.cpp.
bool ProbeTaps(const OptionValue&, RenderOptions& options, QString&) {
    options.probeAllTaps = true;
    return true;
}

// The limits come from RoundTrip for both the test and the message, so the two stay in step when a
// limit changes.
bool Score(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> factor = OptionValues::WholeNumber(
        value.text, RoundTrip::kSmallestFactor, RoundTrip::kLargestFactor);
    if (!factor) {
        reason = QStringLiteral("--score needs a factor from %1 to %2, not '%3'")
                     .arg(RoundTrip::kSmallestFactor)
                     .arg(RoundTrip::kLargestFactor)
                     .arg(value.text);
        return false;
    }
    options.scoreFactor = *factor;
    return true;
}

// Nothing is stored until both names are read and found to differ, so a refused pair leaves an
// earlier one as it was.
bool Compare(const OptionValue& value, RenderOptions& options, QString& reason) {
    QString first;
    QString second;
    if (!CRenderCommandLine::SplitMethodPair(value.text, first, second)) {
        reason =
            QStringLiteral("--compare must be A,B with two method names, not '%1'").arg(value.text);
        return false;
    }
    const QString where = QStringLiteral(" in --compare");
    const std::optional<MethodChoice> a = OptionValues::Method(first, where, reason);
    if (!a) {
        return false;
    }
    const std::optional<MethodChoice> b = OptionValues::Method(second, where, reason);
    if (!b) {
        return false;
    }
    // Compares the methods as read, not their texts, so two spellings that read as equal choices
    // are refused too; the message shows the first spelling.
    if (*a == *b) {
        reason = QStringLiteral("--compare needs two different methods, not '%1' twice").arg(first);
        return false;
    }
    options.compareA = *a;
    options.compareB = *b;
    options.comparing = true;
    return true;
}

// hasGain records that a gain was given, which the number alone could not tell from one set
// beforehand.
bool Gain(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> gain =
        OptionValues::WholeNumber(value.text, 1, CRenderCommandLine::kMaxGain);
    if (!gain) {
        reason = QStringLiteral("--gain must be a whole number from 1 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxGain)
                     .arg(value.text);
        return false;
    }
    options.gain = *gain;
    options.hasGain = true;
    return true;
}

bool Stats(const OptionValue&, RenderOptions& options, QString&) {
    options.stats = true;
    return true;
}

// Reads a name as --method does but keeps it in a field of its own, so options.method is
// untouched.
bool Kernel(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<MethodChoice> kernel =
        OptionValues::Method(value.text, QStringLiteral(" in --kernel"), reason);
    if (!kernel) {
        return false;
    }
    options.kernel = *kernel;
    return true;
}

// Both limits are allowed values. The empty optional is tested first because the comparisons read
// through it.
bool Blur(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<double> blur = OptionValues::FiniteNumber(value.text);
    if (!blur || *blur < kernels::KernelFamily::kMinBlur ||
        *blur > kernels::KernelFamily::kMaxBlur) {
        reason = QStringLiteral("--blur must be a number from %1 to %2, not '%3'")
                     .arg(kernels::KernelFamily::kMinBlur)
                     .arg(kernels::KernelFamily::kMaxBlur)
                     .arg(value.text);
        return false;
    }
    options.blur = *blur;
    return true;
}

// The upper end depends on the kernel's radius, which this value alone does not tell, so only the
// lower end is judged here; 0 is taken.
bool Taper(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<double> taper = OptionValues::FiniteNumber(value.text);
    if (!taper || *taper < 0.0) {
        reason = QStringLiteral(
                     "--taper must be a number from 0 to below the kernel's radius, "
                     "not '%1'")
                     .arg(value.text);
        return false;
    }
    options.taper = *taper;
    return true;
}

bool Polar(const OptionValue&, RenderOptions& options, QString&) {
    options.polar = true;
    return true;
}

// 0 and 1 are both taken; anything beyond them is refused, not clamped.
bool Antiring(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<double> strength = OptionValues::FiniteNumber(value.text);
    if (!strength || *strength < 0.0 || *strength > 1.0) {
        reason =
            QStringLiteral("--antiring must be a number from 0 to 1, not '%1'").arg(value.text);
        return false;
    }
    options.antiring = *strength;
    return true;
}

bool Samples(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> samples =
        OptionValues::WholeNumber(value.text, 2, CRenderCommandLine::kMaxSamples);
    if (!samples) {
        reason = QStringLiteral("--samples must be a whole number from 2 to %1, not '%2'")
                     .arg(CRenderCommandLine::kMaxSamples)
                     .arg(value.text);
        return false;
    }
    options.samples = *samples;
    return true;
}

// Seconds may have a fraction, since they are read and kept as a double.
bool Timeout(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<double> seconds = OptionValues::PositiveNumber(value.text);
    if (!seconds) {
        reason = QStringLiteral("--timeout must be a positive number of seconds, not '%1'")
                     .arg(value.text);
        return false;
    }
    options.timeoutSeconds = *seconds;
    return true;
}

// The cast to int loses nothing: 2^30 is 1073741824, below the largest 32-bit int, 2147483647. A
// larger limit would need another type here and in WholeNumber.
bool MaxPixels(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> pixels =
        OptionValues::WholeNumber(value.text, 1, static_cast<int>(ImageLoadLimits::kLargestPixels));
    if (!pixels) {
        reason = QStringLiteral("--max-pixels must be a whole number from 1 to 2^30 (%1), not '%2'")
                     .arg(ImageLoadLimits::kLargestPixels)
                     .arg(value.text);
        return false;
    }
    options.maxPixels = *pixels;
    return true;
}

bool Report(const OptionValue&, RenderOptions& options, QString&) {
    options.report = true;
    return true;
}

// The alias hides the function's own name, so Format means the enum from there on. Names are
// matched in exact case, so "CSV" is refused. A new format needs its pair in the table and its
// word in the message.
bool Format(const OptionValue& value, RenderOptions& options, QString& reason) {
    using Format = RenderOptions::Format;
    const std::pair<const char*, Format> formats[] = {
        {"table", Format::Table}, {"csv", Format::Csv}, {"json", Format::Json}};
    for (const auto& [name, format] : formats) {
        if (value.text == QLatin1String(name)) {
            options.format = format;
            return true;
        }
    }
    reason = QStringLiteral("--format must be table, csv or json, not '%1'").arg(value.text);
    return false;
}

// Any number of names is taken, in the order written, and a name given twice stays twice.
bool Methods(const OptionValue& value, RenderOptions& options, QString& reason) {
    // A repeated --methods replaces the earlier list instead of adding to it: "a,b" and then "c"
    // leaves c alone.
    options.methodList.clear();
    for (const QString& name : value.text.split(QLatin1Char(','))) {
        const std::optional<MethodChoice> method =
            OptionValues::Method(name, QStringLiteral(" in --methods"), reason);
        if (!method) {
            return false;
        }
        options.methodList.push_back(*method);
    }
    return true;
}

// Narrower than --output: .bmp is refused here, and so is the name for standard output.
bool BcMap(const OptionValue& value, RenderOptions& options, QString& reason) {
    if (!value.text.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        reason = QStringLiteral("--bc-map must name a .png file, not '%1'").arg(value.text);
        return false;
    }
    options.bcMap = value.text;
    return true;
}

// The name may be a folder, so no ending is asked for.
bool Plot(const OptionValue& value, RenderOptions& options, QString& reason) {
    if (value.text.isEmpty()) {
        reason = QStringLiteral("--plot needs a file or folder name");
        return false;
    }
    options.plot = value.text;
    return true;
}

bool Rotations(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<int> rotations = OptionValues::WholeNumber(value.text, 1, 360);
    if (!rotations) {
        reason = QStringLiteral("--rotations must be a whole number from 1 to 360, not '%1'")
                     .arg(value.text);
        return false;
    }
    options.rotations = *rotations;
    return true;
}

// Standard output's name has no picture ending, so it is compared before the ending is looked at.
bool Output(const OptionValue& value, RenderOptions& options, QString& reason) {
    if (value.text != QLatin1String(RenderOptions::kStandardOutput) &&
        !IsPictureOutput(value.text)) {
        reason = QStringLiteral("--output must name a .bmp or .png file, not '%1'").arg(value.text);
        return false;
    }
    // The name is kept twice: as text, which StandardOutputAlone compares later, and as a path
    // built from the value's bytes.
    options.output = value.text;
    options.outputPath = NativePath{value.bytes};
    return true;
}

bool MakePattern(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<identify::PatternKind> kind =
        identify::ParsePatternKind(value.text.toStdString());
    if (!kind) {
        reason = QStringLiteral("--make-pattern must be up or down, not '%1'").arg(value.text);
        return false;
    }
    options.pattern = *kind;
    return true;
}

// Has nothing to store: ChooseRun finds --identify among the options given and picks the run from
// that.
bool Identify(const OptionValue&, RenderOptions&, QString&) {
    return true;
}

}  // namespace OptionReaders
