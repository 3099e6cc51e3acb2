#pragma once

#include <array>
#include <string>
#include <vector>

// Three small pictures none of the kernels was tuned on: noise, a hard step, and something smooth
// with detail, as a photograph has. Levels are R, G, B from 0 to 255 (a few of the photo's fall
// outside and are to be clamped), row by row from y = 0; the same on every run.
struct HeldOutPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 3>> rgb;

    const std::array<int, 3>& At(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * width + x];
    }
};

// A picture of `fill(x, y)`'s levels, filled row by row.
template <typename Fill>
HeldOutPicture FilledPicture(const std::string& name, int width, int height, Fill fill) {
    HeldOutPicture picture{name, width, height, {}};
    picture.rgb.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgb.push_back(fill(x, y));
        }
    }
    return picture;
}

const std::array<HeldOutPicture, 3>& HeldOutPictures();
