/*
 * Reads blocks of texels back from a texture by attaching it to a frame buffer object for the
 * length of one glReadPixels. Create resolves the calls and makes that object, which has nothing
 * attached between reads. The public reads differ in value type and in taking a texture or a
 * picture: those for a picture first ask Locate for the texture and the position within it, and
 * ReadInto then does the GL work for both kinds. Until Create has succeeded, ReadInto refuses.
 */
#include "CTexelReader.h"

#include "CGLTexture.h"

#include <type_traits>

CTexelReader::~CTexelReader() {
    Delete();
}

bool CTexelReader::Create(const ProcLookup& lookup) {
    // Must come before the loads: the old object is deleted through the pointer that the loads
    // overwrite.
    Delete();
    auto load = [&lookup](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        return fn != nullptr;
    };
    // The chain stops at the first name that does not resolve. The handle is then still 0, so
    // IsValid stays false even though some pointers are set.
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
    // A handle other than 0 implies that the delete call was resolved, since Create generates the
    // object only after all five loads worked. Setting it to 0 makes a second Delete harmless.
    if (m_hFramebuffer != 0) {
        m_DeleteFramebuffers(1, &m_hFramebuffer);
        m_hFramebuffer = 0;
    }
}

bool CTexelReader::Read(GLuint texture, int column, int row, Rgb& out) {
    std::vector<Rgb> block;
    if (!ReadBlock(texture, column, row, 1, 1, block)) {
        return false;
    }
    out = block.front();
    return true;
}

bool CTexelReader::ReadBlock(GLuint texture, int column, int row, int width, int height,
                             std::vector<Rgb>& out) {
    // ReadInto runs this callback only once the block has passed its checks, so a block out of
    // range leaves `out` untouched. A GL error in the read itself returns false with `out` already
    // resized.
    return ReadInto(texture, column, row, width, height, GL_UNSIGNED_BYTE,
                    [&out](std::size_t count) -> void* {
                        out.assign(count, Rgb{});
                        return out.data();
                    });
}

bool CTexelReader::ReadBlock16(GLuint texture, int column, int row, int width, int height,
                               std::vector<Rgb16>& out) {
    return ReadInto(texture, column, row, width, height, GL_UNSIGNED_SHORT,
                    [&out](std::size_t count) -> void* {
                        out.assign(count, Rgb16{});
                        return out.data();
                    });
}

bool CTexelReader::ReadInto(GLuint texture, int column, int row, int width, int height, GLenum type,
                            const std::function<void*(std::size_t count)>& allocate,
                            GLenum format) {
    if (m_hFramebuffer == 0 || texture == 0 || column < 0 || row < 0 || width <= 0 || height <= 0) {
        return false;
    }
    GLint previousRead = 0;
    GLint previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    // Errors left over from earlier calls are dropped here, or the glGetError after the read would
    // blame this read for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    m_BindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffer);
    m_FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool ok = m_CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        GLint textureWidth = 0;
        GLint textureHeight = 0;
        GLint bound = 0;
        // The size queries act on the bound texture, so the caller's 2D binding is saved and put
        // back around them.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        // The block must lie wholly inside level 0, as glReadPixels leaves values outside the
        // frame buffer undefined. In a texture 8 wide, column 6 with width 2 passes (8 <= 8),
        // column 7 with width 2 does not (9 > 8).
        ok = column + width <= textureWidth && row + height <= textureHeight;
        if (ok) {
            // Tightly packed rows of three (or four) values, whatever the pack alignment was.
            void* out = allocate(static_cast<std::size_t>(width) * height);
            // With an alignment of 4, a row of 3 RGB byte texels would take 12 bytes instead of 9,
            // and the second row would land 3 bytes too far on.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(column, row, width, height, format, type, out);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
        }
    }
    ok = ok && glGetError() == GL_NO_ERROR;
    // Detached again, so the texture can be deleted or replaced without this object holding it.
    m_FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    m_BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    return ok;
}

bool CTexelReader::ReadRgba16(const CGLTexture& picture, int column, int row, Rgba16& out) {
    int localColumn = 0;
    int localRow = 0;
    const GLuint texture = picture.Locate(column, row, 1, 1, localColumn, localRow);
    // The count can be ignored: one RGBA texel is exactly the four values of `out`.
    return ReadInto(
        texture, localColumn, localRow, 1, 1, GL_UNSIGNED_SHORT,
        [&out](std::size_t) -> void* { return out.data(); }, GL_RGBA);
}

bool CTexelReader::ReadBlockRgba16(const CGLTexture& picture, int column, int row, int width,
                                   int height, std::vector<Rgba16>& out) {
    int localColumn = 0;
    int localRow = 0;
    const GLuint texture = picture.Locate(column, row, width, height, localColumn, localRow);
    return ReadInto(
        texture, localColumn, localRow, width, height, GL_UNSIGNED_SHORT,
        [&out](std::size_t count) -> void* {
            out.assign(count, Rgba16{});
            return out.data();
        },
        GL_RGBA);
}

bool CTexelReader::Read(const CGLTexture& picture, int column, int row, Rgb& out) {
    int localColumn = 0;
    int localRow = 0;
    const GLuint texture = picture.Locate(column, row, 1, 1, localColumn, localRow);
    return Read(texture, localColumn, localRow, out);
}

bool CTexelReader::ReadBlock(const CGLTexture& picture, int column, int row, int width, int height,
                             std::vector<Rgb>& out) {
    int localColumn = 0;
    int localRow = 0;
    const GLuint texture = picture.Locate(column, row, width, height, localColumn, localRow);
    return ReadBlock(texture, localColumn, localRow, width, height, out);
}
