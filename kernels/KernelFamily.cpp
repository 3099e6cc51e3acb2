/*
 * Evaluates resampling kernels in double precision and converts them to and from their
 * command-line names. The factories fix a kernel's kind, clamped parameters and support, and
 * Weight passes a distance to the piecewise formula of that kind. TapWeights samples Weight at the
 * texels around a position and scales the results to sum to 1. Name and ParseKernelName share one
 * preset table, so what the first writes the second reads back as an equal kernel.
 */
#include "KernelFamily.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kernels {

namespace {

// The quotient is 0/0 at x = 0, so its limit 1 is returned there; a Lanczos kernel reaches that
// case at its centre.
double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double p = std::numbers::pi * x;
    return std::sin(p) / p;
}

// Takes f = |x|, so f must not be negative. Both pieces give b / 6 at f = 1 and so meet there.
// With b = c = 1/3, k(0) = 8/9 and k(1) = 1/18, and 1/18 + 8/9 + 1/18 = 1.
double CubicWeight(double b, double c, double f) {
    if (f < 1.0) {
        return ((12.0 - 9.0 * b - 6.0 * c) * f * f * f + (-18.0 + 12.0 * b + 6.0 * c) * f * f +
                (6.0 - 2.0 * b)) /
               6.0;
    }
    if (f < 2.0) {
        return ((-b - 6.0 * c) * f * f * f + (6.0 * b + 30.0 * c) * f * f +
                (-12.0 * b - 48.0 * c) * f + (8.0 * b + 24.0 * c)) /
               6.0;
    }
    return 0.0;
}

// The pieces give 1 at f = 0 and 0 at f = 1 and 2, so a sample on a texel centre returns that
// texel unchanged. The outer piece is written in g, its distance past the join at 1.
double Spline16Weight(double f) {
    if (f < 1.0) {
        return ((f - 9.0 / 5.0) * f - 1.0 / 5.0) * f + 1.0;
    }
    if (f < 2.0) {
        const double g = f - 1.0;
        return ((-1.0 / 3.0 * g + 4.0 / 5.0) * g - 7.0 / 15.0) * g;
    }
    return 0.0;
}

// As in Spline16Weight, a piece beyond the first runs on its distance from its inner join, and the
// pieces meet at 0 at f = 1, 2 and 3.
double Spline36Weight(double f) {
    if (f < 1.0) {
        return ((13.0 / 11.0 * f - 453.0 / 209.0) * f - 3.0 / 209.0) * f + 1.0;
    }
    if (f < 2.0) {
        const double g = f - 1.0;
        return ((-6.0 / 11.0 * g + 270.0 / 209.0) * g - 156.0 / 209.0) * g;
    }
    if (f < 3.0) {
        const double h = f - 2.0;
        return ((1.0 / 11.0 * h - 45.0 / 209.0) * h + 26.0 / 209.0) * h;
    }
    return 0.0;
}

// The shortest text that reads back as exactly `value`.
std::string ShortestText(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not consulted.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The table is built on the first call, so it is ready even for code that runs during static
// initialisation. Name() compares parameters exactly: changing the last digit of one here changes
// which cubic bears that name.
const std::array<KernelPreset, 11>& PresetTable() {
    static const std::array<KernelPreset, 11> table = {{
        {"mitchell", KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)},
        {"hermite", KernelFamily::Cubic(0.0, 0.0)},
        {"robidoux", KernelFamily::Cubic(0.37821575509399867, 0.31089212245300067)},
        {"robidoux-sharp", KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929)},
        {"bspline", KernelFamily::Cubic(1.0, 0.0)},
        {"catmull-rom", KernelFamily::Cubic(0.0, 0.5)},
        {"lanczos2", KernelFamily::Lanczos(2)},
        {"lanczos3", KernelFamily::Lanczos(3)},
        {"lanczos4", KernelFamily::Lanczos(4)},
        {"spline16", KernelFamily::Spline16()},
        {"spline36", KernelFamily::Spline36()},
    }};
    return table;
}

// Reads one cubic parameter; empty on success, else what is wrong with it.
std::string ReadParameter(std::string_view text, const char* which, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end check rejects "0.5x". It
    // also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::string(which) + " must be a number, not '" + std::string(text) + "'";
    }
    // Cubic() would clamp without a word, turning "cubic:3:0" into B = 2, so the range is checked
    // before it is called.
    if (value < KernelFamily::kMinParameter || value > KernelFamily::kMaxParameter) {
        return std::string(which) + " must lie between -1 and 2, not " + std::string(text);
    }
    return {};
}

}  // namespace

KernelFamily KernelFamily::Cubic(double b, double c) {
    KernelFamily kernel;
    kernel.m_Kind = FamilyKind::Cubic;
    kernel.m_B = std::clamp(b, kMinParameter, kMaxParameter);
    kernel.m_C = std::clamp(c, kMinParameter, kMaxParameter);
    kernel.m_nSupport = 2;
    return kernel;
}

KernelFamily KernelFamily::Lanczos(int radius) {
    KernelFamily kernel;
    kernel.m_Kind = FamilyKind::Lanczos;
    // A new kernel starts with C = 0.5; both parameters are cleared so that B() and C() read 0,
    // and operator== compares them too.
    kernel.m_B = 0.0;
    kernel.m_C = 0.0;
    kernel.m_nSupport = std::clamp(radius, kMinLanczosRadius, kMaxLanczosRadius);
    return kernel;
}

KernelFamily KernelFamily::Spline16() {
    KernelFamily kernel;
    kernel.m_Kind = FamilyKind::Spline16;
    kernel.m_B = 0.0;
    kernel.m_C = 0.0;
    kernel.m_nSupport = 2;
    return kernel;
}

KernelFamily KernelFamily::Spline36() {
    KernelFamily kernel;
    kernel.m_Kind = FamilyKind::Spline36;
    kernel.m_B = 0.0;
    kernel.m_C = 0.0;
    kernel.m_nSupport = 3;
    return kernel;
}

double KernelFamily::Weight(double x) const {
    const double f = std::abs(x);
    switch (m_Kind) {
        case FamilyKind::Cubic:
            return CubicWeight(m_B, m_C, f);
        case FamilyKind::Lanczos:
            // The product of sincs goes on rippling past the radius, so it is cut off there. For
            // radius 2 at x = 0.5 it is 0.6366 x 0.9003 = 0.573.
            return f < m_nSupport ? Sinc(x) * Sinc(x / m_nSupport) : 0.0;
        case FamilyKind::Spline16:
            return Spline16Weight(f);
        case FamilyKind::Spline36:
            return Spline36Weight(f);
    }
    return 0.0;
}

// A default-constructed kernel equals the Catmull-Rom row and is named "catmull-rom"; Cubic(2, -1)
// matches no row and becomes "cubic:2:-1".
std::string KernelFamily::Name() const {
    for (const KernelPreset& preset : PresetTable()) {
        if (preset.kernel == *this) {
            return preset.name;
        }
    }
    // Only a cubic can miss the presets.
    return "cubic:" + ShortestText(m_B) + ":" + ShortestText(m_C);
}

std::string KernelFamily::ParameterText() const {
    // Zero-filled so that the splines, which write nothing, return an empty text.
    char buffer[64] = {};
    switch (m_Kind) {
        case FamilyKind::Cubic:
            std::snprintf(buffer, sizeof buffer, "B %.4g C %.4g", m_B, m_C);
            break;
        case FamilyKind::Lanczos:
            std::snprintf(buffer, sizeof buffer, "r %d", m_nSupport);
            break;
        case FamilyKind::Spline16:
        case FamilyKind::Spline36:
            break;
    }
    return buffer;
}

std::array<double, KernelFamily::kMaxTaps> KernelFamily::TapWeights(double a) const {
    std::array<double, kMaxTaps> weights{};
    double total = 0.0;
    for (int t = 0; t < Taps(); ++t) {
        // With support 2 and a = 0.25, the four taps lie at -1.25, -0.25, 0.75 and 1.75 texels
        // from the sample.
        weights[t] = Weight(static_cast<double>(t - m_nSupport + 1) - a);
        total += weights[t];
    }
    // Every kernel here sums to about 1, never to 0; the guard only keeps a NaN out.
    if (total != 0.0) {
        // The Lanczos weights add up to only about 1; without the division a flat image would
        // change brightness with a.
        for (int t = 0; t < Taps(); ++t) {
            weights[t] /= total;
        }
    }
    return weights;
}

std::span<const KernelPreset> KernelPresets() {
    return PresetTable();
}

// Tries "cubic", then the presets, then a Lanczos name of another radius. A failing path sets
// error and leaves kernel empty; a good name does the reverse.
KernelParse ParseKernelName(std::string_view name) {
    KernelParse parse;
    std::string quoted(1, '\'');
    quoted.append(name);
    quoted.push_back('\'');
    if (name.empty()) {
        parse.error = "the kernel name is empty";
        return parse;
    }
    const std::size_t colon = name.find(':');
    // Without a colon, find gives npos and substr then takes the whole name.
    const std::string_view head = name.substr(0, colon);
    if (head == "cubic") {
        if (colon == std::string_view::npos) {
            parse.error = "kernel 'cubic' needs its parameters: cubic:B:C";
            return parse;
        }
        const std::string_view rest = name.substr(colon + 1);
        const std::size_t second = rest.find(':');
        // Exactly one more colon must follow: "cubic:1" has too few parts and "cubic:1:0:0" too
        // many.
        if (second == std::string_view::npos ||
            rest.find(':', second + 1) != std::string_view::npos) {
            parse.error = "kernel " + quoted + " must be cubic:B:C with two numbers";
            return parse;
        }
        double b = 0.0;
        double c = 0.0;
        std::string bad = ReadParameter(rest.substr(0, second), "B", b);
        // C is read only once B is good, so the message names the first bad parameter.
        if (bad.empty()) {
            bad = ReadParameter(rest.substr(second + 1), "C", c);
        }
        if (!bad.empty()) {
            parse.error = "kernel " + quoted + ": " + bad;
            return parse;
        }
        parse.kernel = KernelFamily::Cubic(b, c);
        return parse;
    }
    for (const KernelPreset& preset : PresetTable()) {
        if (head == preset.name) {
            if (colon != std::string_view::npos) {
                parse.error = "kernel '" + std::string(head) + "' takes no parameters, not '" +
                              std::string(name.substr(colon + 1)) + "'";
                return parse;
            }
            parse.kernel = preset.kernel;
            return parse;
        }
    }
    // The valid radii have matched a preset by now, so what arrives here is a name such as
    // "lanczos" or "lanczos5".
    if (head.starts_with("lanczos")) {
        parse.error = "kernel " + quoted + ": the Lanczos radius must be 2, 3 or 4";
        return parse;
    }
    parse.error = "unknown kernel " + quoted;
    return parse;
}

}  // namespace kernels
