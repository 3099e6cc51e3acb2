/*
 * Holds untyped addresses of GL functions looked up by name and forwards calls to them.
 * LoadEntryPoints fills the table through a resolver the caller supplies and has to run before the
 * forwarders have any effect. Each forwarder casts its stored address back to the function's type
 * and calls it only when it is not null. The shader slots decide whether loading succeeded; the
 * frame buffer, mipmap and texture read-back addresses are looked up regardless and are asked
 * about through their own Has queries.
 */
#include "CGLExtension.h"

namespace {

// A null slot stays null through the cast, which is what the forwarders test. The compiler cannot
// check that Fn fits the slot, so the type and the slot index have to be changed together.
template <typename Fn>
Fn As(void* slot) {
    return reinterpret_cast<Fn>(slot);
}

}  // namespace

// The position of a name is its Slot value: kUseProgramObject is 6, and the name at index 6 is
// glUseProgramObjectARB. Reordering one list without the other would call a function through the
// wrong signature, and a name too few would leave a null pointer at the end of the array.
const std::array<const char*, CGLExtension::kSlotCount>& CGLExtension::SlotNames() {
    // Two names are the core ones without the ARB suffix; the table is looked up in this order.
    static const std::array<const char*, kSlotCount> names = {
        "glCreateProgramObjectARB", "glCreateShaderObjectARB", "glShaderSourceARB",
        "glCompileShader",          "glAttachObjectARB",       "glLinkProgramARB",
        "glUseProgramObjectARB",    "glDeleteObjectARB",       "glGetInfoLogARB",
        "glGetUniformLocationARB",  "glGetAttribLocationARB",  "glUniform1iARB",
        "glUniform1fARB",           "glActiveTexture"};
    return names;
}

// Callers share this one table, so loading again replaces the addresses for all of them.
CGLExtension& CGLExtension::GetInstance() {
    static CGLExtension instance;
    return instance;
}

// The result and missingName speak for the shader slots alone. If glCompileShader does not
// resolve, this returns false with that name, yet the frame buffer addresses are still filled in
// below.
bool CGLExtension::LoadEntryPoints(const Resolver& resolve, std::wstring& missingName) {
    missingName.clear();
    const bool loaded = LoadSlots(resolve, missingName);
    // The order has to match FramebufferSlot, since the loop stores by index.
    static const std::array<const char*, kFramebufferSlotCount> framebufferNames = {
        "glGenFramebuffers", "glDeleteFramebuffers", "glBindFramebuffer", "glFramebufferTexture2D",
        "glCheckFramebufferStatus"};
    for (int slot = 0; slot < kFramebufferSlotCount; ++slot) {
        // Calling an empty std::function throws, so an empty resolver is turned into null
        // addresses instead.
        m_FramebufferSlots[slot] = resolve ? resolve(framebufferNames[slot]) : nullptr;
    }
    m_GenerateMipmap = resolve ? resolve("glGenerateMipmap") : nullptr;
    m_GetTextureSubImage = resolve ? resolve("glGetTextureSubImage") : nullptr;
    return loaded;
}

// Stops at the first null, with that slot already overwritten. With an empty resolver this is slot
// 0, so the first name is reported.
bool CGLExtension::LoadSlots(const Resolver& resolve, std::wstring& missingName) {
    const auto& names = SlotNames();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_Slots[slot] = resolve ? resolve(names[slot]) : nullptr;
        if (m_Slots[slot] == nullptr) {
            const char* name = names[slot];
            // Widens the name one character at a time, which is enough because the names are plain
            // ASCII.
            missingName.assign(name, name + std::char_traits<char>::length(name));
            return false;
        }
    }
    // No test for an empty resolver is needed, as one would have failed at the first slot. A null
    // here does not fail the load, and after an early stop the address keeps its former value.
    m_GetObjectParameteriv = resolve("glGetObjectParameterivARB");
    return true;
}

GLhandleARB CGLExtension::glCreateProgramObjectARB() {
    auto fn = As<PFNGLCREATEPROGRAMOBJECTARBPROC>(m_Slots[kCreateProgramObject]);
    return fn ? fn() : 0;
}

GLhandleARB CGLExtension::glCreateShaderObjectARB(GLenum shaderType) {
    auto fn = As<PFNGLCREATESHADEROBJECTARBPROC>(m_Slots[kCreateShaderObject]);
    return fn ? fn(shaderType) : 0;
}

// The count is ignored and 1 is passed on, so only the first string and the first length are read;
// a source in several pieces has to be joined beforehand.
void CGLExtension::glShaderSourceARB(GLhandleARB shader, GLsizei /*count*/,
                                     const GLcharARB** strings, const GLint* lengths) {
    if (auto fn = As<PFNGLSHADERSOURCEARBPROC>(m_Slots[kShaderSource])) {
        fn(shader, 1, strings, lengths);
    }
}

void CGLExtension::glCompileShader(GLhandleARB shader) {
    if (auto fn = As<PFNGLCOMPILESHADERARBPROC>(m_Slots[kCompileShader])) {
        fn(shader);
    }
}

void CGLExtension::glAttachObjectARB(GLhandleARB program, GLhandleARB shader) {
    if (auto fn = As<PFNGLATTACHOBJECTARBPROC>(m_Slots[kAttachObject])) {
        fn(program, shader);
    }
}

void CGLExtension::glLinkProgramARB(GLhandleARB program) {
    if (auto fn = As<PFNGLLINKPROGRAMARBPROC>(m_Slots[kLinkProgram])) {
        fn(program);
    }
}

void CGLExtension::glUseProgramObjectARB(GLhandleARB program) {
    if (auto fn = As<PFNGLUSEPROGRAMOBJECTARBPROC>(m_Slots[kUseProgramObject])) {
        fn(program);
    }
}

void CGLExtension::glDeleteObjectARB(GLhandleARB object) {
    if (auto fn = As<PFNGLDELETEOBJECTARBPROC>(m_Slots[kDeleteObject])) {
        fn(object);
    }
}

// With a null slot neither length nor log is written, so the caller's buffers have to hold
// something sensible beforehand.
void CGLExtension::glGetInfoLogARB(GLhandleARB object, GLsizei maxLength, GLsizei* length,
                                   GLcharARB* log) {
    if (auto fn = As<PFNGLGETINFOLOGARBPROC>(m_Slots[kGetInfoLog])) {
        fn(object, maxLength, length, log);
    }
}

GLint CGLExtension::glGetUniformLocationARB(GLhandleARB program, const GLcharARB* name) {
    auto fn = As<PFNGLGETUNIFORMLOCATIONARBPROC>(m_Slots[kGetUniformLocation]);
    return fn ? fn(program, name) : 0;
}

void CGLExtension::glUniform1iARB(GLint location, GLint value) {
    if (auto fn = As<PFNGLUNIFORM1IARBPROC>(m_Slots[kUniform1i])) {
        fn(location, value);
    }
}

void CGLExtension::glUniform1fARB(GLint location, GLfloat value) {
    if (auto fn = As<PFNGLUNIFORM1FARBPROC>(m_Slots[kUniform1f])) {
        fn(location, value);
    }
}

void CGLExtension::glActiveTexture(GLenum unit) {
    if (auto fn = As<PFNGLACTIVETEXTUREPROC>(m_Slots[kActiveTexture])) {
        fn(unit);
    }
}

// Leaves value untouched when the address is null, so the caller should set it to the answer it
// wants in that case.
void CGLExtension::glGetObjectParameterivARB(GLhandleARB object, GLenum name, GLint* value) {
    if (auto fn = As<PFNGLGETOBJECTPARAMETERIVARBPROC>(m_GetObjectParameteriv)) {
        fn(object, name, value);
    }
}

// All five addresses are needed; a single missing one counts as no support. This tells only that
// names resolved, not that a given frame buffer will be complete.
bool CGLExtension::HasFramebufferObjects() const {
    for (void* slot : m_FramebufferSlots) {
        if (slot == nullptr) {
            return false;
        }
    }
    return true;
}

// Writes no names while the slot is null, so an array set to zero beforehand stays zero.
void CGLExtension::glGenFramebuffers(GLsizei count, GLuint* names) {
    if (auto fn = As<PFNGLGENFRAMEBUFFERSPROC>(m_FramebufferSlots[kGenFramebuffers])) {
        fn(count, names);
    }
}

void CGLExtension::glDeleteFramebuffers(GLsizei count, const GLuint* names) {
    if (auto fn = As<PFNGLDELETEFRAMEBUFFERSPROC>(m_FramebufferSlots[kDeleteFramebuffers])) {
        fn(count, names);
    }
}

void CGLExtension::glBindFramebuffer(GLenum target, GLuint name) {
    if (auto fn = As<PFNGLBINDFRAMEBUFFERPROC>(m_FramebufferSlots[kBindFramebuffer])) {
        fn(target, name);
    }
}

void CGLExtension::glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                          GLuint texture, GLint level) {
    if (auto fn = As<PFNGLFRAMEBUFFERTEXTURE2DPROC>(m_FramebufferSlots[kFramebufferTexture2D])) {
        fn(target, attachment, textureTarget, texture, level);
    }
}

// The 0 returned for a null slot differs from GL_FRAMEBUFFER_COMPLETE, so a caller comparing with
// that constant takes it as a failure.
GLenum CGLExtension::glCheckFramebufferStatus(GLenum target) {
    auto fn = As<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(m_FramebufferSlots[kCheckFramebufferStatus]);
    return fn ? fn(target) : 0;
}

void CGLExtension::glGenerateMipmap(GLenum target) {
    if (auto fn = As<PFNGLGENERATEMIPMAPPROC>(m_GenerateMipmap)) {
        fn(target);
    }
}

// Reads full-size rows from the left edge: level 0, x and z offsets 0, depth 1. With y = 256 and
// height = 128 it fetches rows 256 to 383. The pixels are untouched when the address is null.
void CGLExtension::glGetTextureSubImage(GLuint texture, GLint y, GLsizei width, GLsizei height,
                                        GLenum format, GLenum type, GLsizei bufSize, void* pixels) {
    if (auto fn = As<PFNGLGETTEXTURESUBIMAGEPROC>(m_GetTextureSubImage)) {
        fn(texture, 0, 0, y, 0, width, height, 1, format, type, bufSize, pixels);
    }
}
