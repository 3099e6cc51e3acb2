#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "GLHeaders.h"

class CGLSLShader;
class QuadTable;

namespace kernels {
struct KernelDescription;
}

// The GPU side of a kernel widened for minification (kernels::WidenedKernel): where a view
// shrinks the picture, any method's kernel, stretched by the texels per pixel along each axis,
// weighs every texel a view pixel covers. As the kernel family does (CKernelFamilyProgram), the
// weights of each view column and row are worked out on the CPU (WideAxisTable) and handed over
// as float textures, and a view is drawn in two passes: along the rows into an intermediate of
// 32-bit floats, then along the columns into the view. The tap count follows the factor, so the
// loops run over groups of four taps up to a count the tables give; one pair of programs serves
// every kernel and factor, compiled and linked once in Build. A driver that cannot draw into a
// float texture gets every tap in one direct pass.
// One instance serves every view of a scene, one after the other. The context must be current for
// every operation, the destructor included.
class CWideKernelProgram {
public:
    using ProcLookup = std::function<void*(const char* name)>;

    CWideKernelProgram();
    ~CWideKernelProgram();
    CWideKernelProgram(const CWideKernelProgram&) = delete;
    CWideKernelProgram& operator=(const CWideKernelProgram&) = delete;

    // Resolves the entry points, makes the float textures, and compiles and links the programs.
    // False when float textures are missing or the programs do not work.
    bool Build(const ProcLookup& lookup);
    void Delete();
    bool IsUsable() const;
    QString FailureText() const;
    // Whether the driver draws into a float texture, so that views get two passes.
    bool TwoPassAvailable() const { return m_bTwoPassAvailable; }
    // Whether the last Draw drew two passes.
    bool LastDrawWasTwoPass() const { return m_bLastTwoPass; }

    // Draws the quad's region of `texture`, a width x height picture bound with nearest filters,
    // into the current viewport through `kernel` widened along each axis by the texels one view
    // pixel spans there (not below 1). The viewport's columns and rows sample the quad's s and t
    // from its left to its right and bottom to top edge, as CRenderView draws it. Leaves the
    // viewport, the frame buffers, the texture units and program 0 as a program draw would.
    // False, drawing nothing, when the program is not usable.
    bool Draw(const QuadTable& quad, GLuint texture, int width, int height,
              const kernels::KernelDescription& kernel);

private:
    struct Entry;
    struct Textures;
    enum Pass { kDirect = 0, kRows = 1, kColumns = 2 };

    void UpdateTables(const QuadTable& quad, int viewWidth, int viewHeight, int width, int height,
                      const kernels::KernelDescription& kernel);
    void Upload(GLuint texture, int& width, int& height, int newWidth, int newHeight,
                const float* rgba);
    void UseProgram(CGLSLShader& program, const GLint viewport[4], int width, int height);
    void DrawTwoPasses(const GLint viewport[4], GLuint texture, int width, int height);

    std::unique_ptr<CGLSLShader> m_Programs[3];
    std::unique_ptr<Entry> m_Gl;
    std::unique_ptr<Textures> m_Textures;
    bool m_bEntryPoints = false;
    bool m_bTwoPassAvailable = false;
    bool m_bLastTwoPass = false;
    GLint m_nMaxTextureSize = 0;
};
