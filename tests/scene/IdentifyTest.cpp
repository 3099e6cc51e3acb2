/*
 * Resamples the test pattern in memory with known settings and checks that the identification
 * reports those settings. A Resize describes the operation, Resized carries it out by weighing
 * source texels in two passes or, for a polar kernel, in one, and Identify gets only the resulting
 * picture. The parametrised cases compare the kernel, shift, light, clamping and separability
 * found with the Resize they came from. The remaining tests cover refusal of a flat picture, the
 * spacing of the pattern's features, the text formats and the binning of samples.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <functional>

#include "IdentificationText.h"
#include "KernelFit.h"
#include "KernelIdentification.h"
#include "KernelTable.h"
#include "SrgbCurve.h"
#include "TestPattern.h"

// The identification against resizes of the pattern made here, by a resampler of the test's own
// whose kernel, shift, light, clamping and shape are known: each is read back from the picture.
namespace {

using identify::GreyPicture;
using identify::PatternKind;
using identify::PatternLayout;

// Filled by position, with the rarer settings last so that most cases can leave them out.
struct Resize {
    // A table entry and its arguments, as the resampler weighs with it.
    const char* entry;
    // In the order the entry takes them: {0.0, 0.5} for "cubic" is Catmull-Rom, {3.0} for
    // "lanczos3" is its radius.
    kernels::KernelArgs args;
    PatternKind pattern;
    // The scale asked for; Resized rounds the output to whole pixels and samples with the scale
    // that results.
    double scale;
    // Where output pixel i samples: (i + 0.5) / scale - 0.5 + offset.
    double offset = 0.0;
    // Weighs the texels in linear light, converting them before the first pass and back after the
    // last.
    bool linear = false;
    // Cuts the first pass's result to 0..1 before the second reads it. It has no effect on a polar
    // resize, which does not read that result.
    bool clampBetween = false;
    // One kernel of the distance from the sample, not a product of two.
    bool polar = false;
    // The highest output level: 65535 for 16-bit rounding, 255 for 8-bit.
    int maxValue = 65535;
};

// From the stored value to the light the weighing is done in; Decode is its inverse and must get
// the same flag.
double Encode(double v, bool linear) {
    return linear ? kernels::SrgbToLinear(v) : v;
}

double Decode(double v, bool linear) {
    return linear ? kernels::LinearToSrgb(v) : v;
}

// The weights belong to consecutive source positions starting at `first`, which can be negative
// near the edge; whoever reads the texels clamps the positions.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// The normalised taps of a sample at `at`, the kernel widened by 1 / widening.
Taps TapsAt(const std::function<double(double)>& k, double radius, double at, double widening) {
    // With at = 10.2 and radius 2, a widening of 1 reaches from 8.2 to 12.2 and gives taps 9 to
    // 12. A widening of 0.5 doubles the reach to 4 and gives taps 7 to 14, with their distances
    // halved before the kernel is evaluated.
    Taps taps;
    const double reach = radius / widening;
    taps.first = static_cast<int>(std::ceil(at - reach));
    double sum = 0.0;
    for (int t = taps.first; t <= static_cast<int>(std::floor(at + reach)); ++t) {
        taps.weights.push_back(k((at - t) * widening));
        sum += taps.weights.back();
    }
    // Makes the weights sum to 1, so that a flat area keeps its value. The raw sum grows with the
    // number of taps when the kernel is widened, and a windowed sinc does not sum to exactly 1
    // even unwidened.
    for (double& w : taps.weights) {
        w /= sum;
    }
    return taps;
}

// The first pass makes rows of output width but source height; the second combines those rows into
// the output. The polar branch goes back to the source texels, because its weights cannot be split
// into one factor per axis.
GreyPicture Resized(const Resize& r) {
    const PatternLayout& layout = identify::Pattern(r.pattern);
    const kernels::KernelEntry* entry = kernels::FindKernelEntry(r.entry);
    const identify::FittedKernel kernel{entry, r.args, 1.0};
    const auto k = [&kernel](double x) { return kernel.Weight(x); };
    GreyPicture out;
    out.width = static_cast<int>(std::lround(layout.width * r.scale));
    out.height = static_cast<int>(std::lround(layout.height * r.scale));
    out.maxValue = r.maxValue;
    // The scale after rounding, which keeps the sampling aligned with both edges: a width of 101
    // at 0.45 becomes 45 pixels, so the scale used is 45 / 101 = 0.4455.
    const double sx = static_cast<double>(out.width) / layout.width;
    const double sy = static_cast<double>(out.height) / layout.height;
    // An enlargement keeps the kernel at its own width; a reduction stretches it by 1 / sx to
    // cover all the texels an output pixel stands for.
    const double widening = std::min(sx, 1.0);
    // Positions outside the pattern repeat its nearest edge texel.
    const auto texel = [&](int x, int y) {
        return Encode(
            layout.Value(std::clamp(x, 0, layout.width - 1), std::clamp(y, 0, layout.height - 1)),
            r.linear);
    };
    // A column's taps are the same in every row, so they are computed once.
    std::vector<Taps> across(out.width);
    for (int i = 0; i < out.width; ++i) {
        // Pixel centres lie at half positions: at scale 2, output pixel 0 samples 0.5 / 2 - 0.5 =
        // -0.25, a quarter texel left of the first texel's centre.
        across[i] = TapsAt(k, kernel.Radius(), (i + 0.5) / sx - 0.5 + r.offset, widening);
    }
    // The first pass along x into rows of floats, clamped or not.
    std::vector<double> first(static_cast<std::size_t>(out.width) * layout.height);
    for (int y = 0; y < layout.height; ++y) {
        for (int i = 0; i < out.width; ++i) {
            double v = 0.0;
            for (std::size_t n = 0; n < across[i].weights.size(); ++n) {
                v += across[i].weights[n] * texel(across[i].first + static_cast<int>(n), y);
            }
            first[static_cast<std::size_t>(y) * out.width + i] =
                r.clampBetween ? std::clamp(v, 0.0, 1.0) : v;
        }
    }
    out.values.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int j = 0; j < out.height; ++j) {
        const double at = (j + 0.5) / sy - 0.5 + r.offset;
        const Taps down = TapsAt(k, kernel.Radius(), at, widening);
        for (int i = 0; i < out.width; ++i) {
            double v = 0.0;
            // Weighs each texel of the square around the sample by its straight-line distance, and
            // divides by the sum of those weights because TapsAt normalises one axis only.
            if (r.polar) {
                const double ax = (i + 0.5) / sx - 0.5 + r.offset;
                const double reach = kernel.Radius() / widening;
                double sum = 0.0;
                for (int y = static_cast<int>(std::ceil(at - reach)); y <= at + reach; ++y) {
                    for (int x = static_cast<int>(std::ceil(ax - reach)); x <= ax + reach; ++x) {
                        const double w = k(std::hypot(ax - x, at - y) * widening);
                        v += w * texel(x, y);
                        sum += w;
                    }
                }
                v /= sum;
            } else {
                for (std::size_t n = 0; n < down.weights.size(); ++n) {
                    // `first` holds source rows only, so the row is clamped here, as `texel` does
                    // for columns.
                    const int y =
                        std::clamp(down.first + static_cast<int>(n), 0, layout.height - 1);
                    v += down.weights[n] * first[static_cast<std::size_t>(y) * out.width + i];
                }
            }
            // Overshoot is cut before the conversion back, so the curve gets values within 0..1.
            const double shown = Decode(std::clamp(v, 0.0, 1.0), r.linear);
            // Stored as a fraction that falls on a whole level: 0.5 at 255 levels is 127.5, rounds
            // to 128 and is kept as 0.50196.
            out.values[static_cast<std::size_t>(j) * out.width + i] =
                std::round(shown * r.maxValue) / r.maxValue;
        }
    }
    return out;
}

// `expected` is compared with the full name, parameters included, such as "cubic:0:0.75" where the
// kernel has no name of its own.
struct SyntheticCase {
    const char* what;
    Resize resize;
    const char* expected;
};

class SyntheticIdentifyTest : public ::testing::TestWithParam<SyntheticCase> {};

TEST_P(SyntheticIdentifyTest, ReadsBackWhatTheResizeDid) {
    const Resize& r = GetParam().resize;
    std::string error;
    const auto found = identify::Identify(Resized(r), error);
    ASSERT_TRUE(found) << error;
    // Guards the calls of front() below.
    ASSERT_FALSE(found->matches.empty());
    EXPECT_EQ(GetParam().expected, found->matches.front().kernel.Name());
    // The stretching of a reduction belongs to the scale, so the blur has to stay near 1 for those
    // cases too.
    EXPECT_NEAR(1.0, found->matches.front().kernel.blur, 0.02);
    EXPECT_EQ(r.linear, found->recovery.light == identify::Light::Linear);
    // Checked both ways: a resize without the clamp must also be reported as unclamped.
    EXPECT_EQ(r.clampBetween, found->clamped)
        << found->clampedResidual << " " << found->unclampedResidual;
    EXPECT_EQ(!r.polar, found->separable);
    // Resized applies the one offset to both axes, so both must report it.
    EXPECT_NEAR(r.offset, identify::ReportedOffset(found->recovery.x), 0.02);
    EXPECT_NEAR(r.offset, identify::ReportedOffset(found->recovery.y), 0.02);
}

constexpr double kThird = 1.0 / 3.0;

INSTANTIATE_TEST_SUITE_P(
    Resizes, SyntheticIdentifyTest,
    ::testing::Values(
        SyntheticCase{"CatmullRomUp", {"cubic", {0.0, 0.5}, PatternKind::Up, 3.3}, "catmull-rom"},
        SyntheticCase{
            "CubicOfItsOwnUp", {"cubic", {0.0, 0.75}, PatternKind::Up, 2.7}, "cubic:0:0.75"},
        SyntheticCase{"MitchellShiftedUp",
                      {"cubic", {kThird, kThird}, PatternKind::Up, 2.5, 0.2},
                      "mitchell"},
        SyntheticCase{"LanczosInLinearLightDown",
                      {"lanczos3", {3.0}, PatternKind::Down, 0.45, 0.0, true},
                      "lanczos3"},
        SyntheticCase{"LanczosClampedBetweenPassesUp",
                      {"lanczos3", {3.0}, PatternKind::Up, 3.7, 0.0, false, true},
                      "lanczos3"},
        SyntheticCase{
            "LanczosOfRadiusFiveDown", {"lanczos", {5.0}, PatternKind::Down, 0.6}, "lanczos:5"},
        SyntheticCase{
            "BlackmanOfRadiusFourUp", {"blackman", {4.0}, PatternKind::Up, 3.2}, "blackman:4"},
        SyntheticCase{"GaussianUp", {"gaussian", {0.7}, PatternKind::Up, 2.2}, "gaussian:0.7"},
        SyntheticCase{"LanczosInEightBitsUp",
                      {"lanczos3", {3.0}, PatternKind::Up, 3.0, 0.0, false, false, false, 255},
                      "lanczos3"}),
    [](const ::testing::TestParamInfo<SyntheticCase>& param) {
        return std::string(param.param.what);
    });

// A kernel of the distance alone is no product of its axes; its diagonals tell.
TEST(IdentifyTest, APolarKernelIsNotSeparable) {
    Resize r{"lanczos3", {3.0}, PatternKind::Up, 2.0};
    r.polar = true;
    std::string error;
    const auto found = identify::Identify(Resized(r), error);
    ASSERT_TRUE(found) << error;
    EXPECT_FALSE(found->separable) << found->productResidual;
}

TEST(IdentifyTest, APictureThatIsNoPatternIsRefusedWithAReason) {
    // Uniform grey has no features to locate. The test needs both an empty result and this phrase
    // in the message, so rewording the message means changing it here.
    GreyPicture flat;
    flat.width = flat.height = 300;
    flat.values.assign(300 * 300, 0.5);
    std::string error;
    EXPECT_FALSE(identify::Identify(flat, error));
    EXPECT_NE(std::string::npos, error.find("not a resized test pattern")) << error;
}

// Features never come within a spacing of each other, so that no response reaches the next.
TEST(IdentifyTest, EveryFeatureOfBothPatternsIsASpacingFromTheNext) {
    for (const PatternKind kind : {PatternKind::Up, PatternKind::Down}) {
        const PatternLayout& layout = identify::Pattern(kind);
        const std::vector<double> values = layout.Values();
        std::vector<std::pair<int, int>> marked;
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x) {
                // Any texel that differs from the background counts as part of a feature.
                if (values[static_cast<std::size_t>(y) * layout.width + x] != identify::kGround) {
                    marked.emplace_back(x, y);
                }
            }
        }
        // Two texels that belong to different features: Chebyshev distance 2 or more between
        // texels that are not neighbours along a line or inside the flag.
        const auto sameFeature = [&layout](std::pair<int, int> a, std::pair<int, int> b) {
            // Texels in one row or column are treated as one feature, which covers the lines; the
            // flag needs its own test because two of its texels can differ in both coordinates.
            const auto inFlag = [&layout](std::pair<int, int> p) {
                return p.first >= layout.flag.x && p.first < layout.flag.x + layout.flag.width &&
                       p.second >= layout.flag.y && p.second < layout.flag.y + layout.flag.height;
            };
            return (a.first == b.first || a.second == b.second || (inFlag(a) && inFlag(b)));
        };
        // Larger than any distance in a pattern, so the first pair measured replaces it.
        int closest = 1 << 30;
        // The strides of 7 and 3 try about one pair in 21, which limits a loop that grows with the
        // square of the marked texels.
        for (std::size_t a = 0; a < marked.size(); a += 7) {
            for (std::size_t b = 0; b < marked.size(); b += 3) {
                if (sameFeature(marked[a], marked[b])) {
                    continue;
                }
                // The larger of the two coordinate differences: (10, 10) and (13, 18) are 8 apart.
                closest =
                    std::min(closest, std::max(std::abs(marked[a].first - marked[b].first),
                                               std::abs(marked[a].second - marked[b].second)));
            }
        }
        EXPECT_GE(closest, layout.spacing) << static_cast<int>(kind);
        EXPECT_EQ(9U, layout.verticalLines.size());
        EXPECT_EQ(36U, layout.dots.size());
    }
}

TEST(IdentifyTest, JsonHoldsWhatTheLinesSay) {
    const Resize r{"cubic", {kThird, kThird}, PatternKind::Up, 2.0};
    std::string error;
    const auto found = identify::Identify(Resized(r), error);
    ASSERT_TRUE(found) << error;
    identify::TextRequest request;
    const std::string table = identify::FormatIdentification(*found, request);
    // Position 0 means the text begins with these lines; the residual's number is left open.
    EXPECT_EQ(0U, table.find("scale 2 2\nseparable yes\noffset 0 0\nclamped no\nlight gamma\n"
                             "match mitchell blur 1 residual "))
        << table;
    // The same request is changed step by step, so the sample settings made here still hold for
    // the CSV output below.
    request.format = identify::TextFormat::Json;
    request.withSamples = true;
    request.samples = 50;
    const QJsonObject json =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(identify::FormatIdentification(*found, request)))
            .object();
    EXPECT_EQ(2.0, json["scale"].toArray()[0].toDouble());
    EXPECT_TRUE(json["separable"].toBool());
    EXPECT_EQ(QStringLiteral("gamma"), json["light"].toString());
    const QJsonArray matches = json["matches"].toArray();
    // An assertion, so that matches[0] is read only when the counts agree.
    ASSERT_EQ(static_cast<qsizetype>(found->matches.size()), matches.size());
    EXPECT_EQ(QStringLiteral("mitchell"), matches[0].toObject()["name"].toString());
    const QJsonArray samples = json["samples"].toObject()["x"].toArray();
    // The limit of 50 is an upper bound, so the exact count is not fixed.
    EXPECT_GT(samples.size(), 20);
    EXPECT_LE(samples.size(), 50);
    request.format = identify::TextFormat::Csv;
    EXPECT_EQ(0U, identify::FormatIdentification(*found, request).find("scale,2,2\n"));
}

// With fewer samples than asked for every one is printed; with more, the means of equal bins.
TEST(IdentifyTest, SamplesAreBinnedOnlyWhenThereAreMoreThanAskedFor) {
    // In the kernel's units the distances become -1, -0.5, 0, 0.5, 1 and the weights 0, 0.5, 1,
    // 0.5, 0, by multiplying with the scale of 0.5 and dividing by it respectively.
    identify::AxisRecovery axis;
    axis.scale = 0.5;
    axis.distance = {-2.0, -1.0, 0.0, 1.0, 2.0};
    axis.weight = {0.0, 0.25, 0.5, 0.25, 0.0};
    const auto all = identify::AxisSamples(axis, 10);
    ASSERT_EQ(5U, all.size());
    // The widening undone: x in the kernel's units, k(x) = w / 0.5.
    EXPECT_DOUBLE_EQ(-1.0, all.front().first);
    EXPECT_DOUBLE_EQ(1.0, all[2].second);
    const auto binned = identify::AxisSamples(axis, 2);
    ASSERT_EQ(2U, binned.size());
    // These are the means of the first three samples: (-1 - 0.5 + 0) / 3 = -0.5 and (0 + 0.5 + 1)
    // / 3 = 0.5.
    EXPECT_DOUBLE_EQ(-0.5, binned[0].first);
    EXPECT_DOUBLE_EQ(0.5, binned[0].second);
}

}  // namespace
