#pragma once

#include <array>
#include <functional>
#include <string>

#include "GLHeaders.h"

// The shader-object entry points that OpenGL 1.1 does not export, resolved by name at run time.
// Every forwarding operation does nothing (and yields 0) while its slot is null, which keeps the
// shader code harmless on a driver without shader objects.
class CGLExtension {
public:
    // Returns the address for a name, or null when the context cannot serve it.
    using Resolver = std::function<void*(const char* name)>;

    enum Slot {
        kCreateProgramObject,
        kCreateShaderObject,
        kShaderSource,
        kCompileShader,
        kAttachObject,
        kLinkProgram,
        kUseProgramObject,
        kDeleteObject,
        kGetInfoLog,
        kGetUniformLocation,
        kGetAttribLocation,
        kUniform1i,
        kUniform1f,
        kActiveTexture,
        kSlotCount
    };

    // The names looked up, in table order.
    static const std::array<const char*, kSlotCount>& SlotNames();

    // The process-wide table, created on first use.
    static CGLExtension& GetInstance();

    CGLExtension() = default;
    CGLExtension(const CGLExtension&) = delete;
    CGLExtension& operator=(const CGLExtension&) = delete;

    // Resolves the slots in table order and stops at the first name that does not resolve,
    // reporting it in `missingName`; the slots after it keep what they held.
    bool LoadEntryPoints(const Resolver& resolve, std::wstring& missingName);

    bool IsLoaded(Slot slot) const { return m_Slots[slot] != nullptr; }

    GLhandleARB glCreateProgramObjectARB();
    GLhandleARB glCreateShaderObjectARB(GLenum shaderType);
    // Always passes one string, whatever count it is given.
    void glShaderSourceARB(GLhandleARB shader, GLsizei count, const GLcharARB** strings,
                           const GLint* lengths);
    void glCompileShader(GLhandleARB shader);
    void glAttachObjectARB(GLhandleARB program, GLhandleARB shader);
    void glLinkProgramARB(GLhandleARB program);
    void glUseProgramObjectARB(GLhandleARB program);
    void glDeleteObjectARB(GLhandleARB object);
    void glGetInfoLogARB(GLhandleARB object, GLsizei maxLength, GLsizei* length, GLcharARB* log);
    GLint glGetUniformLocationARB(GLhandleARB program, const GLcharARB* name);
    void glUniform1iARB(GLint location, GLint value);
    void glUniform1fARB(GLint location, GLfloat value);
    void glActiveTexture(GLenum unit);

    // Status queries used to tell a failed compile or link apart; through the same table's
    // resolver, not counted among the slots.
    void glGetObjectParameterivARB(GLhandleARB object, GLenum name, GLint* value);

    // Framebuffer objects with texture attachments, for drawing views into textures. Resolved
    // by LoadEntryPoints after the slots, whether or not every slot resolved, and not counted
    // among them: they say nothing about shader support.
    bool HasFramebufferObjects() const;
    void glGenFramebuffers(GLsizei count, GLuint* names);
    void glDeleteFramebuffers(GLsizei count, const GLuint* names);
    void glBindFramebuffer(GLenum target, GLuint name);
    void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                GLuint texture, GLint level);
    GLenum glCheckFramebufferStatus(GLenum target);

    // glGenerateMipmap (OpenGL 3.0 and ARB_framebuffer_object), resolved with the frame buffer
    // entry points; null-safe like them. Whether the context really has it is the caller's to
    // ask (CGLTexture::EnsureMipmaps does).
    bool HasGenerateMipmap() const { return m_GenerateMipmap != nullptr; }
    void glGenerateMipmap(GLenum target);
    // glGetTextureSubImage (OpenGL 4.5 and ARB_get_texture_sub_image), resolved likewise; the
    // caller asks whether the context has it.
    bool HasGetTextureSubImage() const { return m_GetTextureSubImage != nullptr; }
    void glGetTextureSubImage(GLuint texture, GLint y, GLsizei width, GLsizei height, GLenum format,
                              GLenum type, GLsizei bufSize, void* pixels);

private:
    enum FramebufferSlot {
        kGenFramebuffers,
        kDeleteFramebuffers,
        kBindFramebuffer,
        kFramebufferTexture2D,
        kCheckFramebufferStatus,
        kFramebufferSlotCount
    };
    bool LoadSlots(const Resolver& resolve, std::wstring& missingName);

    std::array<void*, kSlotCount> m_Slots{};
    void* m_GetObjectParameteriv = nullptr;
    std::array<void*, kFramebufferSlotCount> m_FramebufferSlots{};
    void* m_GenerateMipmap = nullptr;
    void* m_GetTextureSubImage = nullptr;
};
