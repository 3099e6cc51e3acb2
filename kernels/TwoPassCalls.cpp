/*
 * Resolves the entry points for drawing into a frame buffer through the caller's lookup, then asks
 * the current context whether it offers float textures as targets.
 */
#include "TwoPassCalls.h"

#include <cstdlib>
#include <type_traits>

#include "CGLSetup.h"

namespace {

bool HasFloatTargets() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the first non-digit, so a version string starting "4.6" gives 4; a null string
    // falls through to the extensions.
    if (version != nullptr && std::atoi(version) >= 3) {
        return true;
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && ExtensionListContains(extensions, "GL_ARB_texture_float") &&
           ExtensionListContains(extensions, "GL_ARB_framebuffer_object");
}

}  // namespace

bool TwoPassCalls::Load(const std::function<void*(const char* name)>& lookup) {
    const auto load = [&lookup](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        return fn != nullptr;
    };
    // The first name that fails ends the chain, leaving the later pointers as they were.
    return load(uniform2f, "glUniform2fARB") && load(genFramebuffers, "glGenFramebuffers") &&
           load(bindFramebuffer, "glBindFramebuffer") &&
           load(deleteFramebuffers, "glDeleteFramebuffers") &&
           load(framebufferTexture2D, "glFramebufferTexture2D") &&
           load(checkFramebufferStatus, "glCheckFramebufferStatus") && HasFloatTargets();
}
