#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "CompareSettings.h"

// Everything the status line says, gathered by the window.
struct StatusInfo {
    // 0 to 255, or to 65535 where the picture has 16 bits a channel (`wide`).
    using Rgb = std::array<int, 3>;

    double pixelsPerTexel = 0;
    // The region in picture pixels from the picture's top-left corner.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    // Texels one view pixel spans, the larger of the two axes'; above 1 the view minifies.
    double minification = 0;
    // Whether minified views are prefiltered.
    bool prefiltered = false;
    // Where a draft decode reduced the picture: what it was reduced by and what that means.
    QString draft;

    // The view's pixels painted as clipped in the last frame; -1 while clipping is not shown.
    std::int64_t clippedPixels = -1;

    // What lies under the pointer; the rest is said only while it is over a view.
    bool overView = false;
    // On a view's frame line: nothing of a method or a texel is there to tell.
    bool onFrame = false;
    QString method;  // the method of the view under the pointer
    bool onPicture = false;
    int column = 0;
    int row = 0;
    bool texelKnown = false;
    // Straight (not premultiplied) where the picture has alpha, with the alpha beside it.
    Rgb texel{};
    bool alpha = false;
    int texelAlpha = 0;
    bool viewKnown = false;
    // What the frame shows: over the background where the picture has alpha, with the view's
    // own alpha (on the texel's scale) where it is known.
    Rgb view{};
    bool viewAlphaKnown = false;
    int viewAlpha = 0;
    // Whether the texel and the view are 16-bit values, as a 16-bit picture's frame holds them.
    bool wide = false;

    // While two methods are compared, a second line: their captions and, once measured, the
    // figures over the whole view of `comparedPixels` pixels.
    bool comparing = false;
    QString methodA;
    QString methodB;
    std::optional<CompareStats> compare;
    std::int64_t comparedPixels = 0;
    // While one side is the reference: the other side's method resized to the reference's size
    // against it ("max M mean X psnr P ssim S"), shown in place of the view's figures.
    QString referenceFigures;
};

// The texts the window shows about what it shows: the status line and the title. Widget-free,
// so that their wording is tested without a window.
class CStatusText {
public:
    // The zoom, the region and what lies under the pointer; while comparing, the comparison's
    // figures on a second line. Where one line would run past `columns` characters (0: no
    // limit) and the second is free, what lies under the pointer takes the second line.
    static QString Format(const StatusInfo& info, int columns = 0);
    // "NAME - W x H - Texelscope".
    static QString WindowTitle(const QString& pictureName, int width, int height);
    // "minified 7.5x" with one decimal where the view shrinks the picture, "(prefiltered)"
    // after it while the prefilter is on; empty where it does not.
    static QString Minification(double texelsPerPixel, bool prefiltered);
    // A zoom factor with three significant digits and no trailing zeros: "12.5x", "6.25x".
    static QString ZoomFactor(double pixelsPerTexel);
    // A premultiplied texel of 16-bit values to its straight colour on a 0 to `scale` scale
    // (255 or 65535), and its alpha on the same scale.
    static StatusInfo::Rgb Straight(const std::array<std::uint16_t, 4>& premultiplied, int scale,
                                    int* alpha);

private:
    static QString RegionPart(const StatusInfo& info);
    static QString PointerPart(const StatusInfo& info);
};
