#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The test pattern whose resized copy names the kernel that resized it. Features sit on a
// mid-grey ground, each at least one spacing from the next so that no kernel reach of up to half a
// spacing lets two responses meet:
// - vertical lines (their responses across give the kernel along x) and horizontal lines (along
//   y), each one texel wide and two spacings long, bright and dark in pairs, so that both levels
//   fall at every parity of position and gamma or linear light shows from how the two compare;
// - single texels, bright and dark, whose whole response tells a separable kernel (a product of
//   its two axes) from one that is not;
// - two steps from black to white, one along each axis, whose over- and undershoot in the first
//   pass shows whether a program clamps between its two passes;
// - a flat square whose level says which of the two patterns this is, so that the factor can be
//   read from the resized size alone.
// Features sit a prime spacing apart, so that a resize by any factor that is not a whole number
// meets them at many phases and its pixels sample the kernel's support densely. Plain arithmetic,
// no Qt.
namespace identify {

enum class PatternKind {
    // For enlargement: a spacing for kernels that reach up to 9 texels.
    Up,
    // For reduction, where the kernel is widened by the inverse of the factor: a wider spacing.
    Down,
};

std::optional<PatternKind> ParsePatternKind(std::string_view name);

// A line one texel wide from `from` to `to` (exclusive) along its length, at `at` across.
struct PatternLine {
    int at;
    int from;
    int to;
    bool bright;
};

struct PatternDot {
    int x;
    int y;
    bool bright;
};

struct PatternRect {
    int x;
    int y;
    int width;
    int height;
};

// Texel centres at whole numbers, y down from the top row.
struct PatternLayout {
    PatternKind kind = PatternKind::Up;
    int width = 0;
    int height = 0;
    // The distance between features; a kernel may reach half of it without two responses
    // meeting.
    int spacing = 0;
    // Lines along y (their position is x) and along x (their position is y).
    std::vector<PatternLine> verticalLines;
    std::vector<PatternLine> horizontalLines;
    std::vector<PatternDot> dots;
    // Black over the first half of their length, white over the second: one along x (position
    // y), one along y (position x).
    PatternLine horizontalStep;
    PatternLine verticalStep;
    PatternRect flag;
    double flagLevel = 0.0;

    // The value of texel (x, y) from 0 to 1.
    double Value(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    // Every texel, row after row from the top.
    const std::vector<double>& Values() const { return values; }
    // Made from the features once they are placed.
    std::vector<double> values;
};

constexpr double kGround = 0.5;
constexpr double kBright = 0.9;
constexpr double kDark = 0.1;
constexpr double kStepLow = 0.0;
constexpr double kStepHigh = 1.0;

const PatternLayout& Pattern(PatternKind kind);

}  // namespace identify
