#include "CFrameComposer.h"

#include "CFrameLine.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "GLHeaders.h"
#include "PixelFill.h"
#include "QuadTable.h"
#include "RegionGeometry.h"
#include "ZoomWindow.h"

void CFrameComposer::DrawFrame(const std::vector<CRenderView*>& views, CGLTexture& texture,
                               const QuadTable& fullQuad, const ZoomWindow& zoom,
                               const FrameGeometry& geometry) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double sx = geometry.mainWidth / 800.0;
    const double sy = geometry.mainHeight / 600.0;
    for (CRenderView* view : views) {
        if (view != nullptr) {
            view->Draw(sx, sy);
        }
    }
    if (geometry.drawOverview) {
        DrawOverview(texture, fullQuad, zoom, geometry.overview, geometry.pictureWidth,
                     geometry.pictureHeight, geometry.backdrop);
    } else {
        // The overview leaves texturing on and the colour white for the next frame; so must we.
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
}

void CFrameComposer::DrawOverlays(const std::vector<CRenderView*>& views,
                                  const FrameGeometry& geometry) {
    if (!HasOverlays(views)) {
        return;
    }
    const double sx = geometry.mainWidth / 800.0;
    const double sy = geometry.mainHeight / 600.0;
    for (CRenderView* view : views) {
        if (view != nullptr) {
            view->DrawOverlays(sx, sy);
        }
    }
    // As a frame leaves it.
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}

bool CFrameComposer::HasOverlays(const std::vector<CRenderView*>& views) {
    for (const CRenderView* view : views) {
        if (view != nullptr && view->HasOverlays()) {
            return true;
        }
    }
    return false;
}

void CFrameComposer::DrawOverview(CGLTexture& texture, const QuadTable& fullQuad,
                                  const ZoomWindow& zoom, const PixelRect& place, int pictureWidth,
                                  int pictureHeight, const Backdrop* backdrop) {
    const PixelRect picture =
        pictureWidth > 0 && pictureHeight > 0
            ? Letterbox(pictureWidth, pictureHeight, place.width, place.height)
            : PixelRect{0, 0, place.width, place.height};
    glViewport(place.x, place.y, place.width, place.height);
    if (picture.width < place.width || picture.height < place.height) {
        glDisable(GL_TEXTURE_2D);
        glColor3f(kOutsideGrey, kOutsideGrey, kOutsideGrey);
        FillViewportPixels(0, 0, place.width, place.height, place.width, place.height);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    glViewport(place.x + picture.x, place.y + picture.y, picture.width, picture.height);
    const bool transparent = backdrop != nullptr && backdrop->pictureHasAlpha;
    if (transparent) {
        glDisable(GL_TEXTURE_2D);
        FillBackground(backdrop->background, picture.width, picture.height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The overview is navigation, not a method: it is prefiltered whatever the views do. An
    // opaque picture is drawn from a copy box-reduced to about the overview's size (made once per
    // picture, every texel counted), which costs a start far less than the driver building
    // mipmaps; a transparent one, whose coverage the copy would not weigh, through the mipmaps.
    // A picture the overview does not shrink needs neither, and a start skips building them.
    const bool minified = pictureWidth > picture.width || pictureHeight > picture.height;
    const GLuint reduced =
        transparent || !minified ? 0 : texture.OverviewCopy(picture.width, picture.height);
    const bool mipmapped = minified && reduced == 0 && texture.EnsureMipmaps();
    texture.BindTexture();
    if (reduced != 0) {
        glBindTexture(GL_TEXTURE_2D, reduced);
    } else if (mipmapped) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    fullQuad.DrawQuad(GL_QUADS);
    if (reduced != 0) {
        texture.BindTexture();
    } else if (mipmapped) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glDisable(GL_TEXTURE_2D);
    if (transparent) {
        glDisable(GL_BLEND);
    }

    glViewport(place.x, place.y, place.width, place.height);
    // A one-pixel outline of filled strips: exact pixels, inside the frame, never too small to
    // find.
    const PixelRect marker = OverviewMarker(zoom, picture, place.width, place.height);
    const int right = marker.x + marker.width;
    const int top = marker.y + marker.height;
    glColor3f(1.0f, 0.0f, 0.0f);
    FillViewportPixels(marker.x, marker.y, right, marker.y + 1, place.width, place.height);
    FillViewportPixels(marker.x, top - 1, right, top, place.width, place.height);
    FillViewportPixels(marker.x, marker.y, marker.x + 1, top, place.width, place.height);
    FillViewportPixels(right - 1, marker.y, right, top, place.width, place.height);
    CFrameLine::Draw();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}
