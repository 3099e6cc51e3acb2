/*
 * Manages the textures and the framebuffer that the separable passes draw with. Create makes them
 * and tests whether a float texture can be drawn into, UpdateTables refills the two axis tables
 * when the view, the picture or the kernel has changed, and Delete gives the objects back. All
 * three need the GL context to be current.
 */
#include "SeparableTextures.h"

#include <algorithm>

#include "FloatTexture.h"
#include "QuadTable.h"
#include "TwoPassCalls.h"
#include "ViewTables.h"

// False means that the passes cannot draw into the intermediate texture; the objects exist even
// then and still have to be deleted.
bool SeparableTextures::Create(const TwoPassCalls& gl) {
    glGenTextures(1, &columns);
    glGenTextures(1, &rows);
    glGenTextures(1, &intermediate);
    glGenTextures(1, &result);
    gl.genFramebuffers(1, &framebuffer);
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // Whether the driver draws into a float texture.
    FloatTexture::Upload(intermediate, intermediateWidth, intermediateHeight, 16, 16, nullptr);
    GLint previousDraw = 0;
    GLint previousRead = 0;
    // Binding GL_FRAMEBUFFER replaces the draw and the read binding at once, so the two are saved
    // and restored separately, as the caller may have had different ones.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, intermediate, 0);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    return complete;
}

void SeparableTextures::Delete(const TwoPassCalls& gl) {
    if (framebuffer != 0) {
        gl.deleteFramebuffers(1, &framebuffer);
    }
    // GL ignores the name 0 here, so textures that were not made do no harm.
    const GLuint textures[] = {columns, rows, intermediate, result};
    glDeleteTextures(4, textures);
}

void SeparableTextures::UpdateTables(const QuadTable& quad, const GLint viewport[4],
                                     const kernels::KernelDescription& kernel, bool widenedKernel,
                                     int width, int height) {
    const int newViewWidth = viewport[2];
    const int newViewHeight = viewport[3];
    // In order: the s of corners 1 and 2, then the t of corners 1 and 0, the ends of the shown
    // range along each axis.
    const float newCorners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                                 quad.Corner(0).t};
    // The tables are kept only if everything they depend on is unchanged, the corners compared
    // exactly. A kernel with an empty identity cannot be recognised again, so its tables are
    // rebuilt on each call.
    if (!kernel.identity.empty() && identity == kernel.identity && support == kernel.support &&
        widened == widenedKernel && std::equal(newCorners, newCorners + 4, corners) &&
        viewWidth == newViewWidth && viewHeight == newViewHeight && pictureWidth == width &&
        pictureHeight == height) {
        return;
    }
    kernels::MakeViewTables(newCorners, newViewWidth, newViewHeight, width, height, kernel,
                            widenedKernel, columnTable, rowTable);
    FloatTexture::Upload(columns, columnsWidth, columnsHeight, newViewWidth, columnTable.Rows(),
                         columnTable.rgba.data());
    FloatTexture::Upload(rows, rowsWidth, rowsHeight, newViewHeight, rowTable.Rows(),
                         rowTable.rgba.data());
    // The picture rows that the view's taps reach, cut to those that exist: -2 to 12 in a picture
    // of 10 rows becomes 0 to 9. The height must be at least 1, or the clamp's bounds would cross.
    firstRow = std::clamp(rowTable.lowestTexel, 0, height - 1);
    lastRow = std::clamp(rowTable.highestTexel, 0, height - 1);
    // From here on the inputs are remembered for the comparison at the top of the next call; a new
    // input to the tables has to be added in both places.
    identity = kernel.identity;
    support = kernel.support;
    widened = widenedKernel;
    std::copy(newCorners, newCorners + 4, corners);
    viewWidth = newViewWidth;
    viewHeight = newViewHeight;
    pictureWidth = width;
    pictureHeight = height;
}
