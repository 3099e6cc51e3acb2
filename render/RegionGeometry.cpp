/*
 * Works out which part of a picture a view shows and where that part lies in pixels. A zoom window
 * gets its height from its width through HeightPerWidth and is then placed on the picture;
 * Constrained runs both steps after clamping the width. The sampling functions take the stored
 * float corners of an axis and tell which pixels lie on the picture and how strongly it is shrunk.
 * Letterbox and OverviewMarker lay out the overview, the second working within the rectangle that
 * shows the picture.
 */
#include "RegionGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

float Stored(double value) {
    return static_cast<float>(value);
}

// One axis of Placed: inside [0, 1] while the window is no larger than the picture, else centred.
float PlacedStart(float start, float size) {
    if (size > 1.0f) {
        // A window of size 1.5 starts at -0.25, leaving a margin of 0.25 on both sides.
        return Stored((1.0 - size) / 2.0);
    }
    if (start < 0.0f) {
        return 0.0f;
    }
    // Pulled back so that its far edge meets the picture's: a start of 0.75 with size 0.5 becomes
    // 0.5.
    if (double(start) + size > 1.0) {
        return Stored(1.0 - size);
    }
    return start;
}

}  // namespace

// Sizes below 1 are raised to 1, so the divisions by them below never meet zero.
RegionGeometry::RegionGeometry(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight)
    : m_nPictureWidth(std::max(pictureWidth, 1)),
      m_nPictureHeight(std::max(pictureHeight, 1)),
      m_nViewWidth(std::max(viewWidth, 1)),
      m_nViewHeight(std::max(viewHeight, 1)) {}

double RegionGeometry::HeightPerWidth() const {
    // Both products are exact in double, so a 4:3 picture in a 4:3 view gives exactly 1.
    return (double(m_nPictureWidth) * m_nViewHeight) / (double(m_nViewWidth) * m_nPictureHeight);
}

float RegionGeometry::HeightFor(float width) const {
    return Stored(width * HeightPerWidth());
}

double RegionGeometry::SmallestWidthLimit() const {
    return std::min(0.005, kSmallestTexelsAcross / m_nPictureWidth);
}

float RegionGeometry::SmallestWidth() const {
    const double byTexels = kSmallestTexelsAcross / m_nPictureWidth;
    // The texel limit takes over above 1600 texels: a width of 3200 gives 0.0025.
    return byTexels < 0.005 ? Stored(byTexels) : kSmallestWidth;
}

float RegionGeometry::FitWidth() const {
    // Both width and height must reach 1. A 2000 x 1000 picture in an 800 x 600 view has a ratio
    // of 1.5 and fits at width 1, height 1.5; a 1000 x 2000 one has 0.375 and needs a width of
    // about 2.67 to bring the height to 1.
    return Stored(std::max(1.0, 1.0 / HeightPerWidth()));
}

ZoomWindow RegionGeometry::Fit() const {
    return Placed(Shaped(0.0, 0.0, FitWidth()));
}

ZoomWindow RegionGeometry::Shaped(double x, double y, float width) const {
    return ZoomWindow{Stored(x), Stored(y), width, HeightFor(width)};
}

ZoomWindow RegionGeometry::Placed(const ZoomWindow& zoom) {
    ZoomWindow placed = zoom;
    placed.x = PlacedStart(zoom.x, zoom.width);
    placed.y = PlacedStart(zoom.y, zoom.height);
    return placed;
}

ZoomWindow RegionGeometry::Constrained(const ZoomWindow& zoom) const {
    // The smallest width is at most 0.005 and the fit at least 1, so the clamp's bounds are in
    // order. The incoming height is ignored, and the lower-left corner, not the centre, is held
    // while the width changes.
    const float width = std::clamp(zoom.width, SmallestWidth(), FitWidth());
    return Placed(Shaped(zoom.x, zoom.y, width));
}

double RegionGeometry::PixelsPerTexel(const ZoomWindow& zoom) const {
    return m_nViewWidth / (double(zoom.width) * m_nPictureWidth);
}

float RegionGeometry::SampleAt(float low, float high, int index, int pixels) {
    // The half moves the sample to the pixel's centre: pixel 0 of 4 across 0 to 1 samples 0.125.
    return Stored(low + (double(high) - low) * ((index + 0.5) / pixels));
}

PixelSpan RegionGeometry::InsideSpan(float low, float high, int pixels) {
    // With no pixels both loops are skipped, so SampleAt never divides by zero. From -0.25 to 1.25
    // over 6 pixels, the first samples -0.125 and the last 1.125, leaving [1, 5).
    PixelSpan span{0, std::max(pixels, 0)};
    // The samples grow monotonically across the axis.
    while (span.begin < span.end && SampleAt(low, high, span.begin, pixels) < 0.0f) {
        ++span.begin;
    }
    while (span.end > span.begin && SampleAt(low, high, span.end - 1, pixels) > 1.0f) {
        --span.end;
    }
    return span;
}

double RegionGeometry::TexelsPerPixel(float low, float high, int size, int pixels) {
    if (pixels <= 0) {
        // Minifies takes 0 as not shrinking.
        return 0.0;
    }
    return (static_cast<double>(high) - low) * size / pixels;
}

PixelRect Letterbox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
    PixelRect rect{0, 0, std::max(boxWidth, 0), std::max(boxHeight, 0)};
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        return rect;
    }
    // Compared in integers, so a picture of the box's own aspect fills it exactly.
    const long long wide = static_cast<long long>(pictureWidth) * boxHeight;
    const long long tall = static_cast<long long>(pictureHeight) * boxWidth;
    if (wide >= tall) {
        // Doubling, adding 1 and halving rounds to nearest in integers: a 300 x 200 picture in a
        // 100 x 100 box gives 133, then a height of 67. The odd spare row falls above the picture,
        // since y becomes 16.
        rect.height = std::max(1, static_cast<int>((2 * tall / pictureWidth + 1) / 2));
        rect.height = std::min(rect.height, boxHeight);
        rect.y = (boxHeight - rect.height) / 2;
    } else {
        rect.width = std::max(1, static_cast<int>((2 * wide / pictureHeight + 1) / 2));
        rect.width = std::min(rect.width, boxWidth);
        rect.x = (boxWidth - rect.width) / 2;
    }
    return rect;
}

namespace {

// One axis of the marker: [first, last) pixels within [1, boxSize - 1).
void MarkerAxis(double low, double high, int boxSize, int& first, int& count) {
    const int inner = std::max(boxSize - 2, 0);
    // Rounded outwards, so that pixels the region only partly covers are included.
    int begin = static_cast<int>(std::floor(low));
    int end = static_cast<int>(std::ceil(high));
    begin = std::clamp(begin, 1, boxSize - 1);
    end = std::clamp(end, 1, boxSize - 1);
    const int size = std::min(kMinimumMarker, inner);
    // A region from 50.2 to 51.4 in a box of 100 covers only 2 pixels, so it is widened around
    // 50.8 to [48, 53). The clamp then shifts the marker, keeping its size, off the box's frame.
    if (end - begin < size) {
        const double centre = std::clamp((low + high) / 2.0, 1.0, boxSize - 1.0);
        begin = static_cast<int>(std::lround(centre - size / 2.0));
        begin = std::clamp(begin, 1, std::max(boxSize - 1 - size, 1));
        end = begin + size;
    }
    first = begin;
    count = end - begin;
}

}  // namespace

PixelRect OverviewMarker(const ZoomWindow& zoom, const PixelRect& picture, int boxWidth,
                         int boxHeight) {
    PixelRect marker;
    // The window's fractions are scaled to the drawn picture and offset by its corner: 0.25 to
    // 0.75 of a picture 80 wide at x = 10 runs from 30 to 70.
    MarkerAxis(picture.x + double(zoom.x) * picture.width,
               picture.x + (double(zoom.x) + zoom.width) * picture.width, boxWidth, marker.x,
               marker.width);
    MarkerAxis(picture.y + double(zoom.y) * picture.height,
               picture.y + (double(zoom.y) + zoom.height) * picture.height, boxHeight, marker.y,
               marker.height);
    return marker;
}
