#pragma once

#include "GLHeaders.h"

// The float textures of the separable passes: RGBA 32-bit floats, nearest filters, clamped edges.
namespace FloatTexture {

// Binds `texture` on the active unit and gives it newWidth x newHeight texels holding `rgba`
// (null: undefined), allocating it anew only when the size changes; `width` and `height` are what
// it held and become the new size.
void Upload(GLuint texture, int& width, int& height, int newWidth, int newHeight,
            const float* rgba);

// Whether the current context compiles GLSL 1.30, which has texelFetch.
bool ShadingLanguageAtLeast130();

}  // namespace FloatTexture
