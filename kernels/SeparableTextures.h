#pragma once

#include <string>

#include "GLHeaders.h"
#include "KernelDescription.h"
#include "SeparableAxisTable.h"

class QuadTable;
struct TwoPassCalls;

// The float textures of the separable passes: a view's column and row tables, the intermediate the
// rows are filtered into with the frame buffer that draws into it, and the CPU's result; with the
// tables as the CPU's passes read them. The context must be current for every operation.
struct SeparableTextures {
    GLuint columns = 0;
    GLuint rows = 0;
    GLuint intermediate = 0;
    GLuint framebuffer = 0;
    GLuint result = 0;
    int columnsWidth = 0;
    int columnsHeight = 0;
    int rowsWidth = 0;
    int rowsHeight = 0;
    int intermediateWidth = 0;
    int intermediateHeight = 0;
    int resultWidth = 0;
    int resultHeight = 0;
    // The tables as the CPU's passes read them.
    SeparableAxisTable columnTable;
    SeparableAxisTable rowTable;
    // The texel rows the column taps reach, inside the picture.
    int firstRow = 0;
    int lastRow = 0;
    // What the tables were made for, so that an unchanged view uploads nothing.
    std::string identity;
    double support = -1.0;
    bool widened = false;
    float corners[4] = {};
    int viewWidth = -1;
    int viewHeight = -1;
    int pictureWidth = 0;
    int pictureHeight = 0;

    // Makes the textures and the frame buffer; true when the driver draws into a float texture.
    // Leaves the bindings as it found them.
    bool Create(const TwoPassCalls& gl);
    void Delete(const TwoPassCalls& gl);
    // Brings the tables up to date for a view of the viewport's size over the quad's region of a
    // width x height picture, drawn through `kernel` (widened by the texels a view pixel spans, or
    // plain); uploads them on the active texture unit unless they were made for this view.
    void UpdateTables(const QuadTable& quad, const GLint viewport[4],
                      const kernels::KernelDescription& kernel, bool widened, int width,
                      int height);
};
