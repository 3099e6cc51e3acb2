#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "GLHeaders.h"
#include "IFragmentProgram.h"
#include "KernelFamily.h"

class CGLSLShader;

// The GPU side of the kernel family: one fragment program for any family kernel, driven by
// uniforms (its pieces or Lanczos radius, its support), so changing the kernel never builds a
// program. Kernels of support 2 are drawn directly, 4 x 4 taps a pixel. Wider ones are drawn in
// two passes: along the rows into an intermediate of 32-bit floats (no clamping between the
// directions), then along the columns into the view, 2r + 2r taps a pixel instead of (2r)^2.
// The programs are compiled and linked once, by Build. The context must be current for every
// operation, the destructor included.
class CKernelFamilyProgram : public IFragmentProgram {
public:
    using ProcLookup = std::function<void*(const char* name)>;

    enum class Passes {
        // Two passes for kernels wider than support 2, where the driver has float targets.
        Automatic,
        // Always the 2r x 2r taps in one pass.
        Direct,
    };

    explicit CKernelFamilyProgram(const kernels::KernelFamily& kernel = {});
    ~CKernelFamilyProgram() override;
    CKernelFamilyProgram(const CKernelFamilyProgram&) = delete;
    CKernelFamilyProgram& operator=(const CKernelFamilyProgram&) = delete;

    // A built program for `kernel`, as a view layout makes them: never null; a failed build stays
    // in place and says so through IsUsable and FailureText.
    static CKernelFamilyProgram* Create(const kernels::KernelFamily& kernel,
                                        const ProcLookup& lookup);

    // Compiles and links the programs and resolves the entry points of the two-pass path
    // (through `lookup`, e.g. CGLSetup::ResolveEntryPoint). False when the direct program does not
    // work; the two-pass path is optional and TwoPassAvailable tells whether it is there.
    bool Build(const ProcLookup& lookup);
    // Deletes every OpenGL object; harmless when none is held.
    void Delete();

    // Takes effect at the next draw; no program is built.
    void SetKernel(const kernels::KernelFamily& kernel) { m_Kernel = kernel; }
    const kernels::KernelFamily& Kernel() const { return m_Kernel; }
    void SetPasses(Passes passes) { m_Passes = passes; }
    Passes PassesWanted() const { return m_Passes; }
    // Whether the driver gives float render targets and both pass programs work.
    bool TwoPassAvailable() const { return m_bTwoPassAvailable; }
    // Whether the last DrawQuad drew two passes.
    bool LastDrawWasTwoPass() const { return m_bLastTwoPass; }

    // The programs are linked when built: nothing to do.
    bool LinkProgram() override;
    bool SetTexture(const char* uniformName, GLuint textureName) override;
    // fWidth and fHeight, the picture's size, are what the programs take.
    bool SetParam(const char* uniformName, float value) override;
    bool DisableShader() override;
    void DrawQuad(const QuadTable& quad) override;
    bool IsUsable() const override;
    QString FailureText() const override;

private:
    struct Entry;
    // Points the program at the kernel, the picture's size and texture unit 0.
    void SetCommonUniforms(CGLSLShader& program);
    // The texel rows [first, first + count) that the view's column taps reach, clamped to the
    // picture; false when an intermediate of that many rows would cost more than one pass.
    bool RowsNeeded(const QuadTable& quad, int viewHeight, int& first, int& count) const;
    // An intermediate of width x height floats attached to the pass frame buffer.
    bool PrepareIntermediate(int width, int height);
    void DrawTwoPasses(const QuadTable& quad, const GLint viewport[4], int firstRow, int rowCount);

    kernels::KernelFamily m_Kernel;
    Passes m_Passes = Passes::Automatic;
    std::unique_ptr<CGLSLShader> m_Direct;
    std::unique_ptr<CGLSLShader> m_Rows;
    std::unique_ptr<CGLSLShader> m_Columns;
    std::unique_ptr<Entry> m_Gl;
    bool m_bTwoPassAvailable = false;
    bool m_bLastTwoPass = false;
    GLuint m_hPictureTexture = 0;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    GLuint m_hFramebuffer = 0;
    GLuint m_hIntermediate = 0;
    int m_nIntermediateWidth = 0;
    int m_nIntermediateHeight = 0;
    GLint m_nMaxTextureSize = 0;
};
