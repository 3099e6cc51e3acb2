#pragma once

#include "ColourSettings.h"
#include "GLHeaders.h"

class CGLTexture;

// What a view tile needs for linear light and for showing clipping beyond its program: where
// the picture is drawn before it reaches the frame, and the pass that brings it there. The
// kernels library provides the implementation; tiles only hold this interface.
class IViewColour {
public:
    virtual ~IViewColour() = default;

    virtual const ColourSettings& Settings() const = 0;
    virtual void SetSettings(const ColourSettings& settings) = 0;
    // The clipped pixels counted by EndPicture since the last ResetCount; -1 when nothing counted
    // (clipping not shown).
    virtual long long ClippedPixels() const = 0;
    virtual void ResetCount() = 0;
    // The picture's texels decoded to linear light, in a float texture of its own kept up to date
    // with `picture`, for the views to filter in place of the picture; 0 when the driver cannot
    // make one or it would be too large.
    virtual GLuint LinearPicture(const CGLTexture& picture, int width, int height) = 0;
    // Before a tile's picture is drawn into the current viewport (width x height pixels at x, y
    // of the bound frame buffer): `program` tells a fragment program's picture (whose output is
    // unclamped and, in linear light, already encoded) from a fixed-function filter's (linear
    // light values, to be encoded). May draw elsewhere, or through a program of its own, until
    // EndPicture; the viewport is then at 0, 0.
    virtual void BeginPicture(bool program, int x, int y, int width, int height) = 0;
    // Brings the picture into the frame buffer and viewport BeginPicture found, painting
    // clipped pixels when asked; those within the columns [insideX0, insideX1) and rows
    // [insideY0, insideY1) of the tile (the picture's own pixels) are counted.
    virtual void EndPicture(int insideX0, int insideY0, int insideX1, int insideY1) = 0;
};
