#pragma once

#include "ZoomWindow.h"

// One axis of a view: the pixels [begin, end) whose centres sample the picture.
struct PixelSpan {
    int begin = 0;
    int end = 0;
};

// The shape of the zoom window for a W x H picture seen in a vw x vh view with square texels.
// The window keeps its lower-left corner and width as fractions of the picture; its height
// follows from them. Along an axis where the window is no larger than the picture it stays inside
// the picture; along an axis where it is larger, the picture stays centred in it.
// Plain arithmetic in double precision, every stored value a 32-bit float. No GL.
class RegionGeometry {
public:
    static constexpr int kDefaultViewWidth = 800;
    static constexpr int kDefaultViewHeight = 600;
    // The smallest width on pictures up to 1600 texels wide (the float nearest 0.005).
    static constexpr float kSmallestWidth = 0.005f;
    // Texels across the smallest region of wider pictures.
    static constexpr double kSmallestTexelsAcross = 8.0;

    RegionGeometry() = default;
    RegionGeometry(int pictureWidth, int pictureHeight, int viewWidth = kDefaultViewWidth,
                   int viewHeight = kDefaultViewHeight);

    int PictureWidth() const { return m_nPictureWidth; }
    int PictureHeight() const { return m_nPictureHeight; }
    int ViewWidth() const { return m_nViewWidth; }
    int ViewHeight() const { return m_nViewHeight; }

    // W x vh / (vw x H): exactly 1 for a 4:3 picture in a 4:3 view.
    double HeightPerWidth() const;
    // The height of a window of that width, as stored.
    float HeightFor(float width) const;
    // min(0.005, 8 / W), exactly, for comparisons.
    double SmallestWidthLimit() const;
    // The same as stored.
    float SmallestWidth() const;
    // The width at which the whole picture just fits the view.
    float FitWidth() const;

    // The whole picture, centred.
    ZoomWindow Fit() const;
    // A window of that corner and width with its height derived; nothing else changed.
    ZoomWindow Shaped(double x, double y, float width) const;
    // Keeps the window's width and height, and places it: inside the picture along an axis where
    // it is no larger than the picture, centred on it along an axis where it is larger.
    static ZoomWindow Placed(const ZoomWindow& zoom);
    // The width clamped between the smallest region and the fit, the height derived, then placed.
    ZoomWindow Constrained(const ZoomWindow& zoom) const;

    // View pixels per texel across the main view.
    double PixelsPerTexel(const ZoomWindow& zoom) const;

    // The texture coordinate sampled at the centre of pixel `index` of `pixels` across which the
    // coordinate runs from `low` to `high`, as the rasteriser interpolates it.
    static float SampleAt(float low, float high, int index, int pixels);
    // The pixels of such an axis whose sample lies on the picture (0 to 1 inclusive). Pixels before
    // `begin` and from `end` on show what lies outside the picture.
    static PixelSpan InsideSpan(float low, float high, int pixels);
    // Texels of a picture `size` texels long that one of `pixels` view pixels spans along an axis
    // whose coordinate runs from `low` to `high`: above 1 where the view shrinks the picture.
    // Worked out from the stored corners, as a GPU pass and the CPU reference both take them.
    static double TexelsPerPixel(float low, float high, int size, int pixels);
    // Whether an axis of that many texels per pixel shrinks the picture enough to prefilter: a
    // view meant to show one texel per pixel whose stored corners put it a rounding error above
    // 1 does not.
    static bool Minifies(double texelsPerPixel) { return texelsPerPixel > 1.0 + 1e-4; }

private:
    // Until a picture is known: the built-in picture's size.
    int m_nPictureWidth = 1024;
    int m_nPictureHeight = 768;
    int m_nViewWidth = kDefaultViewWidth;
    int m_nViewHeight = kDefaultViewHeight;
};

// A rectangle of pixels, x and y of its lower-left corner (OpenGL's window coordinates).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of a W x H picture's own aspect centred in a box, at least one pixel
// each way: how the overview shows the whole picture.
PixelRect Letterbox(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// What a view shows where it reaches past the picture: a neutral dark grey, stored as 64 of 255.
constexpr float kOutsideGrey = 64.0f / 255.0f;

// The overview's marker of the zoom window: the rectangle whose one-pixel outline is drawn, in
// pixels of a boxWidth x boxHeight overview in which `picture` shows the whole picture. It covers
// the region's pixels, is never smaller than kMinimumMarker each way (then centred on the
// region), and stays inside the box's one-pixel frame.
PixelRect OverviewMarker(const ZoomWindow& zoom, const PixelRect& picture, int boxWidth,
                         int boxHeight);
constexpr int kMinimumMarker = 5;
