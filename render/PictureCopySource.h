#pragma once

#include <cstdint>

#include "GLHeaders.h"

// A picture a view's filter may read back and filter on the CPU instead of sampling a texture:
// the picture's own texture, what it holds, and how its texels are to be read.
struct PictureCopySource {
    // The picture's own texture, 8 or 16 bits a channel.
    GLuint texture = 0;
    // Its CGLTexture::ContentId; 0 where there is nothing the CPU may read.
    std::uint64_t content = 0;
    // The view is in linear light: texels are weighed decoded from sRGB and the result is encoded.
    bool linearLight = false;
};
