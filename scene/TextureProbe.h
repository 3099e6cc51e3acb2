#pragma once

#include "CViewProbe.h"

class CGLTexture;
class CTexelReader;

namespace TextureProbe {

// A probe of the picture in `texture`, its texels read back through `reader` (from whichever tile
// holds them), with their 16 bits when `wide`; with `alpha` (a picture with alpha), the taps'
// texels also with their alpha and the view's alpha over `background`. Both must outlive the
// probe.
CViewProbe Of(CTexelReader& reader, const CGLTexture& texture, int pictureWidth, int pictureHeight,
              bool wide, bool alpha = false, Background background = Background::Checker);

}  // namespace TextureProbe
