#pragma once

#include <QPoint>
#include <optional>

#include "MethodChoice.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

class CViewLayout;
class ZoomNavigator;

// Where a pointer over the render area lands: the view tile under it, the sample point its pixel
// shows and the picture texel at that point. Plain arithmetic, no GL and no widgets.
struct ProbePoint {
    // Whether the pointer is over a tile at all.
    bool overView = false;
    // Whether the pixel is on the tile's frame line, which no method drew.
    bool onFrame = false;
    // The pixel in the tile, x from its left, y from its bottom, and the tile's size.
    int tileX = 0;
    int tileY = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // The same pixel in the frame, bottom-up (OpenGL's window coordinates).
    int frameX = 0;
    int frameY = 0;
    // The texture coordinate the pixel samples.
    float s = 0.0f;
    float t = 0.0f;
    // Whether (s, t) lies on the picture; only then the texel below is meaningful.
    bool onPicture = false;
    int column = 0;      // from the picture's left, 0-based
    int rowFromTop = 0;  // from the picture's top, 0-based
    int textureRow = 0;  // the same row counted from the bottom, as the texture stores it

    // The pointer's place across the tile as fractions from its lower-left corner, at the
    // pixel's centre: the point that a zoom about the pointer keeps still.
    double FractionX() const { return (tileX + 0.5) / tileWidth; }
    double FractionY() const { return (tileY + 0.5) / tileHeight; }
};

class CTexelProbe {
public:
    // Pointer at render-area pixel (px, py), y downward, over a tile whose viewport is given from
    // the lower-left corner of a main view mainHeight pixels high, as the tiles place themselves.
    static ProbePoint At(const ZoomWindow& zoom, int pictureWidth, int pictureHeight,
                         const PixelRect& tile, int px, int py, int mainHeight = 600);
    // The same over whichever tile of the layout lies under the pointer.
    static ProbePoint Under(const CViewLayout& layout, const ZoomNavigator& navigator,
                            QPoint pointer);
    // The tile's index in the layout's views, -1 when none is under the pointer.
    static int TileIndex(const CViewLayout& layout, QPoint pointer);
    // The method of the view under the pointer: the single view's, or its tile's; none over no
    // view.
    static std::optional<MethodChoice> MethodAt(const CViewLayout& layout, QPoint pointer);
    // The region's texels in picture pixels from the picture's top-left corner.
    struct Region {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
    };
    static Region RegionInPixels(const ZoomWindow& zoom, int pictureWidth, int pictureHeight);
};
