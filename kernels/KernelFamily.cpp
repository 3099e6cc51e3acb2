/*
 * Combines a function, an optional window and their arguments with blur, taper, polar and antiring
 * settings into one kernel value. The With methods return changed copies. Weight applies the
 * settings at one distance, and TapWeights turns that into a normalised row for one pixel. For
 * text, ParseKernelName finds a table entry and FromEntry builds the kernel from it, while Name
 * goes the other way through the presets and the captions build on Name. Functions and windows are
 * compared by address, so they must be the shared objects the table points to.
 */
#include "KernelFamily.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

namespace kernels {

namespace {

// The shortest text that reads back as exactly `value`.
std::string ShortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

// The entries the family draws: its own, and the fixed methods whose kernel is one of its
// functions (bspline and catmull-rom).
bool DrawnByFamily(const KernelEntry& entry) {
    return entry.function->family;
}

// The arguments are left out, so this holds for every setting of the same function and window.
bool SameFunction(const KernelEntry& entry, const KernelFamily& kernel) {
    return entry.function == &kernel.Function() && entry.window == kernel.Window();
}

// The entry with parameters that `kernel`'s function and window belong to, or null.
const KernelEntry* GeneralEntry(const KernelFamily& kernel) {
    for (const KernelEntry& entry : KernelTable()) {
        if (!entry.parameters.empty() && SameFunction(entry, kernel)) {
            return &entry;
        }
    }
    return nullptr;
}

// Reads one parameter; empty on success, else what is wrong with it.
std::string ReadParameter(std::string_view text, const KernelParameter& parameter, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The end check refuses trailing text such as "3x", and the finite check refuses "inf" and
    // "nan", which from_chars reads as numbers. A refused text may still have changed `value`, so
    // the caller must drop it.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::string(parameter.name) + " must be a number, not " + Quoted(text);
    }
    // Both bounds are allowed values. Typed numbers outside them are an error here, where
    // FromEntry would quietly clamp them.
    if (value < parameter.minimum || value > parameter.maximum) {
        char range[96];
        std::snprintf(range, sizeof range, " must lie between %g and %g, not ", parameter.minimum,
                      parameter.maximum);
        return std::string(parameter.name) + range + std::string(text);
    }
    return {};
}

// "cubic:B:C", "hann:R", "kaiser:R:beta".
std::string Form(const KernelEntry& entry) {
    std::string form = entry.name;
    for (const KernelParameter& parameter : entry.parameters) {
        form += ":";
        form += parameter.name;
    }
    return form;
}

std::string CountText(std::size_t count) {
    static const char* const kWords[] = {"no", "one", "two", "three", "four"};
    return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

}  // namespace

// The cubic with B = 0 and C = 0.5, which is Catmull-Rom; the factories below start from it and
// replace what differs.
KernelFamily::KernelFamily() : m_pFunction(&functions::kCubic), m_Args{0.0, 0.5} {}

KernelFamily KernelFamily::Cubic(double b, double c) {
    KernelFamily kernel;
    kernel.m_Args = {std::clamp(b, kMinParameter, kMaxParameter),
                     std::clamp(c, kMinParameter, kMaxParameter)};
    return kernel;
}

KernelFamily KernelFamily::Lanczos(double radius) {
    KernelFamily kernel;
    kernel.m_pFunction = &functions::kSinc;
    kernel.m_pWindow = &functions::kSincWindow;
    kernel.m_Args = {std::clamp(radius, static_cast<double>(kMinLanczosRadius),
                                static_cast<double>(kMaxLanczosRadius))};
    return kernel;
}

KernelFamily KernelFamily::Spline16() {
    KernelFamily kernel;
    kernel.m_pFunction = &functions::kSpline16;
    // Clears the default cubic's 0 and 0.5, which would otherwise count when kernels are compared.
    kernel.m_Args = {};
    return kernel;
}

KernelFamily KernelFamily::Spline36() {
    KernelFamily kernel;
    kernel.m_pFunction = &functions::kSpline36;
    kernel.m_Args = {};
    return kernel;
}

std::optional<KernelFamily> KernelFamily::FromEntry(const KernelEntry& entry) {
    return FromEntry(entry, entry.args);
}

std::optional<KernelFamily> KernelFamily::FromEntry(const KernelEntry& entry,
                                                    const KernelArgs& args) {
    if (!DrawnByFamily(entry)) {
        return std::nullopt;
    }
    KernelFamily kernel;
    kernel.m_pFunction = entry.function;
    kernel.m_pWindow = entry.window;
    // An entry without parameters keeps its own arguments, whatever the caller passed.
    kernel.m_Args = entry.parameters.empty() ? entry.args : args;
    for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
        kernel.m_Args[i] =
            std::clamp(kernel.m_Args[i], entry.parameters[i].minimum, entry.parameters[i].maximum);
    }
    kernel.m_bPolar = entry.IsPolar();
    kernel.m_fAntiring = entry.antiring;
    // WithBlur limits the blur by the radius, so the function and arguments must be set before
    // this point.
    return entry.blur != 1.0 ? kernel.WithBlur(entry.blur) : kernel;
}

FamilyKind KernelFamily::Kind() const {
    if (m_pFunction == &functions::kCubic) {
        return FamilyKind::Cubic;
    }
    // A sinc under a different window is not a Lanczos and falls through to Other.
    if (m_pFunction == &functions::kSinc && m_pWindow == &functions::kSincWindow) {
        return FamilyKind::Lanczos;
    }
    if (m_pFunction == &functions::kSpline16) {
        return FamilyKind::Spline16;
    }
    if (m_pFunction == &functions::kSpline36) {
        return FamilyKind::Spline36;
    }
    return FamilyKind::Other;
}

double KernelFamily::B() const {
    // Other functions give the first argument another meaning, such as the Lanczos radius, so it
    // is not passed off as B.
    return Kind() == FamilyKind::Cubic ? m_Args[0] : 0.0;
}

double KernelFamily::C() const {
    return Kind() == FamilyKind::Cubic ? m_Args[1] : 0.0;
}

// Blur multiplies the reach: 2 on a kernel of radius 3 reaches 6 texels, provided kMaxSupport
// allows it. The limit depends on the base radius, so it is taken afresh for each kernel.
KernelFamily KernelFamily::WithBlur(double blur) const {
    KernelFamily kernel = *this;
    // The finite test comes first because std::clamp would hand a NaN straight back.
    kernel.m_fBlur = std::isfinite(blur) ? std::clamp(blur, kMinBlur, kMaxBlur) : 1.0;
    // The reach stays within the tiles' overlap.
    kernel.m_fBlur = std::min(kernel.m_fBlur, kMaxSupport / BaseRadius());
    return kernel;
}

KernelFamily KernelFamily::WithTaper(double taper) const {
    KernelFamily kernel = *this;
    // The largest double below the radius, so that radius minus taper, a divisor in Weight, stays
    // above 0. The taper is measured before blur.
    const double most = std::nextafter(BaseRadius(), 0.0);
    kernel.m_fTaper = std::isfinite(taper) ? std::clamp(taper, 0.0, most) : 0.0;
    return kernel;
}

KernelFamily KernelFamily::WithPolar(bool polar) const {
    KernelFamily kernel = *this;
    // A jinc is weighed over a disc by nature, so asking for it separable leaves it polar.
    kernel.m_bPolar = polar || m_pFunction == &functions::kJinc;
    return kernel;
}

KernelFamily KernelFamily::WithAntiring(double strength) const {
    KernelFamily kernel = *this;
    kernel.m_fAntiring = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    return kernel;
}

double KernelFamily::BaseRadius() const {
    return m_pFunction->radius(m_Args);
}

double KernelFamily::Radius() const {
    return m_fBlur * BaseRadius();
}

// Taps on each side of the sample, at least one: a reach of 2.7 takes 3, and a reach of 0.4 takes
// 1. TapWeights makes twice this many weights.
int KernelFamily::Support() const {
    // A reach that rounding nudged just past an integer still takes that integer's taps.
    return std::max(1, static_cast<int>(std::ceil(Radius() - 1e-9)));
}

// Undoes the settings in order: blur first, then taper, so that the function and window see a
// distance on the plain kernel's scale. Joins inverts this mapping, so the two must change
// together.
double KernelFamily::Weight(double x) const {
    const double radius = BaseRadius();
    double f = std::abs(x) / m_fBlur;
    // Tested before the taper moves f; the taper maps the radius onto itself, so the edge is the
    // same either way.
    if (f >= radius) {
        return 0.0;
    }
    if (m_fTaper > 0.0) {
        // Distances up to the taper weigh as the centre does, and the rest is stretched to fill
        // the radius. With radius 3 and taper 1, a distance of 2 becomes (2 - 1) * 3 / 2 = 1.5.
        f = f <= m_fTaper ? 0.0 : (f - m_fTaper) * radius / (radius - m_fTaper);
    }
    double weight = m_pFunction->weight(f, m_Args);
    if (m_pWindow != nullptr) {
        // The window runs over 0 to 1 whatever the radius, and reads the same arguments as the
        // function.
        weight *= m_pWindow->weight(f / radius, m_Args);
    }
    return weight;
}

// Collects where the pieces meet after blur and taper have moved them. With radius 3, taper 1 and
// blur 1, a join at 1.5 comes out at 1 + 1.5 * 2 / 3 = 2, the reverse of the step in Weight.
std::vector<double> KernelFamily::Joins() const {
    const double radius = BaseRadius();
    std::vector<double> joins;
    const auto add = [&](double f) {
        // Where the unscaled kernel has f, the blurred and tapered one has x.
        const double x = m_fBlur * (m_fTaper + f * (radius - m_fTaper) / radius);
        if (x > 0.0 && x < Radius()) {
            joins.push_back(x);
        }
    };
    if (m_fTaper > 0.0) {
        // The flat centre ends here, which makes a join the function itself does not know of.
        joins.push_back(m_fBlur * m_fTaper);
    }
    // The plain kernel's integers are listed too, since blur or taper shifts them to places that
    // need not be integers.
    for (int n = 1; n < radius; ++n) {
        add(n);
    }
    for (const double join : m_pFunction->joins(m_Args)) {
        add(join);
    }
    std::sort(joins.begin(), joins.end());
    // std::unique drops equal neighbours, so it relies on the sort; a function's own join may
    // coincide with an integer.
    joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
    return joins;
}

// Finds the text that ParseKernelName reads back as this function, window and arguments. Blur,
// polar and antiring merely steer which preset is preferred, and the taper plays no part;
// DrawingText reports what the name leaves out.
std::string KernelFamily::Name() const {
    const auto same = [this](const KernelFamily& other) {
        return other.m_pFunction == m_pFunction && other.m_pWindow == m_pWindow &&
               other.m_Args == m_Args;
    };
    // The preset this kernel is, else the first drawn as it is (polar or not), else any of its
    // function.
    const std::function<bool(const KernelFamily&)> tiers[] = {
        [&](const KernelFamily& other) {
            return same(other) && other.m_bPolar == m_bPolar && other.m_fBlur == m_fBlur &&
                   other.m_fAntiring == m_fAntiring;
        },
        [&](const KernelFamily& other) { return same(other) && other.m_bPolar == m_bPolar; },
        same,
    };
    // The tiers are the outer loop, so an exact match late in the list beats a looser one early in
    // it.
    for (const auto& tier : tiers) {
        for (const KernelPreset& preset : KernelPresets()) {
            if (tier(preset.kernel)) {
                return preset.name;
            }
        }
    }
    const KernelEntry* general = GeneralEntry(*this);
    // Neither a preset nor an entry with parameters fits, so the bare function name has to do; it
    // need not be a name that parses.
    if (general == nullptr) {
        return m_pFunction->name;
    }
    std::size_t kept = general->parameters.size();
    if (!general->parametersRequired) {
        // Values are positional, so defaults can be dropped from the end alone. Were the defaults
        // 3 and 6, the values 4 and 6 would keep one number, but 3 and 8 would keep both.
        while (kept > 0 && m_Args[kept - 1] == general->args[kept - 1]) {
            --kept;
        }
    }
    std::string name = general->name;
    for (std::size_t i = 0; i < kept; ++i) {
        name.push_back(':');
        // The exact text matters: a rounded number would parse to a different kernel.
        name += ShortestText(m_Args[i]);
    }
    return name;
}

namespace {

void AppendNumber(std::string& text, const char* label, double value) {
    char buffer[64];
    // Four significant digits are for reading, not for parsing back. The leading space separates
    // the pieces, and ParameterText cuts off the first.
    std::snprintf(buffer, sizeof buffer, " %s %.4g", label, value);
    text += buffer;
}

}  // namespace

// Lists the settings in which this kernel departs from what its name alone would draw, each piece
// led by a space; empty when there are none.
std::string KernelFamily::DrawingText() const {
    std::string text;
    // What the named entry draws by default goes unsaid.
    const KernelFamily defaults = NamedDefaults();
    if (m_fBlur != defaults.m_fBlur) {
        AppendNumber(text, "blur", m_fBlur);
    }
    // No entry sets a taper, so it is measured against 0 instead of the named defaults.
    if (m_fTaper != 0.0) {
        AppendNumber(text, "taper", m_fTaper);
    }
    if (m_fAntiring != defaults.m_fAntiring) {
        AppendNumber(text, "antiring", m_fAntiring);
    }
    if (m_bPolar != defaults.m_bPolar) {
        text += m_bPolar ? " polar" : " separable";
    }
    return text;
}

std::string KernelFamily::ParameterText() const {
    std::string text;
    if (const KernelEntry* general = GeneralEntry(*this)) {
        for (std::size_t i = 0; i < general->parameters.size(); ++i) {
            AppendNumber(text, general->parameters[i].label, m_Args[i]);
        }
    }
    text += DrawingText();
    // Each piece appended above begins with a space, so one character is dropped; an empty text
    // has none to drop.
    return text.empty() ? text : text.substr(1);
}

// Picks the entry whose caption describes this kernel. `own` comes back true when the name is that
// entry's whole name, so that the caption needs no numbers; a name such as "cubic:0.2:0.4" finds
// its entry by the part before the colon and leaves `own` false.
const KernelEntry* KernelFamily::CaptionEntry(bool& own) const {
    const std::string name = Name();
    const KernelEntry* entry = FindKernelEntry(name.substr(0, name.find(':')));
    own = entry != nullptr && name.find(':') == std::string::npos;
    // bspline and catmull-rom name fixed methods; the family's cubic of theirs is "Cubic".
    if (entry == nullptr || entry->IsFixed()) {
        own = false;
        entry = GeneralEntry(*this);
    }
    return entry;
}

std::string KernelFamily::EntryCaption() const {
    bool own = false;
    const KernelEntry* entry = CaptionEntry(own);
    // A null entry means that neither the name nor the function and window led to one.
    return entry != nullptr ? entry->caption : m_pFunction->name;
}

std::string KernelFamily::Caption() const {
    bool own = false;
    const KernelEntry* entry = CaptionEntry(own);
    std::string text = entry != nullptr ? entry->caption : m_pFunction->name;
    if (entry != nullptr && !own) {
        for (std::size_t i = 0; i < entry->parameters.size(); ++i) {
            // Required parameters are shown whatever their value, as they have no default a reader
            // could assume; the others appear when they differ from the default.
            if (entry->parametersRequired || m_Args[i] != entry->args[i]) {
                AppendNumber(text, entry->parameters[i].label, m_Args[i]);
            }
        }
    }
    return text + DrawingText();
}

KernelFamily KernelFamily::NamedDefaults() const {
    // A name that does not parse makes the kernel its own default, and DrawingText then has at
    // most a taper to report.
    return ParseKernelName(Name()).kernel.value_or(*this);
}

// `a` is the sample's fraction past its base texel, from 0 to below 1. Tap t belongs to texel base
// + t - support + 1: with support 2 and a = 0.25 the four distances are -1.25, -0.25, 0.75 and
// 1.75. Dividing by the total makes the weights add up to 1, so a flat colour keeps its value.
std::vector<double> KernelFamily::TapWeights(double a) const {
    const int support = Support();
    std::vector<double> weights(static_cast<std::size_t>(2 * support));
    double total = 0.0;
    for (int t = 0; t < 2 * support; ++t) {
        weights[t] = Weight(static_cast<double>(t - support + 1) - a);
        total += weights[t];
    }
    // Every kernel here sums to well above 0; the guard only keeps a NaN out.
    if (total != 0.0) {
        for (double& weight : weights) {
            weight /= total;
        }
    }
    return weights;
}

bool KernelFamily::operator==(const KernelFamily& other) const {
    // The numbers are compared exactly, so a difference in the last bit makes another kernel.
    return m_pFunction == other.m_pFunction && m_pWindow == other.m_pWindow &&
           m_Args == other.m_Args && m_fBlur == other.m_fBlur && m_fTaper == other.m_fTaper &&
           m_bPolar == other.m_bPolar && m_fAntiring == other.m_fAntiring;
}

const std::vector<KernelPreset>& KernelPresets() {
    // Built once, on the first call. Name reads this list, so nothing used while building it may
    // call Name, which would enter the same initialisation again.
    static const std::vector<KernelPreset> presets = [] {
        std::vector<KernelPreset> list;
        const auto known = [&list](const KernelFamily& kernel) {
            return std::any_of(list.begin(), list.end(), [&kernel](const KernelPreset& preset) {
                return preset.kernel == kernel;
            });
        };
        // The family's own first, then the fixed methods' cubics.
        for (const bool fixed : {false, true}) {
            for (const KernelEntry& entry : KernelTable()) {
                // An entry that requires parameters has no kernel of its own until they are given,
                // so it cannot be a preset.
                if (entry.IsFixed() != fixed || entry.parametersRequired) {
                    continue;
                }
                // An entry with parameters at its defaults, unless a named one is that kernel
                // ("lanczos" is lanczos3).
                const auto kernel = KernelFamily::FromEntry(entry);
                // `kernel` is empty for entries the family does not draw. Of equal kernels the
                // first in the list keeps the name, and Name relies on that order too.
                if (kernel && !known(*kernel)) {
                    list.push_back({entry.name, *kernel});
                }
            }
        }
        return list;
    }();
    return presets;
}

// Sets either the kernel or the error text. The part before the first colon selects the entry, and
// the numbers after it fill its parameters in order.
KernelParse ParseKernelName(std::string_view name) {
    KernelParse parse;
    if (name.empty()) {
        parse.error = "the kernel name is empty";
        return parse;
    }
    const std::size_t colon = name.find(':');
    const std::string_view head = name.substr(0, colon);
    const KernelEntry* entry = FindKernelEntry(head);
    if (entry == nullptr || !DrawnByFamily(*entry)) {
        // A Lanczos radius that has no entry of its own gets a hint at the colon form instead of
        // the plain unknown-kernel message.
        if (head.starts_with("lanczos")) {
            parse.error = "kernel " + Quoted(name) +
                          ": a Lanczos of another radius is lanczos:R, R from 1 to 8";
        } else {
            parse.error = "unknown kernel " + Quoted(name);
        }
        return parse;
    }
    if (entry->parameters.empty()) {
        // A bare trailing colon is refused as well, since it announces a parameter.
        if (colon != std::string_view::npos) {
            parse.error = "kernel " + Quoted(head) + " takes no parameters, not " +
                          Quoted(name.substr(colon + 1));
            return parse;
        }
        parse.kernel = KernelFamily::FromEntry(*entry);
        return parse;
    }
    std::vector<std::string_view> values;
    if (colon != std::string_view::npos) {
        std::string_view rest = name.substr(colon + 1);
        // The piece is stored before the test for the end, so the last one is kept even when
        // empty: "1:" yields "1" and an empty text, which ReadParameter then refuses.
        for (std::size_t next = rest.find(':');; next = rest.find(':')) {
            values.push_back(rest.substr(0, next));
            if (next == std::string_view::npos) {
                break;
            }
            rest = rest.substr(next + 1);
        }
    }
    const std::size_t count = entry->parameters.size();
    if (entry->parametersRequired && values.empty()) {
        parse.error = "kernel " + Quoted(head) + " needs its parameters: " + Form(*entry);
        return parse;
    }
    // Optional parameters may be left off the end, while required ones must all be present.
    if (values.size() > count || (entry->parametersRequired && values.size() != count)) {
        parse.error = "kernel " + Quoted(name) + " must be " + Form(*entry) + " with " +
                      (entry->parametersRequired ? "" : "up to ") + CountText(count) +
                      (count == 1 ? " number" : " numbers");
        return parse;
    }
    // Starts from the entry's defaults, so parameters left off keep them.
    KernelArgs args = entry->args;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string bad = ReadParameter(values[i], entry->parameters[i], args[i]);
        if (!bad.empty()) {
            parse.error = "kernel " + Quoted(name) + ": " + bad;
            // The partly filled arguments are dropped with this return, and the message names the
            // first bad value.
            return parse;
        }
    }
    // The values read have passed their range checks, so the clamp in FromEntry leaves them as
    // typed.
    parse.kernel = KernelFamily::FromEntry(*entry, args);
    return parse;
}

}  // namespace kernels
