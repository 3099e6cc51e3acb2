#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CFrameLine.h"
#include "FramebufferCalls.h"
#include "GLHeaders.h"

// An off-screen colour and 16-bit depth target that frames are drawn into. It keeps the last
// frame for read-back, whatever the window system does with presented buffers. While bound it
// gives the views its frame line.
class CFrameBuffer {
public:
    using ProcLookup = std::function<void*(const char*)>;

    CFrameBuffer() = default;
    ~CFrameBuffer();
    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;

    // `colourFormat`: GL_RGBA8, or GL_RGBA16 for views of 16-bit pictures.
    bool Create(const ProcLookup& lookup, int width, int height, GLenum colourFormat = GL_RGBA8);
    void Delete();
    void Bind();
    // Copies the frame into framebuffer `target` scaled to targetWidth x targetHeight pixels.
    void BlitTo(GLuint target, int targetWidth, int targetHeight);
    // Reads a rectangle as bottom-up BGR rows of RowSize(width) bytes.
    bool ReadBgr(int x, int y, int width, int height, std::uint8_t* out);
    // The same as 16-bit samples: bottom-up rows of RowSize(width, Bgr16) bytes.
    bool ReadBgr16(int x, int y, int width, int height, std::uint8_t* out);
    GLenum ColourFormat() const { return m_ColourFormat; }
    // Whether anything reads the frame's alpha (on unless its owner says; kept when the frame is
    // made again). Where nothing does, draws through CColourOnlyDraw leave it.
    void SetAlphaRead(bool read) { m_bAlphaRead = read; }
    // Whether the draw frame buffer bound now is the last frame buffer bound and its alpha is
    // read by nothing.
    static bool AlphaUnreadWhereDrawn();

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool IsValid() const { return m_hFramebuffer != 0; }
    // The frame buffer object's name, for copying frames between frame buffers (BlitTo).
    GLuint Name() const { return m_hFramebuffer; }

private:
    FramebufferCalls m_Gl;
    GLuint m_hFramebuffer = 0;
    GLuint m_hColour = 0;
    GLuint m_hDepth = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    GLenum m_ColourFormat = GL_RGBA8;
    CFrameLine m_Line;
    bool m_bAlphaRead = true;

    static CFrameBuffer* s_pBound;
};
