/*
 * Owns a frame buffer object with its colour and depth renderbuffers, and copies or reads back
 * what was drawn there. Create builds it and leaves it bound, and Bind makes it the target again;
 * both also make its frame line current and record the object in s_pBound, which
 * AlphaUnreadWhereDrawn consults. The GL calls need the context current, including those the
 * destructor makes through Delete.
 */
#include "CFrameBuffer.h"

#include <cstring>

#include "ImageBuffer.h"

CFrameBuffer* CFrameBuffer::s_pBound = nullptr;

CFrameBuffer::~CFrameBuffer() {
    Delete();
}

bool CFrameBuffer::Create(const ProcLookup& lookup, int width, int height, GLenum colourFormat) {
    // The old target goes first, so a failed Create leaves none behind rather than the previous
    // one.
    Delete();
    const bool loaded = m_Gl.Load(lookup);
    if (!loaded || width <= 0 || height <= 0) {
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_ColourFormat = colourFormat;
    m_Gl.genRenderbuffers(1, &m_hColour);
    m_Gl.bindRenderbuffer(GL_RENDERBUFFER, m_hColour);
    m_Gl.renderbufferStorage(GL_RENDERBUFFER, colourFormat, width, height);
    m_Gl.genRenderbuffers(1, &m_hDepth);
    m_Gl.bindRenderbuffer(GL_RENDERBUFFER, m_hDepth);
    m_Gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    m_Gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    m_Gl.genFramebuffers(1, &m_hFramebuffer);
    m_Gl.bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
    m_Gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_hColour);
    m_Gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_hDepth);
    if (m_Gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Delete();
        return false;
    }
    // The draw and read buffer choices belong to the bound frame buffer object, so setting them
    // once here is enough.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Without the strips the views draw their frame line as a line loop.
    m_Line.Create(lookup, width, height, colourFormat);
    m_Line.MakeCurrent();
    s_pBound = this;
    return true;
}

void CFrameBuffer::Delete() {
    m_Line.Delete();
    // Keeps AlphaUnreadWhereDrawn from following a pointer to a deleted target.
    if (s_pBound == this) {
        s_pBound = nullptr;
    }
    if (m_hFramebuffer != 0) {
        m_Gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Gl.deleteFramebuffers(1, &m_hFramebuffer);
        m_hFramebuffer = 0;
    }
    if (m_hColour != 0) {
        m_Gl.deleteRenderbuffers(1, &m_hColour);
        m_hColour = 0;
    }
    if (m_hDepth != 0) {
        m_Gl.deleteRenderbuffers(1, &m_hDepth);
        m_hDepth = 0;
    }
    m_nWidth = 0;
    m_nHeight = 0;
}

void CFrameBuffer::Bind() {
    if (m_hFramebuffer != 0) {
        m_Gl.bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
        m_Line.MakeCurrent();
        s_pBound = this;
    }
}

bool CFrameBuffer::AlphaUnreadWhereDrawn() {
    if (s_pBound == nullptr || s_pBound->m_bAlphaRead) {
        return false;
    }
    // Code that binds a frame buffer directly does not update s_pBound, so the driver is asked
    // what is really bound for drawing.
    GLint draw = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    return static_cast<GLuint>(draw) == s_pBound->m_hFramebuffer;
}

void CFrameBuffer::BlitTo(GLuint target, int targetWidth, int targetHeight) {
    if (m_hFramebuffer == 0) {
        return;
    }
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffer);
    m_Gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Nearest: on a scaled display every frame pixel becomes a crisp block, as a magnifier must.
    m_Gl.blitFramebuffer(0, 0, m_nWidth, m_nHeight, 0, 0, targetWidth, targetHeight,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds both the read and draw targets back to this frame; without it later draws would land
    // in `target`.
    m_Gl.bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
}

bool CFrameBuffer::ReadBgr(int x, int y, int width, int height, std::uint8_t* out) {
    if (m_hFramebuffer == 0 || out == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffer);
    // Drops errors left by earlier calls, so that the result speaks for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Pads each row to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_BGR, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

bool CFrameBuffer::ReadBgr16(int x, int y, int width, int height, std::uint8_t* out) {
    if (m_hFramebuffer == 0 || out == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    // At 6 bytes a pixel, 5 pixels take 30 bytes, stored as 32.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_BGR, GL_UNSIGNED_SHORT, out);
    return glGetError() == GL_NO_ERROR;
}
