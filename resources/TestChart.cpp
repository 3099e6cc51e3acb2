#include "TestChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

// Geometry uses continuous coordinates in which pixel (x, y) covers [x, x + 1) x [y, y + 1), so
// its centre is (x + 0.5, y + 0.5). Hard-edged features test the pixel centre only (no
// anti-aliasing: their exact pixels are the point); the photo-like areas average 4 x 4 samples.
// Only +, -, *, /, sqrt and floor decide a pixel, with fused multiply-adds switched off in the
// build, so every IEEE platform gives the same bytes. The one exception, the zone plate's cos,
// differs between libm versions in the last bit at most, which rounding to 8 bits absorbs.

namespace {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Normalised(Vec3 a) {
    return a * (1.0 / std::sqrt(Dot(a, a)));
}
Vec3 Mix(Vec3 a, Vec3 b, double t) {
    return a * (1.0 - t) + b * t;
}

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double SmoothStep(double v) {
    const double t = Clamp01(v);
    return t * t * (3.0 - 2.0 * t);
}
std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0));
}
Rgb ToRgb(Vec3 c) {
    return {ToByte(c.x), ToByte(c.y), ToByte(c.z)};
}
Vec3 FromBytes(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kChartGround{112, 112, 112};

// A half-open rectangle of pixels.
struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

class Canvas {
public:
    Canvas(int width, int height) : m_Width(width), m_Height(height), m_Rgb(width * height * 3) {}

    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) {
            return;
        }
        std::uint8_t* p = &m_Rgb[(static_cast<std::size_t>(y) * m_Width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    void Fill(const Rect& r, Rgb c) {
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                Set(x, y, c);
            }
        }
    }

    // Colours every pixel of `r` from its centre.
    template <typename Shader>
    void Paint(const Rect& r, Shader shader) {
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                Set(x, y, shader(x + 0.5, y + 0.5));
            }
        }
    }

    // Colours the pixels of `r` for which the shader gives a colour, from their centres.
    template <typename Shader>
    void PaintWhere(const Rect& r, Shader shader) {
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                if (const std::optional<Rgb> c = shader(x + 0.5, y + 0.5)) {
                    Set(x, y, *c);
                }
            }
        }
    }

    // Colours every pixel of `r` with the mean of 4 x 4 samples: the "real content" areas.
    template <typename Shader>
    void PaintSmooth(const Rect& r, Shader shader) {
        constexpr int kSamples = 4;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                Vec3 sum;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        sum = sum + shader(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    }
                }
                Set(x, y, ToRgb(sum * (1.0 / (kSamples * kSamples))));
            }
        }
    }

    // A one-pixel line from (xa, ya) to (xb, yb), both ends included, by Bresenham's rule.
    void Line(int xa, int ya, int xb, int yb, Rgb c) {
        const int dx = std::abs(xb - xa);
        const int dy = -std::abs(yb - ya);
        const int stepX = xa < xb ? 1 : -1;
        const int stepY = ya < yb ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Set(xa, ya, c);
            if (xa == xb && ya == yb) {
                break;
            }
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                xa += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                ya += stepY;
            }
        }
    }

    std::vector<std::uint8_t> Take() { return std::move(m_Rgb); }

private:
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Rgb;
};

// ---------------------------------------------------------------------------------------------
// Pixel text: a 5 x 7 face of our own for the few characters the chart needs.

struct Glyph {
    char ch;
    std::array<std::uint8_t, 7> rows;  // five bits per row, the leftmost pixel in bit 4
};

constexpr std::array<Glyph, 22> kGlyphs{{
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
}};

const Glyph& FindGlyph(char ch) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.ch == ch) {
            return glyph;
        }
    }
    throw std::logic_error("the chart's pixel face has no glyph for a character it draws");
}

constexpr int kGlyphAdvance = 6;

int TextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

void DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb colour, int scale = 1) {
    for (char ch : text) {
        const Glyph& glyph = FindGlyph(ch);
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((glyph.rows[row] >> (4 - column)) & 1) {
                    canvas.Fill({x + column * scale, y + row * scale, x + (column + 1) * scale,
                                 y + (row + 1) * scale},
                                colour);
                }
            }
        }
        x += kGlyphAdvance * scale;
    }
}

// ---------------------------------------------------------------------------------------------
// Hard-edged features.

// Circular zone plate: cos(k r^2), whose local frequency k r / pi reaches the Nyquist limit at
// the panel's inscribed circle and aliases beyond it, in the corners.
void DrawZonePlate(Canvas& canvas, const Rect& panel) {
    const double cx = panel.x0 + panel.Width() / 2.0;
    const double cy = panel.y0 + panel.Height() / 2.0;
    const double k = 3.14159265358979323846 / panel.Width();
    canvas.Paint(panel, [&](double x, double y) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        const double v = 0.5 + 0.5 * std::cos(k * r2);
        return Rgb{ToByte(v), ToByte(v), ToByte(v)};
    });
}

// Siemens star with `cycles` black-white pairs. A pixel is light when sin(cycles * angle) > 0, the
// sign of Im((dx + i dy)^cycles): exact products, no angle is ever computed.
void DrawSiemensStar(Canvas& canvas, double cx, double cy, double radius, int cycles, Rgb dark,
                     Rgb light) {
    const Rect box{
        static_cast<int>(std::floor(cx - radius)), static_cast<int>(std::floor(cy - radius)),
        static_cast<int>(std::ceil(cx + radius)), static_cast<int>(std::ceil(cy + radius))};
    canvas.PaintWhere(box, [&](double x, double y) -> std::optional<Rgb> {
        const double dx = (x - cx) / radius;
        const double dy = (y - cy) / radius;
        if (dx * dx + dy * dy > 1.0) {
            return std::nullopt;
        }
        double re = 1.0;
        double im = 0.0;
        for (int i = 0; i < cycles; ++i) {
            const double nextRe = re * dx - im * dy;
            im = re * dy + im * dx;
            re = nextRe;
        }
        return im > 0.0 ? light : dark;
    });
}

// An angle given by its cosine and sine, written out so that no libm call decides an edge pixel.
struct Turn {
    double cosine;
    double sine;
};
constexpr Turn kTurn2{0.99939082701909573, 0.034899496702500969};
constexpr Turn kTurn5{0.99619469809174553, 0.087155742747658174};
constexpr Turn kTurn45{0.70710678118654752, 0.70710678118654752};
constexpr Turn kTurnMinus3{0.99862953475457383, -0.052335956242943835};

// A rectangle of half-sizes halfW x halfH about (cx, cy), turned clockwise on screen by `turn`,
// hard-edged, drawn inside `clip` only.
void DrawTurnedRect(Canvas& canvas, const Rect& clip, double cx, double cy, double halfW,
                    double halfH, Turn turn, Rgb colour) {
    canvas.PaintWhere(clip, [&](double x, double y) -> std::optional<Rgb> {
        const double dx = x - cx;
        const double dy = y - cy;
        const double u = dx * turn.cosine + dy * turn.sine;
        const double v = -dx * turn.sine + dy * turn.cosine;
        if (std::abs(u) <= halfW && std::abs(v) <= halfH) {
            return colour;
        }
        return std::nullopt;
    });
}

enum class Pattern { VerticalBars, HorizontalBars, Checkerboard, DiagonalBars };

// Two-colour pixel pattern of `pitch` pixels wide elements, phased to the rectangle's corner.
void DrawPattern(Canvas& canvas, const Rect& r, Pattern pattern, int pitch, Rgb a, Rgb b) {
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const int column = (x - r.x0) / pitch;
            const int row = (y - r.y0) / pitch;
            int phase = 0;
            switch (pattern) {
                case Pattern::VerticalBars:
                    phase = column;
                    break;
                case Pattern::HorizontalBars:
                    phase = row;
                    break;
                case Pattern::Checkerboard:
                    phase = column + row;
                    break;
                case Pattern::DiagonalBars:
                    phase = (x - r.x0 + y - r.y0) / pitch;
                    break;
            }
            canvas.Set(x, y, phase % 2 == 0 ? a : b);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Photo-like content: shaded balls on a soft ground, averaged over sub-pixel samples.

struct Ball {
    double cx;
    double cy;
    double radius;
    Vec3 colour;
    double gloss;          // strength of the highlight
    int highlightSquares;  // the highlight is (n.h)^(2^highlightSquares)
};

const Vec3 kLight = Normalised({-0.55, -0.7, 0.62});
const Vec3 kHalfway = Normalised(kLight + Vec3{0.0, 0.0, 1.0});

// The ball's colour at (x, y), lit from the upper left; `above` and `below` are the colours of the
// surroundings it reflects dimly from its upper and lower half.
std::optional<Vec3> ShadeBall(const Ball& ball, double x, double y, Vec3 above, Vec3 below) {
    const double nx = (x - ball.cx) / ball.radius;
    const double ny = (y - ball.cy) / ball.radius;
    const double rim = nx * nx + ny * ny;
    if (rim > 1.0) {
        return std::nullopt;
    }
    const Vec3 normal{nx, ny, std::sqrt(1.0 - rim)};
    const double diffuse = std::max(0.0, Dot(normal, kLight));
    double highlight = std::max(0.0, Dot(normal, kHalfway));
    for (int i = 0; i < ball.highlightSquares; ++i) {
        highlight *= highlight;
    }
    const Vec3 ambient = Mix(above, below, 0.5 + 0.5 * ny);
    const double fresnel = rim * rim * 0.35;
    const Vec3 body = ball.colour * (ambient * 0.32 + Vec3{0.85, 0.82, 0.78} * diffuse);
    return Mix(body, ambient, fresnel) + Vec3{1.0, 1.0, 1.0} * (highlight * ball.gloss);
}

// A soft, elliptical darkening under a ball resting on the ground.
double ContactShadow(const Ball& ball, double x, double y) {
    const double ex = (x - (ball.cx + 0.28 * ball.radius)) / (1.15 * ball.radius);
    const double ey = (y - (ball.cy + 0.93 * ball.radius)) / (0.26 * ball.radius);
    return 1.0 - 0.6 * SmoothStep(1.0 - (ex * ex + ey * ey) * 0.8);
}

// A soft round glow of the given size: 1 at its centre, falling off as 1 / (1 + d^2).
double Glow(double x, double y, double cx, double cy, double size) {
    const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (size * size);
    return 1.0 / (1.0 + d2);
}

struct Cloud {
    double cx;
    double cy;
    double width;
    double height;
    double density;
};

constexpr std::array<Cloud, 6> kClouds{{
    {96, 58, 60, 10, 0.55},
    {150, 66, 44, 8, 0.45},
    {60, 74, 36, 6, 0.35},
    {262, 120, 70, 7, 0.4},
    {318, 128, 40, 5, 0.35},
    {200, 168, 90, 5, 0.25},
}};

void DrawStillLife(Canvas& canvas, const Rect& panel) {
    const double left = panel.x0;
    const double top = panel.y0;
    const double horizon = top + 206.0;
    const Vec3 skyTop = FromBytes(38, 66, 128);
    const Vec3 skyLow = FromBytes(236, 196, 156);
    const Vec3 floorNear = FromBytes(96, 78, 66);
    const Vec3 floorFar = FromBytes(196, 164, 138);
    const Vec3 tileLight = FromBytes(214, 196, 170);
    const Vec3 tileDark = FromBytes(118, 100, 88);

    // Nearest first, so the first ball hit is the visible one.
    const std::array<Ball, 5> balls{{
        {left + 366, top + 436, 40, FromBytes(60, 170, 80), 0.25, 3},
        {left + 160, top + 378, 86, FromBytes(205, 32, 38), 0.9, 6},
        {left + 302, top + 344, 60, FromBytes(40, 84, 200), 0.7, 5},
        {left + 104, top + 270, 42, FromBytes(232, 228, 220), 0.6, 5},
        {left + 334, top + 262, 32, FromBytes(224, 168, 40), 0.8, 4},
    }};

    auto ground = [&](double x, double y) {
        if (y < horizon) {
            const double t = (y - top) / (horizon - top);
            Vec3 sky = Mix(skyTop, skyLow, t * t);
            sky = sky + FromBytes(120, 90, 50) * (0.8 * Glow(x, y, left + 372, top + 118, 26.0));
            // Soft, flat clouds, lit from above.
            double cloud = 0.0;
            for (const Cloud& c : kClouds) {
                const double dx = (x - (left + c.cx)) / c.width;
                const double dy = (y - (top + c.cy)) / c.height;
                const double f = 1.0 / (1.0 + dx * dx + dy * dy);
                cloud += c.density * f * f;
            }
            const Vec3 cloudColour =
                Mix(FromBytes(252, 248, 242), FromBytes(170, 160, 170), 0.35 * t);
            return Mix(sky, cloudColour, Clamp01(cloud));
        }
        // A tiled floor in perspective, fading to its mean with distance so it stays smooth.
        const double below = y - horizon;
        const double depth = 2600.0 / below;
        const double worldX = (x - (left + panel.Width() / 2.0)) * depth / 520.0;
        const int tile = static_cast<int>(std::floor(worldX) + std::floor(depth));
        const double contrast = SmoothStep((below - 12.0) / 180.0);
        const Vec3 tiles =
            Mix(Mix(tileLight, tileDark, 0.5), (tile & 1) ? tileLight : tileDark, contrast);
        const double t = Clamp01(below / (panel.y1 - horizon));
        Vec3 floorColour = Mix(Mix(floorFar, floorNear, t), tiles, 0.5 + 0.3 * t);
        for (const Ball& ball : balls) {
            floorColour = floorColour * ContactShadow(ball, x, y);
        }
        const double haze = Clamp01(1.0 - below / 70.0);
        return Mix(floorColour, skyLow, haze * haze * 0.8);
    };

    canvas.PaintSmooth(panel, [&](double x, double y) {
        for (const Ball& ball : balls) {
            if (const std::optional<Vec3> c = ShadeBall(ball, x, y, skyLow, floorNear)) {
                return *c;
            }
        }
        return ground(x, y);
    });
}

// ---------------------------------------------------------------------------------------------
// Panels.

void DrawStarPanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, {72, 72, 72});
    DrawSiemensStar(canvas, panel.x0 + panel.Width() / 2.0, panel.y0 + panel.Height() / 2.0,
                    panel.Width() / 2.0 - 4.0, 36, kBlack, kWhite);
}

// Bars, checkerboards and diagonals at pitches 1 to 4, each row labelled with its pitch.
void DrawResolutionPanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, {40, 40, 40});
    constexpr int kRowHeight = 52;
    constexpr int kRowStep = 62;
    constexpr int kPatchWidth = 52;
    constexpr int kPatchStep = 58;
    constexpr std::array<Pattern, 4> kPatterns{Pattern::VerticalBars, Pattern::HorizontalBars,
                                               Pattern::Checkerboard, Pattern::DiagonalBars};
    for (int pitch = 1; pitch <= 4; ++pitch) {
        const int y0 = panel.y0 + 6 + (pitch - 1) * kRowStep;
        const char label[2] = {static_cast<char>('0' + pitch), '\0'};
        DrawText(canvas, panel.x0 + 5, y0 + kRowHeight / 2 - 3, label, {220, 220, 220});
        for (int i = 0; i < 4; ++i) {
            const int x0 = panel.x0 + 16 + i * kPatchStep;
            DrawPattern(canvas, {x0, y0, x0 + kPatchWidth, y0 + kRowHeight}, kPatterns[i], pitch,
                        kWhite, kBlack);
        }
    }
}

// Full saturation around the colour circle: red, yellow, green, cyan, blue, magenta, red.
Vec3 Hue(double t) {
    const double h = t * 6.0;
    const int sector = std::min(5, static_cast<int>(std::floor(h)));
    const double f = h - sector;
    switch (sector) {
        case 0:
            return {1.0, f, 0.0};
        case 1:
            return {1.0 - f, 1.0, 0.0};
        case 2:
            return {0.0, 1.0, f};
        case 3:
            return {0.0, 1.0 - f, 1.0};
        case 4:
            return {f, 0.0, 1.0};
        default:
            return {1.0, 0.0, 1.0 - f};
    }
}

void DrawRampPanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, kChartGround);
    const std::array<std::pair<Vec3, Vec3>, 6> kRamps{{
        {{0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 0, 1}, {1, 1, 0}},
    }};
    constexpr int kRowHeight = 24;
    constexpr int kRowStep = 32;
    const int last = panel.Width() - 1;
    int y0 = panel.y0;
    for (const auto& [from, to] : kRamps) {
        canvas.Paint({panel.x0, y0, panel.x1, y0 + kRowHeight}, [&](double x, double) {
            return ToRgb(Mix(from, to, (x - 0.5 - panel.x0) / last));
        });
        y0 += kRowStep;
    }
    canvas.Paint({panel.x0, y0, panel.x1, y0 + kRowHeight}, [&](double x, double) {
        return ToRgb(Hue((x - 0.5 - panel.x0) / panel.Width()));
    });
    y0 += kRowStep;
    // Sixteen hard grey steps.
    const int stepWidth = panel.Width() / 16;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = static_cast<std::uint8_t>(i * 17);
        canvas.Fill({panel.x0 + i * stepWidth, y0, panel.x0 + (i + 1) * stepWidth, y0 + kRowHeight},
                    {v, v, v});
    }
}

// Turned squares for edge-spread measurement (5 degrees, high and low contrast), a 45-degree
// diamond and two long, nearly horizontal bars whose staircases run for dozens of pixels.
void DrawSlantedEdgePanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, {235, 235, 235});
    const double top = panel.y0;
    const double left = panel.x0;
    DrawTurnedRect(canvas, panel, left + 62, top + 70, 42, 42, kTurn5, {16, 16, 16});
    DrawTurnedRect(canvas, panel, left + 148, top + 70, 34, 34, kTurn5, {150, 150, 150});
    DrawTurnedRect(canvas, panel, left + 228, top + 70, 28, 28, kTurn45, {16, 16, 16});
    DrawTurnedRect(canvas, panel, left + 136, top + 146, 124, 6, kTurn2, {16, 16, 16});
    DrawTurnedRect(canvas, panel, left + 136, top + 172, 124, 3, kTurnMinus3, {16, 16, 16});
}

// A colour from the ordered set red, yellow, green, cyan, blue, magenta, white, black.
Rgb PinwheelColour(double dx, double dy) {
    static constexpr std::array<Rgb, 8> kColours{kRed,  kYellow,  kGreen, kCyan,
                                                 kBlue, kMagenta, kWhite, kBlack};
    int octant = 0;
    if (dy >= 0.0) {
        octant = dx >= 0.0 ? (dx >= dy ? 0 : 1) : (-dx <= dy ? 2 : 3);
    } else {
        octant = dx < 0.0 ? (-dx >= -dy ? 4 : 5) : (dx <= -dy ? 6 : 7);
    }
    return kColours[octant];
}

// Saturated colours meeting along hard edges: a Latin square in which every pair of red, green,
// blue and yellow touches, an eight-colour pinwheel for diagonal colour edges, and stripes of
// alternating colours one and two pixels wide.
void DrawColourEdgePanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, {24, 24, 24});
    constexpr std::array<std::array<Rgb, 4>, 4> kSquares{{
        {kRed, kGreen, kBlue, kYellow},
        {kBlue, kYellow, kRed, kGreen},
        {kGreen, kRed, kYellow, kBlue},
        {kYellow, kBlue, kGreen, kRed},
    }};
    constexpr int kSquareWidth = 44;
    constexpr int kSquareHeight = 48;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int x0 = panel.x0 + column * kSquareWidth;
            const int y0 = panel.y0 + row * kSquareHeight;
            canvas.Fill({x0, y0, x0 + kSquareWidth, y0 + kSquareHeight}, kSquares[row][column]);
        }
    }
    const int side = panel.x0 + 4 * kSquareWidth + 8;
    const double cx = (side + panel.x1) / 2.0;
    const double cy = panel.y0 + 48.0;
    canvas.PaintWhere({side, panel.y0, panel.x1, panel.y0 + 96},
                      [&](double x, double y) -> std::optional<Rgb> {
                          const double dx = x - cx;
                          const double dy = y - cy;
                          if (dx * dx + dy * dy > 40.0 * 40.0) {
                              return std::nullopt;
                          }
                          return PinwheelColour(dx, dy);
                      });
    DrawPattern(canvas, {side, panel.y0 + 100, panel.x1, panel.y0 + 144}, Pattern::VerticalBars, 1,
                kRed, kGreen);
    DrawPattern(canvas, {side, panel.y0 + 148, panel.x1, panel.y1 - 4}, Pattern::VerticalBars, 2,
                kBlue, kYellow);
}

// Single pixels on black: impulses of falling intensity, in colour, in pairs at growing
// separation and as squares of growing size; then single dark and bright pixels on grey, and
// single dark pixels on white.
void DrawImpulsePanel(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, kBlack);
    const int x0 = panel.x0;
    const int y0 = panel.y0;
    constexpr std::array<std::uint8_t, 4> kLevels{255, 192, 128, 64};
    for (int row = 0; row < 4; ++row) {
        const std::uint8_t v = kLevels[row];
        for (int x = x0 + 8; x < panel.x1 - 4; x += 8) {
            canvas.Set(x, y0 + 8 + row * 8, {v, v, v});
        }
    }
    constexpr std::array<Rgb, 6> kColours{kRed, kGreen, kBlue, kYellow, kCyan, kMagenta};
    for (int row = 0; row < 2; ++row) {
        int i = row * 3;
        for (int x = x0 + 8; x < panel.x1 - 4; x += 8) {
            canvas.Set(x, y0 + 44 + row * 8, kColours[i++ % kColours.size()]);
        }
    }
    // Pairs 1 to 8 pixels apart: where does each method still resolve two points?
    int x = x0 + 8;
    for (int gap = 1; gap <= 8; ++gap) {
        canvas.Set(x, y0 + 68, kWhite);
        canvas.Set(x + gap, y0 + 68, kWhite);
        x += gap + 12;
    }
    // Squares of 1 to 6 pixels.
    x = x0 + 8;
    for (int size = 1; size <= 6; ++size) {
        canvas.Fill({x, y0 + 80, x + size, y0 + 80 + size}, kWhite);
        x += size + 16;
    }
    // Single lines one pixel wide, alone on black.
    canvas.Fill({x0 + 8, y0 + 96, panel.x1 - 8, y0 + 97}, kWhite);
    for (int i = 0; i < 8; ++i) {
        canvas.Fill({x0 + 8 + i * 22, y0 + 104, x0 + 9 + i * 22, y0 + 134}, kWhite);
    }
    // Dark and bright impulses on grey.
    canvas.Fill({x0, y0 + 144, panel.x1, y0 + 216}, {128, 128, 128});
    for (int y = y0 + 152; y < y0 + 212; y += 8) {
        for (int xi = x0 + 8; xi < panel.x1 - 4; xi += 8) {
            canvas.Set(xi, y, ((xi - x0 + y - y0) / 8) % 2 == 0 ? kWhite : kBlack);
        }
    }
    // Dark impulses on white.
    canvas.Fill({x0, y0 + 224, panel.x1, panel.y1}, kWhite);
    for (int y = y0 + 232; y < panel.y1 - 4; y += 8) {
        for (int xi = x0 + 8; xi < panel.x1 - 4; xi += 8) {
            canvas.Set(xi, y, kBlack);
        }
    }
}

// One-pixel lines fanning out from the lower-left corner over every angle from 0 to 90 degrees.
void DrawLineFan(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, kBlack);
    const int ox = panel.x0 + 4;
    const int oy = panel.y1 - 5;
    const int right = panel.x1 - 5;
    const int top = panel.y0 + 4;
    for (int y = oy; y >= top; y -= 9) {
        canvas.Line(ox, oy, right, y, kWhite);
    }
    for (int x = right - 9; x >= ox; x -= 9) {
        canvas.Line(ox, oy, x, top, kWhite);
    }
}

// Pixel text at one and two pixels per dot, dark on light, light on dark and in colour, above a
// grey wedge.
void DrawTextCard(Canvas& canvas, const Rect& panel) {
    canvas.Fill(panel, {240, 240, 240});
    const int x0 = panel.x0 + 6;
    DrawText(canvas, x0, panel.y0 + 6, "TEXELSCOPE 1024x768", kBlack);
    DrawText(canvas, x0, panel.y0 + 18, "TEXELSCOPE", kBlack, 2);
    canvas.Fill({panel.x0, panel.y0 + 38, panel.x1, panel.y0 + 76}, kBlack);
    DrawText(canvas, x0, panel.y0 + 43, "TEXELSCOPE", kWhite, 2);
    DrawText(canvas, x0, panel.y0 + 63, "0123456789 - 2.5", kWhite);
    canvas.Fill({panel.x0, panel.y0 + 80, panel.x1, panel.y0 + 104}, {0, 0, 170});
    DrawText(canvas, x0, panel.y0 + 85, "1024x768", kYellow, 2);
    canvas.Fill({panel.x0, panel.y0 + 108, panel.x1, panel.y0 + 128}, {200, 0, 0});
    DrawText(canvas, x0, panel.y0 + 114, "TEXELSCOPE 1024x768", kCyan);
    const int stepWidth = TextWidth("0", 1) * 2;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = static_cast<std::uint8_t>(i * 17);
        canvas.Fill({panel.x0 + 2 + i * stepWidth, panel.y0 + 134,
                     panel.x0 + 2 + (i + 1) * stepWidth, panel.y1 - 4},
                    {v, v, v});
    }
}

// The sample of every feature that the first magnified view shows: a small Siemens star, single
// pixels, checkerboards of pitch 1 to 4 (top row); a 5-degree slanted corner, red, green, blue
// and yellow meeting, and a smooth shaded ball (bottom row). Cells are parted by 2-pixel gutters.
void DrawFocusCard(Canvas& canvas, const Rect& card) {
    canvas.Fill(card, kChartGround);
    const Rect star{card.x0, card.y0, card.x0 + 54, card.y0 + 63};
    const Rect impulses{star.x1 + 2, card.y0, star.x1 + 54, star.y1};
    const Rect checkers{impulses.x1 + 2, card.y0, card.x1, star.y1};
    const Rect edge{card.x0, star.y1 + 2, star.x1, card.y1};
    const Rect colours{impulses.x0, edge.y0, impulses.x1, card.y1};
    const Rect smooth{checkers.x0, edge.y0, card.x1, card.y1};

    canvas.Fill(star, {128, 128, 128});
    DrawSiemensStar(canvas, 495.0, 499.0, 22.0, 12, kBlack, kWhite);

    canvas.Fill(impulses, {8, 8, 8});
    constexpr std::array<Rgb, 7> kColours{kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite};
    for (int i = 0; i < 7; ++i) {
        const int x = impulses.x0 + 4 + i * 7;
        canvas.Set(x, impulses.y0 + 12, kWhite);
        canvas.Set(x, impulses.y0 + 19, kColours[i]);
        canvas.Set(x, impulses.y0 + 26, {128, 128, 128});
    }
    // Pairs 1, 2 and 3 pixels apart, then 2 x 2 and 3 x 3 dots beside single ones.
    int x = impulses.x0 + 4;
    for (int gap = 1; gap <= 3; ++gap) {
        canvas.Set(x, impulses.y0 + 35, kWhite);
        canvas.Set(x + gap, impulses.y0 + 35, kWhite);
        x += gap + 11;
    }
    x = impulses.x0 + 4;
    for (int size = 1; size <= 3; ++size) {
        canvas.Fill({x, impulses.y0 + 44, x + size, impulses.y0 + 44 + size}, kWhite);
        x += size + 13;
    }
    canvas.Fill({impulses.x0 + 4, impulses.y0 + 55, impulses.x1 - 4, impulses.y0 + 56}, kWhite);

    const int midX = checkers.x0 + 22;
    const int midY = checkers.y0 + 31;
    DrawPattern(canvas, {checkers.x0, checkers.y0, midX, midY}, Pattern::Checkerboard, 1, kWhite,
                kBlack);
    DrawPattern(canvas, {midX + 1, checkers.y0, checkers.x1, midY}, Pattern::Checkerboard, 2,
                kWhite, kBlack);
    DrawPattern(canvas, {checkers.x0, midY + 1, midX, checkers.y1}, Pattern::Checkerboard, 3,
                kWhite, kBlack);
    DrawPattern(canvas, {midX + 1, midY + 1, checkers.x1, checkers.y1}, Pattern::Checkerboard, 4,
                kWhite, kBlack);

    // The corner of a large dark square turned by 5 degrees: a near-vertical and a
    // near-horizontal edge.
    canvas.Fill(edge, {235, 235, 235});
    constexpr double kHalf = 60.0;
    const double cornerX = edge.x0 + 20.0;
    const double cornerY = edge.y0 + 12.0;
    DrawTurnedRect(canvas, edge, cornerX + kHalf * (kTurn5.cosine - kTurn5.sine),
                   cornerY + kHalf * (kTurn5.sine + kTurn5.cosine), kHalf, kHalf, kTurn5,
                   {16, 16, 16});

    const int splitX = colours.x0 + colours.Width() / 2;
    const int splitY = colours.y0 + 26;
    canvas.Fill({colours.x0, colours.y0, splitX, splitY}, kRed);
    canvas.Fill({splitX, colours.y0, colours.x1, splitY}, kGreen);
    // Below, blue and yellow meet along a 45-degree diagonal.
    canvas.Paint({colours.x0, splitY, colours.x1, colours.y1}, [&](double px, double py) {
        return px - colours.x0 < py - splitY + 12 ? kBlue : kYellow;
    });

    const Ball ball{smooth.x0 + 23.0, smooth.y0 + 24.0, 18.0, FromBytes(236, 132, 28), 0.8, 5};
    const Vec3 backTop = FromBytes(70, 96, 140);
    const Vec3 backLow = FromBytes(210, 200, 186);
    canvas.PaintSmooth(smooth, [&](double px, double py) {
        const Vec3 back = Mix(backTop, backLow, SmoothStep((py - smooth.y0) / smooth.Height()));
        if (const std::optional<Vec3> c = ShadeBall(ball, px, py, backLow, backTop)) {
            return *c;
        }
        return back * ContactShadow(ball, px, py);
    });
}

}  // namespace

std::vector<std::uint8_t> TestChart::DrawRgb() {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill({0, 0, kWidth, kHeight}, kChartGround);

    DrawZonePlate(canvas, {8, 8, 256, 256});
    DrawStarPanel(canvas, {264, 8, 512, 256});
    DrawResolutionPanel(canvas, {520, 8, 768, 256});
    DrawRampPanel(canvas, {776, 8, 1016, 256});

    DrawStillLife(canvas, {8, 264, 456, 760});
    DrawSlantedEdgePanel(canvas, {464, 264, 736, 456});
    DrawColourEdgePanel(canvas, {744, 264, 1016, 456});

    DrawFocusCard(canvas, {464, 464, 628, 592});
    DrawTextCard(canvas, {464, 600, 628, 760});
    DrawImpulsePanel(canvas, {636, 464, 828, 760});
    DrawLineFan(canvas, {836, 464, 1016, 760});
    return canvas.Take();
}

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value,
                     int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

std::vector<std::uint8_t> TestChart::EncodePackedDib(const std::vector<std::uint8_t>& rgb) {
    if (static_cast<std::int64_t>(rgb.size()) != kPixelBytes) {
        throw std::invalid_argument("the chart's pixel array has the wrong size");
    }
    std::vector<std::uint8_t> dib(kDibSize);
    PutLittleEndian(dib, 0, 40, 4);                                        // biSize
    PutLittleEndian(dib, 4, kWidth, 4);                                    // biWidth
    PutLittleEndian(dib, 8, kHeight, 4);                                   // biHeight: bottom-up
    PutLittleEndian(dib, 12, 1, 2);                                        // biPlanes
    PutLittleEndian(dib, 14, 24, 2);                                       // biBitCount
    PutLittleEndian(dib, 16, 0, 4);                                        // biCompression: BI_RGB
    PutLittleEndian(dib, 20, static_cast<std::uint32_t>(kPixelBytes), 4);  // biSizeImage
    PutLittleEndian(dib, 24, 2835, 4);                                     // biXPelsPerMeter
    PutLittleEndian(dib, 28, 2835, 4);                                     // biYPelsPerMeter
    PutLittleEndian(dib, 32, 0, 4);                                        // biClrUsed
    PutLittleEndian(dib, 36, 0, 4);                                        // biClrImportant

    constexpr std::size_t kRowBytes = kWidth * 3;
    for (int row = 0; row < kHeight; ++row) {
        const std::uint8_t* source = &rgb[static_cast<std::size_t>(kHeight - 1 - row) * kRowBytes];
        std::uint8_t* target = &dib[kDibHeaderSize + static_cast<std::size_t>(row) * kRowBytes];
        for (int x = 0; x < kWidth; ++x) {
            target[x * 3 + 0] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3 + 0];
        }
    }
    return dib;
}

std::vector<std::uint8_t> TestChart::EncodeBmpFile(const std::vector<std::uint8_t>& rgb) {
    constexpr std::size_t kFileHeaderSize = 14;
    const std::vector<std::uint8_t> dib = EncodePackedDib(rgb);
    std::vector<std::uint8_t> file(kFileHeaderSize + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    PutLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()), 4);
    PutLittleEndian(file, 10, static_cast<std::uint32_t>(kFileHeaderSize + kDibHeaderSize), 4);
    std::copy(dib.begin(), dib.end(), file.begin() + kFileHeaderSize);
    return file;
}
