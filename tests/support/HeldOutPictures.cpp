/*
 * Builds three synthetic pictures on the first call and returns a reference to that same array
 * from then on.
 */
#include "HeldOutPictures.h"

#include <cmath>
#include <random>

const std::array<HeldOutPicture, 3>& HeldOutPictures() {
    static const std::array<HeldOutPicture, 3> pictures = [] {
        std::mt19937 random(20270103);
        std::uniform_int_distribution<int> level(0, 255);
        return std::array<HeldOutPicture, 3>{
            FilledPicture(
                "noise", 23, 19,
                [&](int, int) {
                    // Braces evaluate left to right and pixels fill row by row, so changing the
                    // draw order or size changes the noise.
                    return std::array<int, 3>{level(random), level(random), level(random)};
                }),
            FilledPicture("step", 24, 16,
                          [](int x, int y) {
                              // Integer division moves the edge one column left every three rows:
                              // x = 13 in row 0, x = 8 in row 15.
                              const int v = x + y / 3 < 13 ? 0 : 255;
                              return std::array<int, 3>{v, v, 255 - v};
                          }),
            FilledPicture("photo", 26, 20, [](int x, int y) {
                const double sky = 200.0 - 4.0 * y;
                // Exactly 0 or 1, so the blends below pick one side; at x = 0 the ridge starts at
                // y = 13.
                const double ridge = y > 12 + 3.0 * std::sin(x * 0.7) ? 1.0 : 0.0;
                const double leaves = 40.0 * std::sin(x * 1.9) * std::cos(y * 2.3);
                return std::array<int, 3>{
                    static_cast<int>(sky * (1 - ridge) + (70 + leaves) * ridge),
                    static_cast<int>((sky + 20) * (1 - ridge) + (120 + leaves) * ridge),
                    static_cast<int>(250 * (1 - ridge) + (40 + leaves / 2) * ridge)};
            })};
    }();
    return pictures;
}
