#pragma once

#include "GLHeaders.h"

// The internal format of the picture's texture, chosen in one place. An 8-bit picture goes into
// an sRGB texture where the driver lets each draw say whether it decodes (GL_EXT_texture_sRGB
// with GL_EXT_texture_sRGB_decode): it reads back and draws exactly as a plain one while decoding
// is skipped, and linear light turns decoding on, before the filter as sRGB textures decode. Else
// a plain texture, whose texels the shaders can decode themselves. Needs the context current.
namespace PictureTextureFormat {

// channels: 3 or 4; bits: 8 or 16 (16-bit textures have no sRGB format).
GLint Internal(int channels = 3, int bits = 8);
bool IsSrgb(GLint internalFormat);
// Whether the driver has sRGB textures whose decoding each draw can turn on and off.
bool HasDecodeControl();
// Whether the driver encodes to sRGB as it writes into an sRGB frame buffer.
bool HasFramebufferSrgb();

}  // namespace PictureTextureFormat
