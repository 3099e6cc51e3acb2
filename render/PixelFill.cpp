#include "PixelFill.h"

#include "GLHeaders.h"

void FillViewportPixels(int x0, int y0, int x1, int y1, int viewportWidth, int viewportHeight) {
    if (x1 <= x0 || y1 <= y0 || viewportWidth <= 0 || viewportHeight <= 0) {
        return;
    }
    const auto ndcX = [viewportWidth](int x) { return 2.0 * x / viewportWidth - 1.0; };
    const auto ndcY = [viewportHeight](int y) { return 2.0 * y / viewportHeight - 1.0; };
    glBegin(GL_QUADS);
    glVertex2d(ndcX(x0), ndcY(y1));
    glVertex2d(ndcX(x0), ndcY(y0));
    glVertex2d(ndcX(x1), ndcY(y0));
    glVertex2d(ndcX(x1), ndcY(y1));
    glEnd();
}
