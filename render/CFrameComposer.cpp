#include "CFrameComposer.h"

#include "CGLTexture.h"
#include "CRenderView.h"
#include "GLHeaders.h"
#include "QuadTable.h"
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
        DrawOverview(texture, fullQuad, zoom);
    } else {
        // The overview leaves texturing on and the colour white for the next frame; so must we.
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
    }
}

void CFrameComposer::DrawOverview(CGLTexture& texture, const QuadTable& fullQuad,
                                  const ZoomWindow& zoom) {
    glViewport(kOverviewX, kOverviewY, kOverviewWidth, kOverviewHeight);
    texture.BindTexture();
    fullQuad.DrawQuad(GL_QUADS);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.0f, 0.0f);
    // The zoom window is in texture coordinates 0..1; the overview spans -1..1.
    const double left = 2.0 * zoom.x - 1.0;
    const double bottom = 2.0 * zoom.y - 1.0;
    const double right = left + 2.0 * zoom.width;
    const double top = bottom + 2.0 * zoom.height;
    glBegin(GL_LINE_LOOP);
    glVertex2d(left, bottom);
    glVertex2d(right, bottom);
    glVertex2d(right, top);
    glVertex2d(left, top);
    glVertex2d(left, bottom);
    glEnd();
    glColor3f(0.0f, 0.0f, 1.0f);
    CRenderView::DrawBorder();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}
