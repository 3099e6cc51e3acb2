#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What a picture with transparency is shown over. The checkerboard is in view pixels, from the
// view's lower-left corner, so it stays put while the picture pans and zooms over it. Plain
// values only: the CPU reference composites over the same background.
enum class Background : std::uint8_t { Checker, Black, White };

// The view's backdrop: whether the picture has alpha (only then is there anything behind it) and
// what lies behind.
struct Backdrop {
    bool pictureHasAlpha = false;
    Background background = Background::Checker;
};

namespace Backgrounds {

inline constexpr int kCheckerSize = 8;
inline constexpr std::uint8_t kCheckerLight = 204;
inline constexpr std::uint8_t kCheckerDark = 153;

// The grey level of view pixel (px, py), counted from the view's lower-left corner.
constexpr std::uint8_t LevelAt(Background background, int px, int py) {
    switch (background) {
        case Background::Black:
            return 0;
        case Background::White:
            return 255;
        case Background::Checker:
            break;
    }
    return ((px / kCheckerSize) + (py / kCheckerSize)) % 2 == 0 ? kCheckerLight : kCheckerDark;
}

// The names the command line and the settings use: "checker", "black", "white".
constexpr std::string_view Name(Background background) {
    switch (background) {
        case Background::Black:
            return "black";
        case Background::White:
            return "white";
        case Background::Checker:
            break;
    }
    return "checker";
}

constexpr std::optional<Background> FromName(std::string_view name) {
    for (const Background background : {Background::Checker, Background::Black, Background::White}) {
        if (Name(background) == name)
            return background;
    }
    return std::nullopt;
}

}  // namespace Backgrounds
