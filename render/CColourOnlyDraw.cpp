/*
 * Clears only the alpha write flag for the object's lifetime; the destructor restores the saved
 * mask if the constructor changed it.
 */
#include "CColourOnlyDraw.h"

#include "CFrameBuffer.h"

CColourOnlyDraw::CColourOnlyDraw() {
    if (!CFrameBuffer::AlphaUnreadWhereDrawn()) {
        return;
    }
    glGetBooleanv(GL_COLOR_WRITEMASK, m_Mask);
    glColorMask(m_Mask[0], m_Mask[1], m_Mask[2], GL_FALSE);
    m_bMasked = true;
}

CColourOnlyDraw::~CColourOnlyDraw() {
    if (m_bMasked) {
        glColorMask(m_Mask[0], m_Mask[1], m_Mask[2], m_Mask[3]);
    }
}
