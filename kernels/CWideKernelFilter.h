#pragma once

#include "IMinifyingFilter.h"
#include "KernelDescription.h"

class CSeparableProgram;

// A view's prefilter for a shader method: its kernel, widened where the view shrinks the picture,
// drawn by a CSeparableProgram that every view of the scene shares (not owned; it must outlive
// this). Where neither axis shrinks the picture it draws nothing, so the method's own program
// draws exactly as it always does.
class CWideKernelFilter : public IMinifyingFilter {
public:
    CWideKernelFilter(CSeparableProgram* program, kernels::KernelDescription kernel);

    bool DrawMinified(const QuadTable& quad, GLuint texture, int width, int height,
                      const PictureCopySource& copy) override;
    bool WillDraw(const QuadTable& quad, int width, int height) const override;

    const kernels::KernelDescription& Kernel() const { return m_Kernel; }

private:
    CSeparableProgram* m_pProgram;
    kernels::KernelDescription m_Kernel;
};
