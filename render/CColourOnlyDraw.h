#pragma once

#include "GLHeaders.h"

// While alive, draws into a frame buffer whose alpha its owner never reads (CFrameBuffer::
// SetAlphaRead) leave that alpha as it is. A software driver builds each program it draws with
// twice where it may overwrite the whole target, a second version for blocks wholly covered;
// with a channel masked it builds one, about half the compile of a run whose shader cache is
// cold. Colour is written exactly as before. Draws into anything else are untouched.
class CColourOnlyDraw {
public:
    CColourOnlyDraw();
    ~CColourOnlyDraw();
    CColourOnlyDraw(const CColourOnlyDraw&) = delete;
    CColourOnlyDraw& operator=(const CColourOnlyDraw&) = delete;

private:
    bool m_bMasked = false;
    GLboolean m_Mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};
