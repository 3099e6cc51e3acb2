#pragma once

#include "CViewLayout.h"

class CGLSetup;
class CGLTexture;
class CInterpolationCurve;

// What the window's views build their programs with and whom they tell of a method: the shader
// resources, the family's and the prefilter's programs through the window's context, the picture
// texture's filter and the curve plot. All three must outlive the layout.
CViewLayout::Hooks ViewLayoutHooks(CGLSetup& setup, CGLTexture& texture,
                                   CInterpolationCurve& curve);
