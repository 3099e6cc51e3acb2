/*
 * Fills the table of frame buffer calls by looking up each GL name and casting the result to the
 * type of the member it is stored in.
 */
#include "FramebufferCalls.h"

#include <type_traits>

bool FramebufferCalls::Load(const std::function<void*(const char* name)>& lookup) {
    auto load = [&lookup](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        return fn != nullptr;
    };
    // Stops at the first missing name, leaving the later members as they were, so use the table
    // only after true.
    return load(genFramebuffers, "glGenFramebuffers") &&
           load(bindFramebuffer, "glBindFramebuffer") &&
           load(deleteFramebuffers, "glDeleteFramebuffers") &&
           load(genRenderbuffers, "glGenRenderbuffers") &&
           load(bindRenderbuffer, "glBindRenderbuffer") &&
           load(deleteRenderbuffers, "glDeleteRenderbuffers") &&
           load(renderbufferStorage, "glRenderbufferStorage") &&
           load(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           load(checkFramebufferStatus, "glCheckFramebufferStatus") &&
           load(blitFramebuffer, "glBlitFramebuffer");
}
