#pragma once

#include <cstdint>
#include <utility>

#include "GLHeaders.h"

// The one 2D texture that carries the current picture, in the format PictureTextureFormat
// chooses, from bottom-up rows; linear filters after creation, clamped to its edge texels on both
// axes. An sRGB texture starts with decoding skipped, so that it draws as a plain one until a
// linear-light view asks for decoding.
class CGLTexture {
public:
    CGLTexture() = default;
    ~CGLTexture();
    CGLTexture(const CGLTexture&) = delete;
    CGLTexture& operator=(const CGLTexture&) = delete;

    // Replaces any existing texture. True when OpenGL reports no error after the upload.
    bool CreateTexture(int width, int height, const void* pixels, GLenum pixelFormat,
                       GLint internalFormat);
    // Replaces any existing texture with one of undefined texels, to be filled by UploadRows.
    bool AllocateTexture(int width, int height, GLint internalFormat);
    // Rows `bottomRow` to bottomRow + rows - 1 (from the bottom) of the whole width, from 4-byte
    // blue-green-red-x pixels, lowest row first: the driver's own layout, taken without
    // conversion. True when OpenGL reports no error.
    bool UploadRows(int bottomRow, int width, int rows, const void* pixels);
    // Whether the driver can hold a width x height texture of that format (a proxy upload),
    // asked before anything is deleted so that a refused picture costs nothing.
    static bool CanHold(int width, int height, GLint internalFormat);
    static GLint MaxTextureSize();

    void SetParameter(GLenum name, GLint value);
    // Whether the texture is an sRGB one, which can decode its texels to linear light.
    bool IsSrgb() const { return m_bSrgb; }
    // Decoding on or off for the draws that follow; binds the texture. Nothing for a plain one.
    void SetSrgbDecode(bool decode);
    void BindTexture();
    void DeleteTexture();

    // Uploads a new picture beside the current one, which it replaces only when the driver took
    // it: a refused picture leaves the old texture as it was. True on success.
    bool ReplaceImage(int width, int height, const void* pixels, GLenum pixelFormat,
                      GLint internalFormat);
    // Exchanges the texture objects of two holders, so a new picture can be uploaded beside the
    // old one and take its place only once the upload worked.
    void Swap(CGLTexture& other) noexcept {
        std::swap(m_hTexture, other.m_hTexture);
        std::swap(m_bSrgb, other.m_bSrgb);
        std::swap(m_nContent, other.m_nContent);
    }
    // Tells one content of a texture from another, process-wide: new with every creation and
    // every upload, so that a copy made from it knows when it is out of date (a texture name can
    // come back after a delete). 0 while there is none.
    std::uint64_t ContentId() const { return m_nContent; }

    GLuint Name() const { return m_hTexture; }

private:
    // Notes the format of a texture just made and skips decoding if it is sRGB.
    void TakeFormat(GLint internalFormat);

    void NewContent();

    GLuint m_hTexture = 0;
    bool m_bSrgb = false;
    std::uint64_t m_nContent = 0;
};
