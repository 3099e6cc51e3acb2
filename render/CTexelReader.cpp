#include "CTexelReader.h"

#include <type_traits>

CTexelReader::~CTexelReader() {
    Delete();
}

bool CTexelReader::Create(const ProcLookup& lookup) {
    Delete();
    auto load = [&lookup](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        return fn != nullptr;
    };
    const bool loaded = load(m_GenFramebuffers, "glGenFramebuffers") &&
                        load(m_BindFramebuffer, "glBindFramebuffer") &&
                        load(m_DeleteFramebuffers, "glDeleteFramebuffers") &&
                        load(m_FramebufferTexture2D, "glFramebufferTexture2D") &&
                        load(m_CheckFramebufferStatus, "glCheckFramebufferStatus");
    if (!loaded) {
        return false;
    }
    m_GenFramebuffers(1, &m_hFramebuffer);
    return m_hFramebuffer != 0;
}

void CTexelReader::Delete() {
    if (m_hFramebuffer != 0) {
        m_DeleteFramebuffers(1, &m_hFramebuffer);
        m_hFramebuffer = 0;
    }
}

bool CTexelReader::Read(GLuint texture, int column, int row, Rgb& out) {
    if (m_hFramebuffer == 0 || texture == 0 || column < 0 || row < 0) {
        return false;
    }
    GLint previousRead = 0;
    GLint previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    while (glGetError() != GL_NO_ERROR) {
    }
    m_BindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffer);
    m_FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool ok = m_CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        GLint width = 0;
        GLint height = 0;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        ok = column < width && row < height;
        if (ok) {
            // Four bytes of room: one RGB pixel is three, whatever the pack alignment.
            std::uint8_t pixel[4] = {};
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(column, row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            out = {pixel[0], pixel[1], pixel[2]};
        }
    }
    ok = ok && glGetError() == GL_NO_ERROR;
    // Detached again, so the texture can be deleted or replaced without this object holding it.
    m_FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    m_BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    return ok;
}
