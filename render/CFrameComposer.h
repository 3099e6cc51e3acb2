#pragma once

#include <vector>

#include "Background.h"
#include "RenderAreaLayout.h"

class CRenderView;
class CGLTexture;
class QuadTable;
struct ZoomWindow;

// The size of the main view a frame is drawn for, and where the overview stands beside it
// (RenderAreaLayout). Other sizes than 800 x 600 scale the tiles.
struct FrameGeometry {
    int mainWidth = 800;
    int mainHeight = 600;
    bool drawOverview = true;
    PixelRect overview = RenderAreaLayout{}.overview;
    // The picture's size, for the overview's letterbox; 0 lets the picture fill the overview.
    int pictureWidth = 0;
    int pictureHeight = 0;
    // What the overview shows behind a transparent picture, as the views do; null for nothing.
    const Backdrop* backdrop = nullptr;
};

// Draws one frame: clear, identity matrices, every tile in list order, then the overview with
// its red region marker (the picture letterboxed, the marker
// never smaller than 5 x 5 pixels nor under the frame). Presentation is the caller's.
class CFrameComposer {
public:
    static void DrawFrame(const std::vector<CRenderView*>& views, CGLTexture& texture,
                          const QuadTable& fullQuad, const ZoomWindow& zoom,
                          const FrameGeometry& geometry = {});
    // The tiles' overlays (texel grid, cross-hair) over a frame already drawn.
    static void DrawOverlays(const std::vector<CRenderView*>& views,
                             const FrameGeometry& geometry = {});
    // Whether any tile has an overlay to draw.
    static bool HasOverlays(const std::vector<CRenderView*>& views);
    // The whole picture letterboxed with its own aspect, framed, and the region's marker; a
    // transparent picture over the backdrop's background.
    static void DrawOverview(CGLTexture& texture, const QuadTable& fullQuad, const ZoomWindow& zoom,
                             const PixelRect& place, int pictureWidth = 0, int pictureHeight = 0,
                             const Backdrop* backdrop = nullptr);
};
