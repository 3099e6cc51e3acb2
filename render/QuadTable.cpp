/*
 * Holds the four corners of a textured quad and draws them in immediate mode. The setters write
 * each corner's position and texture coordinates together, and DrawQuad sends them in index order,
 * which must run around the quad for GL_QUADS.
 */
#include "QuadTable.h"

#include "ZoomWindow.h"

bool QuadTable::SetCorner(int index, float x, float y, float z, float s, float t) {
    if (index < 0 || index > 3) {
        return false;
    }
    // QuadVertex keeps the texture coordinates first, unlike this method's parameters.
    m_Corners[index] = QuadVertex{s, t, x, y, z};
    return true;
}

bool QuadTable::SetFullQuad() {
    SetCorner(0, -1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    SetCorner(1, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f);
    SetCorner(2, 1.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    return SetCorner(3, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f);
}

bool QuadTable::SetZoomQuad(const ZoomWindow& zoom) {
    // The sums are rounded to 32-bit floats when stored, as the corners hold floats.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    // Added in double so that only the stored result is rounded.
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    SetCorner(0, -1.0f, 1.0f, 0.0f, zoom.x, top);
    SetCorner(1, -1.0f, -1.0f, 0.0f, zoom.x, zoom.y);
    SetCorner(2, 1.0f, -1.0f, 0.0f, right, zoom.y);
    return SetCorner(3, 1.0f, 1.0f, 0.0f, right, top);
}

void QuadTable::DrawQuad(GLenum primitive) const {
    glBegin(primitive);
    for (const QuadVertex& corner : m_Corners) {
        // The texture coordinate must come first, as glVertex emits the corner with the current
        // one. The stored z is not sent.
        glTexCoord2f(corner.s, corner.t);
        glVertex2f(corner.x, corner.y);
    }
    glEnd();
}
