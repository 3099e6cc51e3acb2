#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "GLHeaders.h"
#include "IFragmentProgram.h"
#include "KernelFamily.h"

class CGLSLShader;

// The GPU side of the kernel family. A separable kernel's weights depend only on a view pixel's
// column and row, so they are worked out on the CPU for each column and each row of the view
// (FamilyAxisTable) and handed to the programs as two small float textures; the programs weigh
// the texels with them. A change of kernel or parameters is a change of those tables, never a
// new program. A view is drawn in two passes: along the rows into an intermediate of 32-bit
// floats (no clamping between the directions), then along the columns into the view, 2r + 2r taps
// a pixel instead of (2r)^2; that is faster on llvmpipe from support 2 on. A view that shrinks the
// picture a lot, or a driver that cannot draw into float textures, gets all (2r)^2 taps in one
// direct pass.
// There is one program text per pass and support, so that every loop has a constant length; each
// is compiled and linked once, when a kernel of that support first needs it, and kept. The
// context must be current for every operation, the destructor included.
class CKernelFamilyProgram : public IFragmentProgram {
public:
    using ProcLookup = std::function<void*(const char* name)>;

    enum class Passes {
        // Two passes where the driver draws into float textures and the view does not shrink the
        // picture a lot.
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

    // Resolves the entry points (through `lookup`, e.g. CGLSetup::ResolveEntryPoint), makes the
    // float textures, and compiles and links the programs the kernel needs. False when float
    // textures are missing or the programs do not work.
    bool Build(const ProcLookup& lookup);
    // Deletes every OpenGL object; harmless when none is held.
    void Delete();

    // Takes effect at the next draw. Builds no program unless no kernel of that support was drawn
    // before (then LinkProgram builds its programs, once).
    void SetKernel(const kernels::KernelFamily& kernel) { m_Kernel = kernel; }
    const kernels::KernelFamily& Kernel() const { return m_Kernel; }
    void SetPasses(Passes passes) { m_Passes = passes; }
    // Whether the programs decode the picture's texels from sRGB themselves (their text with
    // DECODE_SRGB defined, built when first needed and kept).
    void SetShaderDecode(bool decode) override { m_bShaderDecode = decode; }
    // Two passes fetch the picture only in the first, along the rows the view covers.
    bool DecodesCheaply() const override { return UsesTwoPasses(); }
    // Whether the driver lets the program draw into a float texture and both pass programs work.
    bool TwoPassAvailable() const { return m_bTwoPassAvailable; }
    // Whether the last DrawQuad drew two passes.
    bool LastDrawWasTwoPass() const { return m_bLastTwoPass; }

    // Builds the programs the current kernel needs if they are not there yet; never relinks one.
    bool LinkProgram() override;
    // Binds the picture on unit 0, where the programs read it.
    bool SetTexture(const char* uniformName, GLuint textureName) override;
    // fWidth and fHeight, the picture's size, and fEncodeSrgb (1: linear light, the result
    // encoded to sRGB) are what the programs take.
    bool SetParam(const char* uniformName, float value) override;
    bool DisableShader() override;
    // Draws the view over the current viewport, whose columns and rows sample the quad's s and t
    // from its left to its right and bottom to top edge, as CRenderView draws it.
    void DrawQuad(const QuadTable& quad) override;
    bool IsUsable() const override;
    QString FailureText() const override;

private:
    struct Entry;
    struct Textures;
    enum class Pass { Direct = 0, Rows = 1, Columns = 2 };

    bool UsesTwoPasses() const;
    // The program of that pass for the current kernel's support, built on first use.
    CGLSLShader* Program(Pass pass);
    // The same, null when not built yet.
    const CGLSLShader* Built(Pass pass) const;
    // Makes `program` current with the picture's size, the view's origin and size and the units
    // of its textures set.
    void UseProgram(CGLSLShader& program, const GLint viewport[4]);
    // Brings the column and row tables up to date for this view.
    void UpdateTables(const QuadTable& quad, int width, int height);
    // A float texture of that size holding `rgba`, (re)allocated as needed.
    void Upload(GLuint texture, int& width, int& height, int newWidth, int newHeight,
                const float* rgba);
    void DrawTwoPasses(const GLint viewport[4], int firstRow, int rowCount);

    kernels::KernelFamily m_Kernel;
    Passes m_Passes = Passes::Automatic;
    // [decoding][pass][support - 2]
    std::unique_ptr<CGLSLShader> m_Programs[2][3][3];
    std::unique_ptr<Entry> m_Gl;
    std::unique_ptr<Textures> m_Textures;
    bool m_bEntryPoints = false;
    bool m_bTwoPassAvailable = false;
    bool m_bLastTwoPass = false;
    GLuint m_hPictureTexture = 0;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fEncodeSrgb = 0.0f;
    bool m_bShaderDecode = false;
    GLint m_nMaxTextureSize = 0;
};
