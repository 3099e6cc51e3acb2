/*
 * Hands a view to the shared program when the viewport current at the call shows the picture
 * shrunk along an axis; otherwise it draws nothing and answers false.
 */
#include "CWideKernelFilter.h"

#include "CSeparableProgram.h"
#include "QuadTable.h"
#include "RegionGeometry.h"

CWideKernelFilter::CWideKernelFilter(CSeparableProgram* program, kernels::KernelDescription kernel)
    : m_pProgram(program), m_Kernel(std::move(kernel)) {}

bool CWideKernelFilter::WillDraw(const QuadTable& quad, int width, int height) const {
    if (m_pProgram == nullptr) {
        return false;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Corner 1 is common to both measurements: towards corner 2 s runs along the width, towards
    // corner 0 t runs along the height.
    const double alongX =
        RegionGeometry::TexelsPerPixel(quad.Corner(1).s, quad.Corner(2).s, width, viewport[2]);
    const double alongY =
        RegionGeometry::TexelsPerPixel(quad.Corner(1).t, quad.Corner(0).t, height, viewport[3]);
    // One shrinking axis is enough, because the program widens each axis by its own factor.
    return RegionGeometry::Minifies(alongX) || RegionGeometry::Minifies(alongY);
}

bool CWideKernelFilter::DrawMinified(const QuadTable& quad, GLuint texture, int width, int height,
                                     const PictureCopySource& copy) {
    return WillDraw(quad, width, height) &&
           m_pProgram->Draw(quad, texture, width, height, m_Kernel, copy);
}
