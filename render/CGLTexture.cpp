#include "CGLTexture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CGLExtension.h"
#include "CGLSetup.h"

namespace {

// OpenGL's version from the current context's version string, e.g. 4.5; 0 without a context.
double ContextVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? std::atof(version) : 0.0;
}

bool HasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr && ExtensionListContains(list, name);
}

// glGenerateMipmap is core from 3.0 and part of ARB_framebuffer_object; a resolved name alone
// may be a stub.
bool HasGenerateMipmap() {
    return CGLExtension::GetInstance().HasGenerateMipmap() &&
           (ContextVersion() >= 3.0 || HasExtension("GL_ARB_framebuffer_object"));
}

// GL_GENERATE_MIPMAP, core from 1.4.
bool HasAutomaticMipmaps() {
    return ContextVersion() >= 1.4 || HasExtension("GL_SGIS_generate_mipmap");
}

}  // namespace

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
    m_bMipmaps = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping to the edge texels keeps the transparent border colour out of the edge pixels,
    // so every method treats the picture's edges alike.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE,
                 pixels);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::AllocateTexture(int width, int height, GLint internalFormat) {
    while (glGetError() != GL_NO_ERROR) {
    }
    DeleteTexture();
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &m_hTexture);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    m_bMipmaps = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::UploadRows(int bottomRow, int width, int rows, const void* pixels) {
    if (m_hTexture == 0 || pixels == nullptr) {
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    m_bMipmaps = false;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, bottomRow, width, rows, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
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
    }
    m_bMipmaps = false;
}

bool CGLTexture::CanBuildMipmaps() {
    return HasGenerateMipmap() || HasAutomaticMipmaps();
}

bool CGLTexture::EnsureMipmaps() {
    if (m_hTexture == 0) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    if (m_bMipmaps) {
        return true;
    }
    if (HasGenerateMipmap()) {
        CGLExtension::GetInstance().glGenerateMipmap(GL_TEXTURE_2D);
        m_bMipmaps = glGetError() == GL_NO_ERROR;
        return m_bMipmaps;
    }
    if (!HasAutomaticMipmaps()) {
        return false;
    }
    // The older way builds the levels when level 0 is written: level 0 is read back and written
    // again with automatic generation on.
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    m_bMipmaps = glGetError() == GL_NO_ERROR;
    return m_bMipmaps;
}
