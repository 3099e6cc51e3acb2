#pragma once

#include "GLHeaders.h"
#include "ImageBuffer.h"

class CGLTexture;

// How a picture of each layout goes into the texture: 8 or 16 bits a channel, with alpha or
// without, the rows taken as they lie.
namespace PictureTexture {

struct Upload {
    GLenum format;
    GLenum type;
    GLint internalFormat;
};

Upload For(PixelLayout layout);

// Puts `picture` in the texture's place (CGLTexture::ReplaceImage): a refused picture leaves the
// old texture. A picture with alpha goes in premultiplied, so that every filter, the
// fixed-function ones included, interpolates colour weighted by coverage: a 16-bit one in place,
// an 8-bit one into a 16-bit texture (its rows left straight), where premultiplying loses no
// colour level. Only where those rows cannot be had is it premultiplied at 8 bits in place.
bool Replace(CGLTexture& texture, ImageBuffer& picture);

}  // namespace PictureTexture
