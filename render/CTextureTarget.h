#pragma once

#include <cstdint>

#include "GLHeaders.h"

// A colour texture that views are drawn into: an RGBA8 texture (or another colour format) of
// exactly width x height texels attached to a framebuffer object of its own, nearest filtered and
// clamped, so that drawing it one texel per pixel gives back the drawn bytes. Through
// CGLExtension's framebuffer entry points; every call needs the context current.
class CTextureTarget {
public:
    CTextureTarget() = default;
    ~CTextureTarget();
    CTextureTarget(const CTextureTarget&) = delete;
    CTextureTarget& operator=(const CTextureTarget&) = delete;

    // Replaces what it held. False (and nothing held) when the driver has no framebuffer
    // objects, refuses the size, or the target is incomplete.
    bool Create(int width, int height, GLint internalFormat = GL_RGBA8);
    void Delete();
    // Binds the target for drawing and reading.
    void Bind();
    // Reads the whole target as bottom-up BGR rows of RowSize(width) bytes, then binds
    // `framebufferAfter` again.
    bool ReadBgr(std::uint8_t* out, GLuint framebufferAfter);

    GLuint Texture() const { return m_hTexture; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    GLint Format() const { return m_nFormat; }
    bool IsValid() const { return m_hFramebuffer != 0; }

private:
    GLuint m_hFramebuffer = 0;
    GLuint m_hTexture = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    GLint m_nFormat = GL_RGBA8;
};
