#include "TestPattern.h"

namespace identify {

namespace {

// Cells of one spacing each way; the lines and the rest start at cell 3.
constexpr int kCells = 12;
constexpr int kFirstCell = 3;
constexpr int kLines = kCells - kFirstCell;
constexpr int kDotsPerSide = 6;

bool Within(const PatternLine& line, int along) {
    return along >= line.from && along < line.to;
}

double StepValue(const PatternLine& step, int along) {
    return along < (step.from + step.to) / 2 ? kStepLow : kStepHigh;
}

// The value the features give texel (x, y), the ground where there is none.
double FeatureValue(const PatternLayout& layout, int x, int y) {
    for (const PatternLine& line : layout.verticalLines) {
        if (x == line.at && Within(line, y)) {
            return line.bright ? kBright : kDark;
        }
    }
    for (const PatternLine& line : layout.horizontalLines) {
        if (y == line.at && Within(line, x)) {
            return line.bright ? kBright : kDark;
        }
    }
    for (const PatternDot& dot : layout.dots) {
        if (x == dot.x && y == dot.y) {
            return dot.bright ? kBright : kDark;
        }
    }
    if (x == layout.verticalStep.at && Within(layout.verticalStep, y)) {
        return StepValue(layout.verticalStep, y);
    }
    if (y == layout.horizontalStep.at && Within(layout.horizontalStep, x)) {
        return StepValue(layout.horizontalStep, x);
    }
    if (x >= layout.flag.x && x < layout.flag.x + layout.flag.width && y >= layout.flag.y &&
        y < layout.flag.y + layout.flag.height) {
        return layout.flagLevel;
    }
    return kGround;
}

PatternLayout MakeLayout(PatternKind kind, int spacing, double flagLevel) {
    PatternLayout layout;
    layout.kind = kind;
    layout.spacing = spacing;
    layout.flagLevel = flagLevel;
    const int p = spacing;
    const int m = spacing;
    layout.width = layout.height = 2 * m + (kCells - 1) * p + 1;
    // Bright in pairs: the positions alternate in parity (the spacing is odd), so each level meets
    // both. The lines fill the cells 3 to 11 along the top and down the left side.
    for (int k = 0; k < kLines; ++k) {
        const bool bright = (k % 4) < 2;
        const int at = m + (kFirstCell + k) * p;
        layout.verticalLines.push_back({at, m, m + 2 * p, bright});
        layout.horizontalLines.push_back({at, m, m + 2 * p, bright});
    }
    for (int b = 0; b < kDotsPerSide; ++b) {
        for (int a = 0; a < kDotsPerSide; ++a) {
            layout.dots.push_back({m + 3 * p + a * p, m + 3 * p + b * p, (a + b) % 2 == 0});
        }
    }
    layout.verticalStep = {m + 10 * p, m + 3 * p, m + 5 * p, true};
    layout.horizontalStep = {m + 7 * p, m + 9 * p, m + 11 * p, true};
    layout.flag = {m + 9 * p, m + 9 * p, 2 * p, 2 * p};
    layout.values.resize(static_cast<std::size_t>(layout.width) * layout.height);
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x) {
            layout.values[static_cast<std::size_t>(y) * layout.width + x] =
                FeatureValue(layout, x, y);
        }
    }
    return layout;
}

}  // namespace

std::optional<PatternKind> ParsePatternKind(std::string_view name) {
    if (name == "up") {
        return PatternKind::Up;
    }
    if (name == "down") {
        return PatternKind::Down;
    }
    return std::nullopt;
}

const PatternLayout& Pattern(PatternKind kind) {
    // Prime spacings: 19 for kernels reaching 9 texels, 29 for 14 (lanczos3 reduced to 0.21).
    static const PatternLayout up = MakeLayout(PatternKind::Up, 19, 0.75);
    static const PatternLayout down = MakeLayout(PatternKind::Down, 29, 0.25);
    return kind == PatternKind::Up ? up : down;
}

}  // namespace identify
