/*
 * Maps a pointer pixel to the view tile, sample point and texel it shows, by arithmetic alone and
 * without keeping state. Under asks the layout for the view at the pointer and hands its tile to
 * At, which does the conversion. TileIndex and MethodAt start from the same lookup, so all three
 * agree on which view is hit.
 */
#include "CTexelProbe.h"

#include <algorithm>
#include <cmath>

#include "CRenderView.h"
#include "CViewLayout.h"
#include "ZoomNavigator.h"

// A miss returns the default point, with overView false and a tile size of 0. FractionX and
// FractionY divide by that size, so they have a meaning only where overView is true.
ProbePoint CTexelProbe::At(const ZoomWindow& zoom, int pictureWidth, int pictureHeight,
                           const PixelRect& tile, int px, int py, int mainHeight) {
    ProbePoint point;
    // Tiles count rows from the bottom: with a height of 600, py 0 becomes row 599 and py 599
    // becomes row 0.
    const int frameY = mainHeight - 1 - py;
    if (tile.width <= 0 || tile.height <= 0 || px < tile.x || px >= tile.x + tile.width ||
        frameY < tile.y || frameY >= tile.y + tile.height) {
        return point;
    }
    point.overView = true;
    point.frameX = px;
    point.frameY = frameY;
    point.tileX = px - tile.x;
    point.tileY = frameY - tile.y;
    point.tileWidth = tile.width;
    point.tileHeight = tile.height;
    point.s = RegionGeometry::SampleAt(zoom.x, zoom.x + zoom.width, point.tileX, tile.width);
    point.t = RegionGeometry::SampleAt(zoom.y, zoom.y + zoom.height, point.tileY, tile.height);
    // A pixel can be over a view and still off the picture, where the zoom window reaches past it;
    // both edges count as on the picture.
    point.onPicture = point.s >= 0.0f && point.s <= 1.0f && point.t >= 0.0f && point.t <= 1.0f &&
                      pictureWidth > 0 && pictureHeight > 0;
    if (point.onPicture) {
        // A sample exactly on the far edge belongs to the last texel, as clamping draws it.
        point.column = std::min(static_cast<int>(std::floor(double(point.s) * pictureWidth)),
                                pictureWidth - 1);
        point.textureRow = std::min(static_cast<int>(std::floor(double(point.t) * pictureHeight)),
                                    pictureHeight - 1);
        // Of 480 rows, t = 1 gives 480, held to 479, which is row 0 from the top.
        point.rowFromTop = pictureHeight - 1 - point.textureRow;
    }
    return point;
}

CTexelProbe::Region CTexelProbe::RegionInPixels(const ZoomWindow& zoom, int pictureWidth,
                                                int pictureHeight) {
    Region region;
    region.left = double(zoom.x) * pictureWidth;
    // The zoom window's y starts at the picture's bottom: y 0.25 and height 0.5 of 400 rows give a
    // top of 100.
    region.top = (1.0 - double(zoom.y) - double(zoom.height)) * pictureHeight;
    region.width = double(zoom.width) * pictureWidth;
    region.height = double(zoom.height) * pictureHeight;
    return region;
}

ProbePoint CTexelProbe::Under(const CViewLayout& layout, const ZoomNavigator& navigator,
                              QPoint pointer) {
    const CRenderView* view = layout.ViewAt(pointer.x(), pointer.y());
    if (view == nullptr) {
        return {};
    }
    const PixelRect tile = layout.TileRect(*view);
    ProbePoint point = At(navigator.Zoom(), navigator.Geometry().PictureWidth(),
                          navigator.Geometry().PictureHeight(), tile, pointer.x(), pointer.y(),
                          layout.MainHeight());
    point.onFrame = layout.ShowsFrameLine() &&
                    CRenderView::IsOnFrameLine(point.tileX, point.tileY, tile.width, tile.height);
    return point;
}

int CTexelProbe::TileIndex(const CViewLayout& layout, QPoint pointer) {
    const CRenderView* view = layout.ViewAt(pointer.x(), pointer.y());
    const auto& views = layout.Views();
    const auto found = std::find(views.begin(), views.end(), view);
    return view != nullptr && found != views.end() ? static_cast<int>(found - views.begin()) : -1;
}

std::optional<MethodChoice> CTexelProbe::MethodAt(const CViewLayout& layout, QPoint pointer) {
    if (!layout.IsAllInOne()) {
        return layout.ViewAt(pointer.x(), pointer.y()) != nullptr
                   ? std::optional<MethodChoice>(layout.Method())
                   : std::nullopt;
    }
    // The tiles stand in the order of the tile set.
    const int tile = TileIndex(layout, pointer);
    // The bounds cover both -1 for no view and a view with no entry in the tile set.
    return tile >= 0 && tile < int(layout.Tiles().size())
               ? std::optional<MethodChoice>(layout.Tiles()[size_t(tile)])
               : std::nullopt;
}
