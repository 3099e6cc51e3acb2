#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GLHeaders.h"

// A picture's texels kept on the CPU as its texture gives them back (RGBA, 8 bits a channel, rows
// bottom first), made from the decoded rows while they were uploaded.
struct PictureTexels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba8;
};

// A picture a view's filter may read back and filter on the CPU instead of sampling a texture:
// the picture's own texture, what it holds, and how its texels are to be read.
struct PictureCopySource {
    // The picture's own texture, 8 or 16 bits a channel.
    GLuint texture = 0;
    // Its CGLTexture::ContentId; 0 where there is nothing the CPU may read.
    std::uint64_t content = 0;
    // The view is in linear light: texels are weighed decoded from sRGB and the result is encoded.
    bool linearLight = false;
    // The texels on the CPU where the picture kept them: then nothing is read back.
    std::shared_ptr<const PictureTexels> texels = nullptr;
};
