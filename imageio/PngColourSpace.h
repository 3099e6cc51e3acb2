#pragma once

#include <png.h>

#include <QColorSpace>

// The colour space Qt's PNG reader gives a file, worked out from the colour chunks libpng read
// (gAMA, cHRM, sRGB, iCCP): what Qt gives a one-pixel file with the same chunks, so that the
// decoders that read PNG with libpng themselves convert to sRGB exactly as the general path does.
// Invalid when there is nothing to tell (or the probe failed).
namespace PngColourSpace {

QColorSpace OfFile(png_structp png, png_infop info);

}  // namespace PngColourSpace
