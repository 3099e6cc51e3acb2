#pragma once

#include <array>

#include "GLHeaders.h"

// One drawn corner: texture coordinates, then the position in normalised device coordinates.
struct QuadVertex {
    float s = 0.0f;
    float t = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct ZoomWindow;

// Four corners in the order top-left, bottom-left, bottom-right, top-right.
class QuadTable {
public:
    bool SetCorner(int index, float x, float y, float z, float s, float t);
    // The whole picture stretched over the viewport.
    bool SetFullQuad();
    // The zoom window stretched over the viewport.
    bool SetZoomQuad(const ZoomWindow& zoom);
    // Draws the four corners as one textured primitive (every caller passes GL_QUADS).
    void DrawQuad(GLenum primitive) const;

    const QuadVertex& Corner(int index) const { return m_Corners[index]; }

private:
    std::array<QuadVertex, 4> m_Corners{};
};
