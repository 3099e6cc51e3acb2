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

void FillBackground(Background background, int viewportWidth, int viewportHeight) {
    const auto setLevel = [](std::uint8_t level) {
        const float value = level / 255.0f;
        glColor3f(value, value, value);
    };
    setLevel(Backgrounds::LevelAt(background, 0, 0));
    FillViewportPixels(0, 0, viewportWidth, viewportHeight, viewportWidth, viewportHeight);
    if (background == Background::Checker) {
        // The light squares lie under the whole view; the dark ones go on top in one batch.
        constexpr int size = Backgrounds::kCheckerSize;
        setLevel(Backgrounds::kCheckerDark);
        const auto ndcX = [viewportWidth](int x) { return 2.0 * x / viewportWidth - 1.0; };
        const auto ndcY = [viewportHeight](int y) { return 2.0 * y / viewportHeight - 1.0; };
        glBegin(GL_QUADS);
        for (int y = 0; y < viewportHeight; y += size) {
            for (int x = ((y / size) % 2 == 0) ? size : 0; x < viewportWidth; x += 2 * size) {
                const int x1 = x + size < viewportWidth ? x + size : viewportWidth;
                const int y1 = y + size < viewportHeight ? y + size : viewportHeight;
                glVertex2d(ndcX(x), ndcY(y1));
                glVertex2d(ndcX(x), ndcY(y));
                glVertex2d(ndcX(x1), ndcY(y));
                glVertex2d(ndcX(x1), ndcY(y1));
            }
        }
        glEnd();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}
