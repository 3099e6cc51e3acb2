#pragma once

#include <functional>

#include "GLHeaders.h"

// What the two-pass programs (the family kernels' and the prefilter's) need beyond the shader
// objects: a uniform of two floats and frame buffers to draw the first pass into a float texture.
struct TwoPassCalls {
    PFNGLUNIFORM2FARBPROC uniform2f = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // True when every name resolved and the context draws into float textures (GL 3.0, or the
    // ARB float-texture and frame-buffer extensions); needs the context current.
    bool Load(const std::function<void*(const char* name)>& lookup);
};
