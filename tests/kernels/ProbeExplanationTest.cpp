#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "CReferenceRenderer.h"
#include "ImageBuffer.h"
#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kWidth = 6;
constexpr int kHeight = 5;

// A picture whose texel at column c, row r from the top has red 40 c + 7, green 50 r + 3 and an
// irregular blue, so that every tap's value says where it came from.
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(RowSize(kWidth) * kHeight), 0);
    for (int j = 0; j < kHeight; ++j) {
        const int row = kHeight - 1 - j;
        for (int c = 0; c < kWidth; ++c) {
            std::uint8_t* p = &bytes[static_cast<std::size_t>(RowSize(kWidth) * j + 3 * c)];
            p[2] = static_cast<std::uint8_t>(40 * c + 7);
            p[1] = static_cast<std::uint8_t>(50 * row + 3);
            p[0] = static_cast<std::uint8_t>((c * 37 + row * 91) % 256);
        }
    }
    return bytes;
}

// The one-dimensional kernel each method applies, in double precision, for the expected weights.
double Kernel(int method, double x) {
    switch (method) {
        case kLinear:
        case kBiLinear:
            return TentWeight(static_cast<float>(x));
        default:
            return ShaderKernelWeight(method, static_cast<float>(x));
    }
}

struct Point {
    const char* what;
    double x, y;  // picture pixels from the top-left corner
};

// Interior points, a texel centre, a texel border, and one near each of the four edges.
constexpr Point kPoints[] = {
    {"interior", 2.8, 1.9},    {"texel centre", 3.5, 2.5}, {"texel border", 3.0, 2.0},
    {"left edge", 0.2, 2.3},   {"right edge", 5.9, 2.6},   {"top edge", 2.7, 0.1},
    {"bottom edge", 1.6, 4.8}, {"corner", 0.05, 4.95},
};

class ProbeExplanationTest : public ::testing::TestWithParam<int> {};

TEST_P(ProbeExplanationTest, TapsWeightsAndFractionExplainTheValue) {
    const int method = GetParam();
    const std::vector<std::uint8_t> bytes = Picture();
    const CReferenceRenderer reference(kWidth, kHeight, bytes.data());
    const std::size_t expectedTaps = method == kNearest ? 1 : IsBiCubicMethod(method) ? 16 : 4;
    const int gridSide = method == kNearest ? 1 : IsBiCubicMethod(method) ? 4 : 2;
    for (const Point& point : kPoints) {
        const float s = static_cast<float>(point.x / kWidth);
        const float t = static_cast<float>(1.0 - point.y / kHeight);
        const CReferenceRenderer::Explanation e = reference.Explain(method, s, t);
        SCOPED_TRACE(point.what);
        EXPECT_NEAR(point.x, e.x, 1e-5);
        EXPECT_NEAR(point.y, e.y, 1e-5);
        // The base texel is the centre above-left of the point; the fraction runs from it.
        EXPECT_EQ(static_cast<int>(std::floor(e.x - 0.5)), e.baseColumn);
        EXPECT_EQ(static_cast<int>(std::floor(e.y - 0.5)), e.baseRow);
        EXPECT_NEAR(e.x - 0.5 - e.baseColumn, e.a, 1e-12);
        EXPECT_NEAR(e.y - 0.5 - e.baseRow, e.b, 1e-12);
        EXPECT_GE(e.a, 0.0);
        EXPECT_LT(e.a, 1.0);
        ASSERT_EQ(expectedTaps, e.taps.size());

        double total = 0.0;
        std::array<double, 3> recomposed{};
        std::set<std::pair<int, int>> places;
        for (const CReferenceRenderer::Tap& tap : e.taps) {
            total += tap.weight;
            // Every tap lies inside the picture and carries that texel's own value.
            EXPECT_GE(tap.column, 0);
            EXPECT_LT(tap.column, kWidth);
            EXPECT_GE(tap.row, 0);
            EXPECT_LT(tap.row, kHeight);
            EXPECT_FLOAT_EQ((40 * tap.column + 7) / 255.0f, tap.value[0]);
            EXPECT_FLOAT_EQ((50 * tap.row + 3) / 255.0f, tap.value[1]);
            places.insert({tap.gridX, tap.gridY});
            for (int c = 0; c < 3; ++c) {
                recomposed[c] += tap.weight * tap.value[c];
            }
        }
        EXPECT_NEAR(1.0, total, 1e-6);
        EXPECT_EQ(expectedTaps, places.size()) << "each grid place once";
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(e.value[c], recomposed[c], 2e-6) << "channel " << c;
        }
        // The grid is listed top row first, left to right, and sits where the kernel reaches.
        for (std::size_t k = 0; k < e.taps.size(); ++k) {
            const CReferenceRenderer::Tap& tap = e.taps[k];
            EXPECT_EQ(static_cast<int>(k) % gridSide, tap.gridX);
            EXPECT_EQ(static_cast<int>(k) / gridSide, tap.gridY);
            if (method == kNearest) {
                EXPECT_EQ(std::clamp(static_cast<int>(std::floor(e.x)), 0, kWidth - 1), tap.column);
                EXPECT_EQ(std::clamp(static_cast<int>(std::floor(e.y)), 0, kHeight - 1), tap.row);
                continue;
            }
            const int first = gridSide == 4 ? -1 : 0;
            const int column = e.baseColumn + first + tap.gridX;
            const int row = e.baseRow + first + tap.gridY;
            EXPECT_EQ(std::clamp(column, 0, kWidth - 1), tap.column);
            EXPECT_EQ(std::clamp(row, 0, kHeight - 1), tap.row);
        }
        // The weights are the kernel's, separably, normalised.
        if (method != kNearest) {
            const int first = gridSide == 4 ? -1 : 0;
            double expectedTotal = 0.0;
            for (const CReferenceRenderer::Tap& tap : e.taps) {
                expectedTotal += Kernel(method, first + tap.gridX - e.a) *
                                 Kernel(method, first + tap.gridY - e.b);
            }
            for (const CReferenceRenderer::Tap& tap : e.taps) {
                const double expected = Kernel(method, first + tap.gridX - e.a) *
                                        Kernel(method, first + tap.gridY - e.b) / expectedTotal;
                EXPECT_NEAR(expected, tap.weight, 1e-5) << tap.gridX << "," << tap.gridY;
            }
        }
        // The value is the one a whole view would show there.
        const CReferenceRenderer::Rgb shaded = reference.Shade(method, s, t);
        EXPECT_EQ(shaded, e.value);
    }
}

TEST(ProbeExplanation, CatmullRomShowsItsNegativeLobesAndOvershoots) {
    // A bright texel in a dark row: beside it the Catmull-Rom kernel's negative lobe pulls the
    // result below zero, where the screen shows 0.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(RowSize(7)), 0);
    bytes[3 * 3 + 1] = 255;
    const CReferenceRenderer reference(7, 1, bytes.data());
    const CReferenceRenderer::Explanation e =
        reference.Explain(kBiCubicCatmullRom, static_cast<float>(4.9 / 7), 0.5f);
    int negative = 0;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        negative += tap.weight < 0.0 ? 1 : 0;
    }
    EXPECT_GT(negative, 0);
    EXPECT_LT(e.value[1], 0.0f);
}

TEST(ProbeExplanation, TexelsComeFromTheSourceOnlyWhereTheTapsAre) {
    // No copy of the picture: the source is asked for the few texels one point needs.
    std::vector<std::pair<int, int>> asked;
    const CReferenceRenderer reference(4000, 3000, [&asked](int i, int j) {
        asked.emplace_back(i, j);
        return CReferenceRenderer::Rgb{i / 4000.0f, j / 3000.0f, 0.5f};
    });
    const CReferenceRenderer::Explanation e = reference.Explain(kBiCubicBSpline, 0.25f, 0.5f);
    ASSERT_EQ(16u, e.taps.size());
    ASSERT_FALSE(asked.empty());
    for (const auto& [i, j] : asked) {
        EXPECT_NEAR(1000, i, 2);
        EXPECT_NEAR(1500, j, 2);
    }
}

std::string MethodName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Nearest",           "Linear",      "BiLinear",
                                        "BiCubicTriangular", "BiCubicBell", "BiCubicBSpline",
                                        "BiCubicCatmullRom"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(AllMethods, ProbeExplanationTest,
                         ::testing::Values(kNearest, kLinear, kBiLinear, kBiCubicTriangular,
                                           kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom),
                         MethodName);

}  // namespace
