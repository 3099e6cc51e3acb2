#pragma once

#include <vector>

// The texel grid drawn over a view: a thin dark line with light edges on every texel border and a
// dot at every texel centre, where the kernels put the texel's value (i + 0.5). It appears once a
// texel spans 8 view pixels and fades in until 12, so it never clutters a minified view.
class CTexelGrid {
public:
    static constexpr double kFirstPixelsPerTexel = 8.0;
    static constexpr double kFullPixelsPerTexel = 12.0;

    // How opaque the grid is at that magnification: 0 up to 8 view pixels per texel, 1 from 12.
    static double Opacity(double pixelsPerTexel);

    // Along one view axis of `pixels` across which the texture coordinate runs from `low` to
    // `high`: the view positions, in pixels from the axis's start, of the texel borders (whole
    // texel indices 0 to pictureSize) and of the texel centres that fall inside the view.
    static std::vector<double> Borders(float low, float high, int pixels, int pictureSize);
    static std::vector<double> Centres(float low, float high, int pixels, int pictureSize);

    // Draws over the current viewport, width x height pixels, showing the coordinates of the
    // lower-left (sLow, tLow) to the upper-right (sHigh, tHigh) corner, for a picture of that
    // size. Leaves texturing off, blending off and the colour white.
    static void Draw(float sLow, float tLow, float sHigh, float tHigh, int width, int height,
                     int pictureWidth, int pictureHeight);
};
