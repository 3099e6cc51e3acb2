#pragma once

#include <cstdint>

#include "GLHeaders.h"

class QuadTable;

// How a view tile draws a shader method prefiltered where it shrinks the picture. The kernels
// library provides the implementation (a widened kernel); tiles only hold this interface.
class IMinifyingFilter {
public:
    virtual ~IMinifyingFilter() = default;

    // Where the current viewport shrinks the quad's region of the width x height picture in
    // `texture` along either axis, draws it there prefiltered and returns true. Returns false,
    // drawing nothing, where the view does not shrink the picture (or the filter cannot draw):
    // the tile's own program draws then. `content` is the picture's content id
    // (CGLTexture::ContentId) when `texture` is the picture's own texture, 0 otherwise.
    virtual bool DrawMinified(const QuadTable& quad, GLuint texture, int width, int height,
                              std::uint64_t content) = 0;
    // Whether DrawMinified would draw in the current viewport (it may still fail to).
    virtual bool WillDraw(const QuadTable& quad, int width, int height) const = 0;
};
