/*
 * Owns a texture and a frame buffer object that draws into it, so a pass can render to the texture
 * and its pixels can be read back. Create builds both and puts the caller's bindings back; Bind
 * then directs drawing to the texture. If any step of Create fails, Delete removes what was made
 * and the object is empty again.
 */
#include "CTextureTarget.h"

#include "CGLExtension.h"

CTextureTarget::~CTextureTarget() {
    Delete();
}

bool CTextureTarget::Create(int width, int height, GLint internalFormat) {
    Delete();
    CGLExtension& gl = CGLExtension::GetInstance();
    if (!gl.HasFramebufferObjects() || width <= 0 || height <= 0) {
        return false;
    }
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // Old errors are cleared so that the check after glTexImage2D speaks only for this texture,
    // for example when the driver refuses its size or format.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &m_hTexture);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    // Nearest both ways and no mipmaps: every fetch is one whole texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates storage without filling it, so the contents are undefined until
    // something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    bool made = glGetError() == GL_NO_ERROR;
    if (made) {
        gl.glGenFramebuffers(1, &m_hFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_hTexture,
                                  0);
        made = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The draw and read buffer choices belong to the bound frame buffer object, so they are
        // set before the previous ones are bound again.
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    }
    if (!made) {
        Delete();
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nFormat = internalFormat;
    return true;
}

void CTextureTarget::Delete() {
    CGLExtension& gl = CGLExtension::GetInstance();
    if (m_hFramebuffer != 0) {
        gl.glDeleteFramebuffers(1, &m_hFramebuffer);
        m_hFramebuffer = 0;
    }
    if (m_hTexture != 0) {
        glDeleteTextures(1, &m_hTexture);
        m_hTexture = 0;
    }
    m_nWidth = 0;
    m_nHeight = 0;
}

void CTextureTarget::Bind() {
    if (m_hFramebuffer != 0) {
        CGLExtension::GetInstance().glBindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
    }
}

bool CTextureTarget::ReadBgr(std::uint8_t* out, GLuint framebufferAfter) {
    if (m_hFramebuffer == 0 || out == nullptr) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
    // Each row is padded to a multiple of 4 bytes, and `out` must have room for that: a width of 5
    // takes 15 bytes of pixels and 16 bytes of buffer per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_nWidth, m_nHeight, GL_BGR, GL_UNSIGNED_BYTE, out);
    const bool read = glGetError() == GL_NO_ERROR;
    // This sets both the draw and the read binding, whether or not the read worked, so the caller
    // names the frame buffer to continue with.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebufferAfter);
    return read;
}
