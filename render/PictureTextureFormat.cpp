/*
 * Asks the current context for its version and extensions, and from them chooses the internal
 * format of picture textures. Nothing is cached, so each answer belongs to the context current at
 * the call.
 */
#include "PictureTextureFormat.h"

#include <cstdlib>

#include "CGLSetup.h"

namespace {

bool HasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr && ExtensionListContains(list, name);
}

int MajorVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the first character that is not a digit, so a string starting with 4.6 gives
    // 4. Without a string the result is 0 and only the extensions count.
    return version != nullptr ? std::atoi(version) : 0;
}

}  // namespace

namespace PictureTextureFormat {

bool HasDecodeControl() {
    return (MajorVersion() >= 3 || HasExtension("GL_EXT_texture_sRGB")) &&
           HasExtension("GL_EXT_texture_sRGB_decode");
}

bool HasFramebufferSrgb() {
    return MajorVersion() >= 3 || HasExtension("GL_ARB_framebuffer_sRGB") ||
           HasExtension("GL_EXT_framebuffer_sRGB");
}

GLint Internal(int channels, int bits) {
    const bool alpha = channels == 4;
    // Tested first, because more than 8 bits take a plain format whatever the driver offers.
    if (bits > 8) {
        return alpha ? GL_RGBA16 : GL_RGB16;
    }
    if (HasDecodeControl()) {
        return alpha ? GL_SRGB8_ALPHA8 : GL_SRGB8;
    }
    return alpha ? GL_RGBA8 : GL_RGB8;
}

bool IsSrgb(GLint internalFormat) {
    return internalFormat == GL_SRGB8 || internalFormat == GL_SRGB8_ALPHA8 ||
           internalFormat == GL_SRGB || internalFormat == GL_SRGB_ALPHA;
}

}  // namespace PictureTextureFormat
