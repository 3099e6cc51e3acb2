#pragma once

#include "GLHeaders.h"
#include "PictureCopySource.h"

class QuadTable;

// How a view tile draws a shader method prefiltered where it shrinks the picture. The kernels
// library provides the implementation (a widened kernel); tiles only hold this interface.
class IMinifyingFilter {
public:
    virtual ~IMinifyingFilter() = default;

    // Where the current viewport shrinks the quad's region of the width x height picture in
    // `texture` along either axis, draws it there prefiltered and returns true. Returns false,
    // drawing nothing, where the view does not shrink the picture (or the filter cannot draw):
    // the tile's own program draws then. `copy` is the picture the filter may read back and
    // filter on the CPU instead.
    virtual bool DrawMinified(const QuadTable& quad, GLuint texture, int width, int height,
                              const PictureCopySource& copy) = 0;
    // Whether DrawMinified would draw in the current viewport (it may still fail to).
    virtual bool WillDraw(const QuadTable& quad, int width, int height) const = 0;
};
