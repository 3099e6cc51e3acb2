/*
 * Recovers the resizing kernel from a picture in two trial readings, one per light, and keeps the
 * one whose bright and dark lines agree better. The pattern is recognised first, because the
 * scales, the ground and the line positions all come from its layout. Each reading turns the
 * pixels near a line into weights, takes a shift from every line's centre of mass, and fits those
 * shifts so that the samples get distances from their line. The scales and the ground must be set
 * before a reading, and the distances settled before the two lights can be compared.
 */
#include "KernelRecovery.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "SrgbCurve.h"

namespace identify {

namespace {

// The flag pixel must lie strictly closer than this to the layout's flag level, on the scale from
// 0 to 1.
constexpr double kFlagTolerance = 0.08;

// Reads one axis's lines. `across(i, j)` is the value of output pixel i across the lines and j
// along them; `along` maps the other axis.
template <typename ValueAt>
std::vector<LineResponse> ReadLines(const std::vector<PatternLine>& lines, int spacing,
                                    const AxisRecovery& axis, const AxisRecovery& other,
                                    int acrossCount, int alongCount, int maxValue, Light light,
                                    double measuredGround, ValueAt valueAt) {
    const double half = spacing / 2.0;
    const double ground = Working(measuredGround, light);
    // Half a quantisation step inside each end of the range. With maxValue 255 the lower bound is
    // about 0.002, so a sample of 0 counts as clipped and a sample of 1/255 does not.
    const double low = 0.5 / maxValue;
    const double high = 1.0 - 0.5 / maxValue;
    std::vector<LineResponse> result;
    for (const PatternLine& line : lines) {
        // The rows along the line's middle, at least half a spacing from its ends.
        std::vector<int> rows;
        for (int j = 0; j < alongCount; ++j) {
            const double at = other.CentrePosition(j);
            // Keeps clear of the line's ends, where the response also depends on the other axis. A
            // line from 10 to 50 with spacing 8 is read between 14 and 45.
            if (at >= line.from + half && at <= line.to - 1 - half) {
                rows.push_back(j);
            }
        }
        if (rows.empty()) {
            continue;
        }
        LineResponse samples{static_cast<double>(line.at), line.bright, {}, {}};
        // The level is signed, so a pixel that moves from the ground towards kDark gets a positive
        // weight just as one moving towards kBright does, and both kinds of line can share one
        // curve.
        const double level = Working(line.bright ? kBright : kDark, light) - ground;
        for (int i = 0; i < acrossCount; ++i) {
            const double centre = axis.CentrePosition(i);
            // A pixel half a spacing or more away is left out, so that each sample is read against
            // the line nearest to it.
            if (std::fabs(centre - line.at) >= half) {
                continue;
            }
            double sum = 0.0;
            bool clipped = false;
            for (const int j : rows) {
                const double value = valueAt(i, j);
                clipped = clipped || value <= low || value >= high;
                sum += value;
            }
            // One clipped row drops the whole output pixel: its true value was cut off, and the
            // mean would carry that error into the weight.
            if (clipped) {
                continue;
            }
            samples.centres.push_back(centre);
            samples.weights.push_back(
                (Working(sum / static_cast<double>(rows.size()), light) - ground) / level);
        }
        // A line whose pixels were all clipped is still added, with no samples; Settle leaves it
        // out of the fit.
        result.push_back(std::move(samples));
    }
    return result;
}

// Each line's shift from the centre of its response.
std::vector<double> CentredShifts(const std::vector<LineResponse>& lines) {
    // This takes the kernel as symmetric, so that its centre of mass should fall on the line. For
    // a line at 20 with weights 0.25, 0.5, 0.25 at 18.5, 19.5, 20.5 the centre is 19.5 and the
    // shift 0.5. Every line gets an entry, 0 where there is no mass, to keep the indices in step
    // with the lines for Settle.
    std::vector<double> shifts;
    for (const LineResponse& line : lines) {
        double moment = 0.0;
        double mass = 0.0;
        for (std::size_t s = 0; s < line.centres.size(); ++s) {
            moment += line.weights[s] * line.centres[s];
            mass += line.weights[s];
        }
        shifts.push_back(mass > 1e-6 ? line.position - moment / mass : 0.0);
    }
    return shifts;
}

// The RMS distance of the dark lines' weights from the curve through the bright lines'.
double Mismatch(const AxisRecovery& axis) {
    const std::vector<LineResponse>& lines = axis.lines;
    std::vector<std::pair<double, double>> bright;
    std::vector<std::pair<double, double>> dark;
    // Runs on across the lines, since Settle stores the distances and weights as one flat list in
    // this same order.
    std::size_t next = 0;
    for (const LineResponse& line : lines) {
        auto& into = line.bright ? bright : dark;
        for (std::size_t s = 0; s < line.centres.size(); ++s, ++next) {
            into.emplace_back(axis.distance[next], axis.weight[next]);
        }
    }
    std::sort(bright.begin(), bright.end());
    double sum = 0.0;
    int count = 0;
    for (const auto& [d, w] : dark) {
        // The very low second value makes the search stop at the first bright sample whose
        // distance is at least d, whatever its weight.
        const auto above =
            std::lower_bound(bright.begin(), bright.end(), std::make_pair(d, -1e300));
        // Dark samples without a bright neighbour on both sides are skipped rather than
        // extrapolated.
        if (above == bright.begin() || above == bright.end()) {
            continue;
        }
        const auto below = above - 1;
        const double span = above->first - below->first;
        const double t = span > 0.0 ? (d - below->first) / span : 0.0;
        // Between bright samples (0.2, 0.9) and (0.4, 0.7), a dark sample at 0.3 is expected to
        // weigh 0.8; a weight of 0.78 adds 0.0004 to the sum.
        const double expected = below->second + t * (above->second - below->second);
        sum += (w - expected) * (w - expected);
        ++count;
    }
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

// Vertical lines give the x axis and horizontal ones the y axis, whose reader swaps the indices so
// that i still runs across the lines. Reading uses the unshifted centres only, so neither axis
// needs the other settled first.
void ReadBoth(const GreyPicture& picture, const PatternLayout& layout, Recovery& recovery,
              Light light) {
    recovery.x.lines =
        ReadLines(layout.verticalLines, layout.spacing, recovery.x, recovery.y, picture.width,
                  picture.height, picture.maxValue, light, recovery.ground,
                  [&picture](int i, int j) { return picture.At(i, j); });
    recovery.y.lines =
        ReadLines(layout.horizontalLines, layout.spacing, recovery.y, recovery.x, picture.height,
                  picture.width, picture.maxValue, light, recovery.ground,
                  [&picture](int i, int j) { return picture.At(j, i); });
    recovery.x.Settle(CentredShifts(recovery.x.lines));
    recovery.y.Settle(CentredShifts(recovery.y.lines));
}

// The median over the empty square before the first lines, half a spacing from everything.
double MeasuredGround(const GreyPicture& picture, const PatternLayout& layout, double sx,
                      double sy) {
    // Bounds in pattern texels: with a spacing of 16, the square from 8 to 40 on both axes.
    const double from = layout.spacing / 2.0;
    const double to = 2.5 * layout.spacing;
    std::vector<double> values;
    for (int j = 0; j < picture.height; ++j) {
        const double y = (j + 0.5) / sy - 0.5;
        if (y < from || y > to) {
            continue;
        }
        for (int i = 0; i < picture.width; ++i) {
            const double x = (i + 0.5) / sx - 0.5;
            if (x >= from && x <= to) {
                values.push_back(picture.At(i, j));
            }
        }
    }
    if (values.empty()) {
        return kGround;
    }
    // The median holds against a few stray pixels. A partial sort is enough; for an even count it
    // gives the upper of the two middle values.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

const PatternLayout* FindLayout(const GreyPicture& picture) {
    // Each pattern is tried with the scales its own size would imply, and the first whose flag
    // matches wins.
    for (const PatternKind kind : {PatternKind::Up, PatternKind::Down}) {
        const PatternLayout& layout = Pattern(kind);
        const double sx = static_cast<double>(picture.width) / layout.width;
        const double sy = static_cast<double>(picture.height) / layout.height;
        // The flag's centre in texels, times the scale, gives the output pixel that covers it: a
        // flag at 4, 8 wide, at scale 1.5 is looked up at pixel 12.
        const int i = static_cast<int>(
            std::floor((layout.flag.x + layout.flag.width / 2.0 - 0.5 + 0.5) * sx));
        const int j = static_cast<int>(
            std::floor((layout.flag.y + layout.flag.height / 2.0 - 0.5 + 0.5) * sy));
        if (i < 0 || j < 0 || i >= picture.width || j >= picture.height) {
            continue;
        }
        if (std::fabs(picture.At(i, j) - layout.flagLevel) < kFlagTolerance) {
            return &layout;
        }
    }
    return nullptr;
}

}  // namespace

double Working(double value, Light light) {
    return light == Light::Gamma ? value : kernels::SrgbToLinear(value);
}

double Displayed(double working, Light light) {
    return light == Light::Gamma ? working : kernels::LinearToSrgb(working);
}

double AxisRecovery::Position(int i) const {
    const double centre = CentrePosition(i);
    // The shift is evaluated at the unshifted centre, as in Settle. At scale 2 pixel 3 has its
    // centre at 1.25; offset 0.1 and slope 0.02 move it to 1.375.
    return centre + offset + slope * centre;
}

void AxisRecovery::Settle(const std::vector<double>& shifts) {
    std::vector<double> positions;
    std::vector<double> kept;
    for (std::size_t k = 0; k < lines.size() && k < shifts.size(); ++k) {
        // A line without samples has only a placeholder shift of 0, which would pull the fit.
        if (!lines[k].centres.empty()) {
            positions.push_back(lines[k].position);
            kept.push_back(shifts[k]);
        }
    }
    const double n = static_cast<double>(positions.size());
    offset = 0.0;
    slope = 0.0;
    if (n >= 1.0) {
        const double meanP = std::accumulate(positions.begin(), positions.end(), 0.0) / n;
        const double meanS = std::accumulate(kept.begin(), kept.end(), 0.0) / n;
        double covariance = 0.0;
        double variance = 0.0;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            covariance += (positions[k] - meanP) * (kept[k] - meanS);
            variance += (positions[k] - meanP) * (positions[k] - meanP);
        }
        // Shifts 0.1 and 0.3 at positions 10 and 30 give slope 0.01 and offset 0. A single line
        // has no variance, so its own shift becomes the offset for the whole axis.
        slope = variance > 0.0 ? covariance / variance : 0.0;
        offset = meanS - slope * meanP;
    }
    // Rebuilt in line order, then sample order, which Mismatch counts on to tell bright samples
    // from dark.
    distance.clear();
    weight.clear();
    for (const LineResponse& line : lines) {
        for (std::size_t s = 0; s < line.centres.size(); ++s) {
            const double at = line.centres[s];
            distance.push_back(at + offset + slope * at - line.position);
            weight.push_back(line.weights[s]);
        }
    }
}

std::optional<Recovery> Recover(const GreyPicture& picture, std::string& error) {
    if (picture.width < 8 || picture.height < 8) {
        error = "the picture is too small to be a resized test pattern";
        return std::nullopt;
    }
    const PatternLayout* layout = FindLayout(picture);
    if (layout == nullptr) {
        error =
            "the picture is not a resized test pattern (its flag square is not where a pattern "
            "of this size has it)";
        return std::nullopt;
    }
    Recovery recovery;
    recovery.layout = layout;
    recovery.x.scale = static_cast<double>(picture.width) / layout->width;
    recovery.y.scale = static_cast<double>(picture.height) / layout->height;
    // Keeps the lines at least four output pixels apart, as each line is sampled only within half
    // a spacing on either side.
    if (recovery.x.scale * layout->spacing < 4.0 || recovery.y.scale * layout->spacing < 4.0) {
        error = "the pattern was reduced too far to read its kernel (keep a factor above 0.2)";
        return std::nullopt;
    }
    recovery.ground = MeasuredGround(picture, *layout, recovery.x.scale, recovery.y.scale);
    // Copied once layout, scales and ground are known, so both readings start from the same
    // values.
    Recovery linear = recovery;
    ReadBoth(picture, *layout, recovery, Light::Gamma);
    ReadBoth(picture, *layout, linear, Light::Linear);
    const double gammaMismatch = std::hypot(Mismatch(recovery.x), Mismatch(recovery.y));
    const double linearMismatch = std::hypot(Mismatch(linear.x), Mismatch(linear.y));
    // A kernel without negative lobes or overlap (nearest) looks alike in both; gamma unless
    // linear light is plainly closer.
    const double noise = 1.0 / picture.maxValue / (kBright - kGround);
    // Linear light must win both by ratio and by three quantisation steps in weight units. With
    // maxValue 255 and a contrast of 0.25 those steps come to about 0.047, so mismatches of 0.10
    // in gamma and 0.05 in linear choose linear.
    if (linearMismatch < 0.7 * gammaMismatch && gammaMismatch - linearMismatch > 3.0 * noise) {
        recovery = std::move(linear);
        recovery.light = Light::Linear;
    }
    // Stored after the choice, because moving the linear reading in replaces the whole struct.
    recovery.gammaMismatch = gammaMismatch;
    recovery.linearMismatch = linearMismatch;
    if (recovery.x.distance.size() < 8 || recovery.y.distance.size() < 8) {
        error = "too few samples of the kernel could be read from the picture";
        return std::nullopt;
    }
    // A rounding error spread evenly over one step has an RMS of the step divided by the square
    // root of 12.
    recovery.noise = 1.0 / picture.maxValue / (kBright - kGround) / std::sqrt(12.0);
    return recovery;
}

}  // namespace identify
