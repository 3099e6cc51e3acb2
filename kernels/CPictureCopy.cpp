/*
 * Holds a picture's texels in main memory for the CPU resampler, either kept from the source or
 * read back from its texture. Ensure brings the copy up to date, judging by content number and
 * size whether the held one still fits, and Picture then hands out pointers into it that last
 * until the copy is released or replaced. Reading back needs a current OpenGL context and leaves
 * the texture bound. Two atomic counters shared by all instances track the read-backs and their
 * bytes.
 */
#include "CPictureCopy.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int> g_nReadBacks{0};
std::atomic<std::size_t> g_nBytesHeld{0};

}  // namespace

CPictureCopy::~CPictureCopy() {
    Release();
}

bool CPictureCopy::Ensure(GLuint texture, int width, int height, std::uint64_t content) {
    if (content == m_nContent && width == m_nWidth && height == m_nHeight && Holds()) {
        return true;
    }
    Release();
    // A picture that could not be copied is not tried again at every frame.
    if (content == m_nRefusedContent) {
        return false;
    }
    // Marked as refused before trying, so that each failing return below leaves the mark in place;
    // Release does not touch it, and success clears it.
    m_nRefusedContent = content;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint format = 0;
    GLint storedWidth = 0;
    GLint storedHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storedHeight);
    const bool wide = format == GL_RGB16 || format == GL_RGBA16;
    const bool narrow = format == GL_RGB8 || format == GL_RGBA8 || format == GL_SRGB8 ||
                        format == GL_SRGB8_ALPHA8 || format == GL_RGB || format == GL_RGBA;
    // glGetTexImage writes the whole stored level, so a texture larger than the expected size
    // would run past the buffer.
    if ((!wide && !narrow) || storedWidth != width || storedHeight != height) {
        return false;
    }
    // Empties errors left by earlier calls, so that the check after the read sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The stored values, as the GPU's passes read them: an sRGB texture's decoding is skipped for
    // the read and put back as it was.
    GLint decode = 0;
    const bool srgb = format == GL_SRGB8 || format == GL_SRGB8_ALPHA8;
    if (srgb) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, &decode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
    // RGBA rows are multiples of 4 bytes at either depth, so no padding is added: 3 x 2 pixels
    // take exactly 24 bytes at 8 bits.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const std::size_t samples = static_cast<std::size_t>(width) * height * 4;
    try {
        if (wide) {
            m_Picture16.resize(samples);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, m_Picture16.data());
        } else {
            m_Picture8.resize(samples);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Picture8.data());
        }
    } catch (const std::bad_alloc&) {
        // Caught here so that the texture's decode setting is still put back below.
        m_Picture8 = {};
        m_Picture16 = {};
    }
    if (srgb) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, decode);
    }
    if (glGetError() != GL_NO_ERROR || !Holds()) {
        Release();
        return false;
    }
    m_nContent = content;
    m_nWidth = width;
    m_nHeight = height;
    m_nRefusedContent = 0;
    ++g_nReadBacks;
    m_nBytesCounted = m_Picture8.size() + m_Picture16.size() * sizeof(std::uint16_t);
    g_nBytesHeld += m_nBytesCounted;
    return true;
}

bool CPictureCopy::Ensure(const PictureCopySource& source, int width, int height) {
    const bool held =
        source.content == m_nContent && width == m_nWidth && height == m_nHeight && Holds();
    if (held || !source.texels || source.texels->width != width ||
        source.texels->height != height) {
        return Ensure(source.texture, width, height, source.content);
    }
    // Keeping the source's texels needs no OpenGL call, and they are left out of the byte count,
    // which covers read-backs alone.
    if (m_pKept != source.texels) {
        Release();
        m_pKept = source.texels;
        m_nContent = source.content;
        m_nWidth = width;
        m_nHeight = height;
    }
    return true;
}

void CPictureCopy::Release() {
    // Zeroing the instance's share afterwards makes a repeated Release subtract nothing.
    g_nBytesHeld -= m_nBytesCounted;
    m_nBytesCounted = 0;
    m_pKept.reset();
    m_Picture8 = {};
    m_Picture16 = {};
    m_nContent = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

CSeparableResampler::Picture CPictureCopy::Picture(bool linearLight) const {
    CSeparableResampler::Picture picture;
    // At most one of the two pointers is set, since Ensure releases the old copy before taking a
    // new one; with nothing held both are null.
    picture.rgba8 =
        m_pKept ? m_pKept->rgba8.data() : (m_Picture8.empty() ? nullptr : m_Picture8.data());
    picture.rgba16 = m_Picture16.empty() ? nullptr : m_Picture16.data();
    picture.width = m_nWidth;
    picture.height = m_nHeight;
    picture.linearLight = linearLight;
    return picture;
}

int CPictureCopy::ReadBacks() {
    return g_nReadBacks;
}

std::size_t CPictureCopy::ReadBackBytesHeld() {
    return g_nBytesHeld;
}
