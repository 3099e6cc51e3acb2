#include "TestPattern.h"

namespace identify {

namespace {

// Cells of one spacing each way; the lines and the rest start at cell 3.
constexpr int kCells = 12;
constexpr int kFirstCell = 3;
constexpr int kLines = kCells - kFirstCell;
constexpr int kDotsPerSide = 6;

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
    return layout;
}

bool Within(const PatternLine& line, int along) {
    return along >= line.from && along < line.to;
}

double StepValue(const PatternLine& step, int along) {
    return along < (step.from + step.to) / 2 ? kStepLow : kStepHigh;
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

double PatternLayout::Value(int x, int y) const {
    for (const PatternLine& line : verticalLines) {
        if (x == line.at && Within(line, y)) {
            return line.bright ? kBright : kDark;
        }
    }
    for (const PatternLine& line : horizontalLines) {
        if (y == line.at && Within(line, x)) {
            return line.bright ? kBright : kDark;
        }
    }
    for (const PatternDot& dot : dots) {
        if (x == dot.x && y == dot.y) {
            return dot.bright ? kBright : kDark;
        }
    }
    if (x == verticalStep.at && Within(verticalStep, y)) {
        return StepValue(verticalStep, y);
    }
    if (y == horizontalStep.at && Within(horizontalStep, x)) {
        return StepValue(horizontalStep, x);
    }
    if (x >= flag.x && x < flag.x + flag.width && y >= flag.y && y < flag.y + flag.height) {
        return flagLevel;
    }
    return kGround;
}

std::vector<double> PatternLayout::Values() const {
    std::vector<double> values(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            values[static_cast<std::size_t>(y) * width + x] = Value(x, y);
        }
    }
    return values;
}

const PatternLayout& Pattern(PatternKind kind) {
    // Prime spacings: 19 for kernels reaching 9 texels, 29 for 14 (lanczos3 reduced to 0.21).
    static const PatternLayout up = MakeLayout(PatternKind::Up, 19, 0.75);
    static const PatternLayout down = MakeLayout(PatternKind::Down, 29, 0.25);
    return kind == PatternKind::Up ? up : down;
}

}  // namespace identify
