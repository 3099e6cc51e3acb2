#include "CTexelGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GLHeaders.h"
#include "PixelFill.h"

namespace {

// Positions of picture coordinates k + offset (in texels) inside a view axis.
std::vector<double> Positions(float low, float high, int pixels, int pictureSize, double offset,
                              int count) {
    std::vector<double> positions;
    const double span = double(high) - low;
    if (pixels <= 0 || pictureSize <= 0 || span <= 0.0) {
        return positions;
    }
    // The view shows span * pictureSize texels. For 800 pixels over a span of 0.1 in a picture 400
    // texels wide, that is 40 texels at 20 pixels each.
    const double pixelsPerTexel = pixels / (span * pictureSize);
    // Only the texels the view can show are visited, however large the picture.
    const int first = std::max(0, static_cast<int>(std::floor(low * double(pictureSize))) - 1);
    // The range is rounded outwards, so it may hold a texel just outside the view at either end;
    // the position test in the loop drops those. The clamp to count - 1 keeps borders and centres
    // within the picture when the view reaches past it.
    const int last = std::min(count - 1, static_cast<int>(std::ceil(high * double(pictureSize))));
    for (int k = first; k <= last; ++k) {
        const double position = (k + offset - double(low) * pictureSize) * pixelsPerTexel;
        if (position >= 0.0 && position <= pixels) {
            positions.push_back(position);
        }
    }
    return positions;
}

// The pixel a position falls in, kept inside the axis.
int PixelOf(double position, int pixels) {
    // A position may equal the axis length, as Positions keeps both ends. On an 800 pixel axis,
    // 800.0 would give pixel 800, so it is pulled back to 799.
    return std::clamp(static_cast<int>(std::floor(position)), 0, pixels - 1);
}

// The pixels [begin, end) of a view axis the picture covers: its edges where they fall inside
// the view, else the view's own ends, so that texels cut by the view's edge keep their lines.
std::pair<int, int> PictureSpan(float low, float high, int pixels) {
    const double span = double(high) - low;
    const double start = -double(low) / span * pixels;
    const double end = (1.0 - double(low)) / span * pixels;
    return {start > 0.0 ? PixelOf(start, pixels) : 0,
            end < pixels ? PixelOf(end, pixels) + 1 : pixels};
}

}  // namespace

double CTexelGrid::Opacity(double pixelsPerTexel) {
    // A linear ramp: 10 pixels per texel gives (10 - 8) / (12 - 8) = 0.5.
    return std::clamp(
        (pixelsPerTexel - kFirstPixelsPerTexel) / (kFullPixelsPerTexel - kFirstPixelsPerTexel), 0.0,
        1.0);
}

std::vector<double> CTexelGrid::Borders(float low, float high, int pixels, int pictureSize) {
    // A picture of n texels has n + 1 borders, counting both outer edges, but only n centres.
    return Positions(low, high, pixels, pictureSize, 0.0, pictureSize + 1);
}

std::vector<double> CTexelGrid::Centres(float low, float high, int pixels, int pictureSize) {
    return Positions(low, high, pixels, pictureSize, 0.5, pictureSize);
}

void CTexelGrid::Draw(float sLow, float tLow, float sHigh, float tHigh, int width, int height,
                      int pictureWidth, int pictureHeight) {
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return;
    }
    const double pixelsPerTexel = width / ((double(sHigh) - sLow) * pictureWidth);
    const double opacity = Opacity(pixelsPerTexel);
    if (opacity <= 0.0) {
        return;
    }
    const std::vector<double> columns = Borders(sLow, sHigh, width, pictureWidth);
    const std::vector<double> rows = Borders(tLow, tHigh, height, pictureHeight);
    if (columns.empty() && rows.empty()) {
        return;
    }
    // Lines run across the picture's own extent in the view, partial texels at its edges
    // included.
    const auto [left, right] = PictureSpan(sLow, sHigh, width);
    const auto [bottom, top] = PictureSpan(tLow, tHigh, height);

    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float light = static_cast<float>(0.55 * opacity);
    const float dark = static_cast<float>(0.8 * opacity);
    // The light edges first, then the dark lines over them, so crossings stay dark.
    glColor4f(1.0f, 1.0f, 1.0f, light);
    for (const double x : columns) {
        const int c = PixelOf(x, width);
        FillViewportPixels(c - 1, bottom, c, top, width, height);
        FillViewportPixels(c + 1, bottom, c + 2, top, width, height);
    }
    for (const double y : rows) {
        const int r = PixelOf(y, height);
        FillViewportPixels(left, r - 1, right, r, width, height);
        FillViewportPixels(left, r + 1, right, r + 2, width, height);
    }
    glColor4f(0.0f, 0.0f, 0.0f, dark);
    for (const double x : columns) {
        const int c = PixelOf(x, width);
        FillViewportPixels(c, bottom, c + 1, top, width, height);
    }
    for (const double y : rows) {
        const int r = PixelOf(y, height);
        FillViewportPixels(left, r, right, r + 1, width, height);
    }
    // Dots: a light pixel ringed in dark at every texel centre.
    const std::vector<double> centreColumns = Centres(sLow, sHigh, width, pictureWidth);
    const std::vector<double> centreRows = Centres(tLow, tHigh, height, pictureHeight);
    for (const double y : centreRows) {
        const int r = PixelOf(y, height);
        for (const double x : centreColumns) {
            const int c = PixelOf(x, width);
            glColor4f(0.0f, 0.0f, 0.0f, dark);
            FillViewportPixels(c - 1, r - 1, c + 2, r + 2, width, height);
            glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(opacity));
            FillViewportPixels(c, r, c + 1, r + 1, width, height);
        }
    }
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
