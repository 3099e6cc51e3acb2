#include "CGLTexture.h"

#include <atomic>

#include "PictureTextureFormat.h"

CGLTexture::~CGLTexture() {
    DeleteTexture();
}

bool CGLTexture::CreateTexture(int width, int height, const void* pixels, GLenum pixelFormat,
                               GLint internalFormat) {
    // An error left over from earlier drawing must not count against this upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (m_hTexture != 0) {
        DeleteTexture();
    }
    if (pixels == nullptr) {
        return false;
    }
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &m_hTexture);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping to the edge texels keeps the transparent border colour out of the edge pixels,
    // so every method treats the picture's edges alike.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE,
                 pixels);
    TakeFormat(internalFormat);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::AllocateTexture(int width, int height, GLint internalFormat) {
    while (glGetError() != GL_NO_ERROR) {
    }
    DeleteTexture();
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &m_hTexture);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    TakeFormat(internalFormat);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::UploadRows(int bottomRow, int width, int rows, const void* pixels) {
    if (m_hTexture == 0 || pixels == nullptr) {
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, bottomRow, width, rows, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    NewContent();
    return glGetError() == GL_NO_ERROR;
}

GLint CGLTexture::MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool CGLTexture::CanHold(int width, int height, GLint internalFormat) {
    const GLint maxSize = MaxTextureSize();
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return glGetError() == GL_NO_ERROR && proxyWidth == width;
}

bool CGLTexture::ReplaceImage(int width, int height, const void* pixels, GLenum pixelFormat,
                              GLint internalFormat) {
    if (pixels == nullptr || !CanHold(width, height, internalFormat)) {
        return false;
    }
    CGLTexture incoming;
    if (!incoming.CreateTexture(width, height, pixels, pixelFormat, internalFormat)) {
        return false;
    }
    Swap(incoming);
    return true;
}

void CGLTexture::NewContent() {
    static std::atomic<std::uint64_t> s_nLast{0};
    m_nContent = ++s_nLast;
}

void CGLTexture::TakeFormat(GLint internalFormat) {
    NewContent();
    m_bSrgb = PictureTextureFormat::IsSrgb(internalFormat);
    if (m_bSrgb) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
}

void CGLTexture::SetSrgbDecode(bool decode) {
    if (!m_bSrgb || m_hTexture == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT,
                    decode ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

void CGLTexture::SetParameter(GLenum name, GLint value) {
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, name, value);
}

void CGLTexture::BindTexture() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
}

void CGLTexture::DeleteTexture() {
    if (m_hTexture != 0) {
        glDeleteTextures(1, &m_hTexture);
        m_hTexture = 0;
        m_bSrgb = false;
        m_nContent = 0;
    }
}
