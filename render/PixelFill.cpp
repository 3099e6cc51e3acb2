/*
 * Fills rectangles of the viewport with immediate-mode quads. Vertices are given directly in
 * normalised device coordinates, so the fixed-function matrices must be identity. FillBackground
 * builds on FillViewportPixels: it lays one level over the whole view and, for the checkerboard,
 * draws the dark squares over it through a stipple.
 */
#include "PixelFill.h"

#include "GLHeaders.h"

void FillViewportPixels(int x0, int y0, int x1, int y1, int viewportWidth, int viewportHeight) {
    if (x1 <= x0 || y1 <= y0 || viewportWidth <= 0 || viewportHeight <= 0) {
        return;
    }
    // Multiplying by 2.0 first keeps the division in floating point: pixel edge 200 of 800 lands
    // at -0.5.
    const auto ndcX = [viewportWidth](int x) { return 2.0 * x / viewportWidth - 1.0; };
    const auto ndcY = [viewportHeight](int y) { return 2.0 * y / viewportHeight - 1.0; };
    glBegin(GL_QUADS);
    glVertex2d(ndcX(x0), ndcY(y1));
    glVertex2d(ndcX(x0), ndcY(y0));
    glVertex2d(ndcX(x1), ndcY(y0));
    glVertex2d(ndcX(x1), ndcY(y1));
    glEnd();
}

void FillViewport() {
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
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
        // The dark squares in one quad through a polygon stipple. The stipple repeats every 32
        // pixels of the frame, a whole number of checkerboard periods, so shifting the pattern by
        // the viewport's origin anchors the squares at the view's lower-left corner.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        constexpr int kRepeat = 32;
        // C++'s remainder keeps the sign of its operand, so 32 is added to bring it into 0 to 31:
        // -8 becomes 24. With the viewport at x = 40, pattern column 8 gets view column 0, which
        // is where window pixel 40 reads the stipple.
        const auto phase = [](int value) { return ((value % kRepeat) + kRepeat) % kRepeat; };
        GLubyte pattern[kRepeat * kRepeat / 8] = {};
        for (int y = 0; y < kRepeat; ++y) {
            for (int x = 0; x < kRepeat; ++x) {
                const int viewX = phase(x - viewport[0]);
                const int viewY = phase(y - viewport[1]);
                if (Backgrounds::LevelAt(background, viewX, viewY) == Backgrounds::kCheckerDark) {
                    // Each row takes 4 bytes, leftmost pixel in the highest bit: x = 10 sets 0x20
                    // in the row's second byte.
                    pattern[y * kRepeat / 8 + x / 8] |= static_cast<GLubyte>(0x80u >> (x % 8));
                }
            }
        }
        GLint lsbFirst = GL_FALSE;
        glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst);
        // glPolygonStipple reads the pattern by the unpack state, so the bit order must match the
        // one built above; the caller's setting is put back afterwards.
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glPolygonStipple(pattern);
        glPixelStorei(GL_UNPACK_LSB_FIRST, lsbFirst);
        glEnable(GL_POLYGON_STIPPLE);
        setLevel(Backgrounds::kCheckerDark);
        FillViewportPixels(0, 0, viewportWidth, viewportHeight, viewportWidth, viewportHeight);
        glDisable(GL_POLYGON_STIPPLE);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}
