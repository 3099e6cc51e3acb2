/*
 * Turns an identification into text along one of two paths. Json writes a single object straight
 * into a string, while Table and Csv share a list of lines made of words, joined by a space or a
 * comma. Both paths take the shift from ReportedOffset and the samples from AxisSamples and round
 * alike, so the figures agree between formats. Nothing is kept between calls.
 */
#include "IdentificationText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace identify {

namespace {

// Shifts below this are within the centring's own error.
constexpr double kOffsetResolution = 0.02;

// Counts significant digits, so a small residual keeps its figures: 0.000123456 at 4 digits prints
// as 0.0001235. Magnitudes below 1e-12 print as plain 0.
std::string Number(double value, int digits = 6) {
    if (value == 0.0 || std::fabs(value) < 1e-12) {
        return "0";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // Zeros are stripped only behind a decimal point, so 100 with 0 decimals stays 100. With 3
    // decimals 1.250 becomes 1.25 and 2.000 becomes 2.
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') {
            result.pop_back();
        }
        if (result.back() == '.') {
            result.pop_back();
        }
    }
    // -0.0004 at 3 decimals prints as -0.000 and strips down to -0, so the sign is dropped here.
    return result == "-0" ? "0" : result;
}

std::string Quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            result.push_back('\\');
        }
        result.push_back(c);
    }
    return result + "\"";
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

// Holds the words before a separator is chosen, which lets Table and Csv share them. Matches keep
// the order they have in the identification.
std::vector<std::vector<std::string>> Lines(const Identification& identification) {
    const Recovery& r = identification.recovery;
    std::vector<std::vector<std::string>> lines = {
        {"scale", Number(r.x.scale), Number(r.y.scale)},
        {"separable", YesNo(identification.separable)},
        {"offset", Fixed(ReportedOffset(r.x), 3), Fixed(ReportedOffset(r.y), 3)},
        {"clamped", YesNo(identification.clamped)},
        {"light", r.light == Light::Gamma ? "gamma" : "linear"},
    };
    for (const KernelMatch& match : identification.matches) {
        lines.push_back({"match", match.kernel.Name(), "blur", Fixed(match.kernel.blur, 3),
                         "residual", Number(match.residual, 4)});
    }
    return lines;
}

std::string Joined(const std::vector<std::vector<std::string>>& lines, char separator) {
    std::string text;
    for (const auto& words : lines) {
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (w > 0) {
                text.push_back(separator);
            }
            text += words[w];
        }
        text.push_back('\n');
    }
    return text;
}

std::string SampleTable(const AxisRecovery& axis, int rows, const char* name, char separator) {
    std::string text = "# x k(x) along ";
    text.append(name);
    text.push_back('\n');
    for (const auto& [x, k] : AxisSamples(axis, rows)) {
        text.append(Number(x, 7));
        text.push_back(separator);
        text.append(Number(k, 7));
        text.push_back('\n');
    }
    return text;
}

std::string JsonSamples(const AxisRecovery& axis, int rows) {
    std::string text = "[";
    for (const auto& [x, k] : AxisSamples(axis, rows)) {
        // The text starts as the opening bracket, so a length above 1 means a pair is already
        // there and needs a comma after it.
        if (text.size() > 1) {
            text.push_back(',');
        }
        text.push_back('[');
        text.append(Number(x, 7));
        text.push_back(',');
        text.append(Number(k, 7));
        text.push_back(']');
    }
    text.push_back(']');
    return text;
}

std::string Json(const Identification& identification, const TextRequest& request) {
    const Recovery& r = identification.recovery;
    std::string text;
    const auto add = [&text](const std::string& part) { text.append(part); };
    add("{\"scale\":[");
    add(Number(r.x.scale));
    add(",");
    add(Number(r.y.scale));
    add("],\"separable\":");
    add(identification.separable ? "true" : "false");
    add(",\"offset\":[");
    add(Fixed(ReportedOffset(r.x), 3));
    add(",");
    add(Fixed(ReportedOffset(r.y), 3));
    add("],\"clamped\":");
    add(identification.clamped ? "true" : "false");
    add(",\"light\":\"");
    add(r.light == Light::Gamma ? "gamma" : "linear");
    add("\",\"matches\":[");
    for (std::size_t m = 0; m < identification.matches.size(); ++m) {
        const KernelMatch& match = identification.matches[m];
        add(m > 0 ? ",{\"name\":" : "{\"name\":");
        add(Quoted(match.kernel.Name()));
        add(",\"blur\":");
        add(Fixed(match.kernel.blur, 3));
        add(",\"residual\":");
        add(Number(match.residual, 4));
        add("}");
    }
    add("]");
    if (request.withSamples) {
        add(",\"samples\":{\"x\":");
        add(JsonSamples(r.x, request.samples));
        add(",\"y\":");
        add(JsonSamples(r.y, request.samples));
        add("}");
    }
    add("}\n");
    return text;
}

}  // namespace

// The bound is strict: a shift of 0.015 reads 0, one of 0.02 stays 0.02.
double ReportedOffset(const AxisRecovery& axis) {
    const double offset = axis.FirstPixelOffset();
    return std::fabs(offset) < kOffsetResolution ? 0.0 : offset;
}

std::vector<std::pair<double, double>> AxisSamples(const AxisRecovery& axis, int rows) {
    const double widening = axis.Widening();
    std::vector<std::pair<double, double>> samples;
    for (std::size_t s = 0; s < axis.distance.size(); ++s) {
        // Stretching x by the widening and dividing k by it leaves the area under the kernel
        // unchanged: with a widening of 2, distance 0.75 and weight 0.5 become (1.5, 0.25). There
        // must be at least as many weights as distances.
        samples.emplace_back(axis.distance[s] * widening, axis.weight[s] / widening);
    }
    std::sort(samples.begin(), samples.end());
    // An axis with no samples returns here whatever `rows` is, so front() and back() below have
    // something to read.
    if (rows <= 0 || samples.size() <= static_cast<std::size_t>(rows)) {
        return samples;
    }
    const double from = samples.front().first;
    const double width = (samples.back().first - from) / rows;
    std::vector<std::pair<double, double>> binned;
    std::size_t s = 0;
    for (int bin = 0; bin < rows; ++bin) {
        // The last bin ends at the largest x itself, since from + rows * width may round below it
        // and drop that sample. With x of 0, 1, 2, 3, 4 and 2 rows, the first bin takes 0 to 2
        // (mean 1) and the second 3 and 4 (mean 3.5).
        const double to = bin + 1 == rows ? samples.back().first : from + (bin + 1) * width;
        double sumX = 0.0;
        double sumK = 0.0;
        int count = 0;
        while (s < samples.size() && samples[s].first <= to) {
            sumX += samples[s].first;
            sumK += samples[s].second;
            ++count;
            ++s;
        }
        // An empty bin leaves no row, so fewer than `rows` may come back.
        if (count > 0) {
            binned.emplace_back(sumX / count, sumK / count);
        }
    }
    return binned;
}

std::string FormatIdentification(const Identification& identification, const TextRequest& request) {
    if (request.format == TextFormat::Json) {
        return Json(identification, request);
    }
    const char separator = request.format == TextFormat::Csv ? ',' : ' ';
    std::string text = Joined(Lines(identification), separator);
    if (request.withSamples) {
        text.push_back('\n');
        text.append(SampleTable(identification.recovery.x, request.samples, "x", separator));
        text.push_back('\n');
        text.append(SampleTable(identification.recovery.y, request.samples, "y", separator));
    }
    return text;
}

}  // namespace identify
