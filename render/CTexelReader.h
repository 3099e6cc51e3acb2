#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "GLHeaders.h"

class CGLTexture;

// Reads single texels of a texture back from the driver, through a frame buffer object the
// texture is attached to for the read. The texture stays the one copy of the picture.
// Create, Read and Delete need the context current.
class CTexelReader {
public:
    using ProcLookup = std::function<void*(const char*)>;
    using Rgb = std::array<std::uint8_t, 3>;
    static_assert(sizeof(Rgb) == 3, "blocks are read as packed RGB bytes");

    CTexelReader() = default;
    ~CTexelReader();
    CTexelReader(const CTexelReader&) = delete;
    CTexelReader& operator=(const CTexelReader&) = delete;

    // Resolves the frame buffer entry points and creates the frame buffer object.
    bool Create(const ProcLookup& lookup);
    void Delete();
    bool IsValid() const { return m_hFramebuffer != 0; }

    // The R, G, B of texel (column, row) of level 0, the row counted from the bottom. Leaves the
    // read and draw frame buffer bindings as they were. False when it could not be read.
    bool Read(GLuint texture, int column, int row, Rgb& out);
    // Texels [column, column + width) x [row, row + height) in one read, row by row from the
    // bottom, into `out`.
    bool ReadBlock(GLuint texture, int column, int row, int width, int height,
                   std::vector<Rgb>& out);
    // The same for the picture's texels, from whichever of its tiles holds them.
    bool Read(const CGLTexture& picture, int column, int row, Rgb& out);
    bool ReadBlock(const CGLTexture& picture, int column, int row, int width, int height,
                   std::vector<Rgb>& out);
    // The same as 16-bit values, for a texture of 16 bits a channel.
    using Rgb16 = std::array<std::uint16_t, 3>;
    bool ReadBlock16(GLuint texture, int column, int row, int width, int height,
                     std::vector<Rgb16>& out);
    // One texel of the picture with its alpha, as 16-bit values of whatever the texture holds
    // (colour premultiplied where the picture has alpha).
    using Rgba16 = std::array<std::uint16_t, 4>;
    bool ReadRgba16(const CGLTexture& picture, int column, int row, Rgba16& out);
    // The same for a block of the picture's texels, row by row from the bottom.
    bool ReadBlockRgba16(const CGLTexture& picture, int column, int row, int width, int height,
                         std::vector<Rgba16>& out);

private:
    // Reads the block in `type` (GL_UNSIGNED_BYTE or GL_UNSIGNED_SHORT) into what `allocate`
    // gives for that many texels of tightly packed RGB.
    bool ReadInto(GLuint texture, int column, int row, int width, int height, GLenum type,
                  const std::function<void*(std::size_t count)>& allocate, GLenum format = GL_RGB);
    PFNGLGENFRAMEBUFFERSPROC m_GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC m_BindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC m_DeleteFramebuffers = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC m_FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC m_CheckFramebufferStatus = nullptr;

    GLuint m_hFramebuffer = 0;
};
