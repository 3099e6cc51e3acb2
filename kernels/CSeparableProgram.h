#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CHeldPictureCopy.h"
#include "CSeparablePrograms.h"
#include "GLHeaders.h"
#include "IFragmentProgram.h"
#include "KernelDescription.h"
#include "PictureCopySource.h"
#include "SeparableAxisTable.h"

class CGLSLShader;
class CPendingView;
class CPictureCopy;
class CPolarProgram;
class CSeparableResampler;
struct SeparableTextures;
class QuadTable;

// The GPU side of every separable kernel, plain or widened. A separable kernel's weights depend
// only on a view pixel's column and row, so they are worked out on the CPU for each column and
// each row of the view (SeparableAxisTable) and handed to the programs as two small float
// textures; a change of kernel, parameters or zoom is a change of those tables, never a new
// program. The tap counts are uniforms: one set of program texts serves any real support and
// any widening. A view is drawn in two passes, along the rows into an intermediate of 32-bit
// floats (no clamping between the directions), then along the columns into the view; a driver
// that cannot draw into float textures gets every tap in one direct pass. A plain kernel of up to
// kMaxUnrolledTaps taps an axis is drawn by texts of that constant tap count, which the compiler
// unrolls (built per count when first needed); a wider or widened one by texts whose tap counts
// are uniforms, one set for every kernel and zoom.
//
// Two uses. As a view's own program (IFragmentProgram) it draws the kernel itself, plain; a view
// that shrinks the picture a lot is drawn in the direct pass, which then costs less. As the
// prefilter every shader view of a scene shares (Draw), it draws a kernel widened along each axis
// by the texels one view pixel spans there (kernels::WidenedKernel), always in two passes; where
// the picture is the caller's own 8- or 16-bit texture those run on the CPU (CSeparableResampler,
// from a copy read back once per picture): a software rasteriser gathers every texel a fragment
// fetches, and the passes' hundred million fetches for a large picture at fit cost it several
// times what the CPU's contiguous taps do.
// A polar kernel (KernelDescription::polar) is drawn in one pass by CPolarProgram, which this
// holds, so that every place that draws a family kernel draws a polar one alike.
// Each program is compiled and linked once, when first needed, and kept. The context must be
// current for every operation, the destructor included.
class CSeparableProgram : public IFragmentProgram {
public:
    using ProcLookup = std::function<void*(const char* name)>;

    enum class Passes {
        // Two passes where the driver draws into float textures (and, for the plain kernel, the
        // view does not shrink the picture a lot).
        Automatic,
        // Always every tap in one pass.
        Direct,
    };

    // The most taps an axis of a plain kernel whose texts are unrolled.
    static constexpr int kMaxUnrolledTaps = 16;

    // Without a kernel (no weight function), the program serves widened draws alone: Build builds
    // none of their texts, each draw builds those it runs (on the CPU, only the one that shows
    // the CPU's result), and IsUsable says whether every text built so far works.
    explicit CSeparableProgram(kernels::KernelDescription kernel = {});
    ~CSeparableProgram() override;
    CSeparableProgram(const CSeparableProgram&) = delete;
    CSeparableProgram& operator=(const CSeparableProgram&) = delete;

    // A program for `kernel`, as a view layout makes them, its texts built when a draw first needs
    // them: never null; a failed build stays in place and says so through IsUsable (after
    // LinkProgram) and FailureText.
    static CSeparableProgram* Create(const kernels::KernelDescription& kernel,
                                     const ProcLookup& lookup);

    // Resolves the entry points (through `lookup`, e.g. CGLSetup::ResolveEntryPoint) and makes
    // the float textures; the programs are compiled and linked by the first draw or LinkProgram
    // that needs them. False when float textures or frame buffer objects are missing.
    bool Build(const ProcLookup& lookup);
    // Deletes every OpenGL object; harmless when none is held.
    void Delete();

    // The kernel of the view's own draws; takes effect at the next draw and builds nothing. The
    // tables are made anew when its caption or support differs from the last one drawn, so a
    // caption names the kernel with its parameters.
    void SetKernel(const kernels::KernelDescription& kernel) { m_Kernel = kernel; }
    const kernels::KernelDescription& Kernel() const { return m_Kernel; }
    void SetPasses(Passes passes) { m_Passes = passes; }
    // Whether the view's own draws decode the picture's texels from sRGB themselves (the texts
    // with DECODE_SRGB defined, built when first needed and kept).
    void SetShaderDecode(bool decode) override { m_bShaderDecode = decode; }
    // Two passes fetch the picture only in the first, along the rows the view covers.
    bool DecodesCheaply() const override { return UsesTwoPasses(); }
    // The picture a plain polar view may read back and draw on the CPU.
    void SetPictureCopy(const PictureCopySource& copy) override;
    // Whether the driver lets the program draw into a float texture.
    bool TwoPassAvailable() const { return m_bTwoPassAvailable; }
    // Whether the last draw drew two passes (on the GPU or on the CPU).
    bool LastDrawWasTwoPass() const { return m_bLastTwoPass; }
    // Whether the last draw ran its passes on the CPU.
    bool LastDrawWasOnCpu() const { return m_bLastOnCpu; }
    // Whether widened draws of pictures with a content id may be filtered on the CPU (the
    // default); off, every view takes the GPU's passes.
    void SetCpuPasses(bool allowed) { m_bCpuAllowed = allowed; }
    // Where a plain polar view of a picture the CPU may read is drawn: by default on the CPU
    // where the GL driver is a software rasteriser (CPolarProgram::PlainOnCpu), which the CPU's
    // pass outruns there; forced to the GPU for tests of the GPU's polar program.
    void SetPlainPolarOnGpu(bool forced) { m_bPlainPolarOnGpu = forced; }

    // Builds the programs the current settings need if they are not there yet; never relinks.
    bool LinkProgram() override;
    // Builds the widened draws' GPU passes now, as their first draw on the GPU would.
    bool LinkWidened() { return m_bEntryPoints && Link(0, false); }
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

    // Draws the quad's region of `texture`, a width x height picture bound with nearest filters,
    // into the current viewport through `kernel` widened along each axis by the texels one view
    // pixel spans there (not below 1). Leaves the viewport, the frame buffers, the texture units
    // and program 0 as a program draw would. False, drawing nothing, when the program is not
    // usable. Where `copy` names a picture the CPU can read back, the passes run on the CPU from
    // it instead of sampling `texture`. In the view's linear light (copy.linearLight) `texture`
    // must hold decoded texels (or decode them as it is sampled); the CPU decodes its copy
    // itself, and the result is encoded to sRGB.
    bool Draw(const QuadTable& quad, GLuint texture, int width, int height,
              const kernels::KernelDescription& kernel, const PictureCopySource& copy = {});
    // A widened view already filtered on the CPU (CStreamingResampler, from the picture's bands
    // as they were decoded): a draw of the picture `content` whose tables are these shows it
    // instead of reading the picture back, which then need not be in its texture at all.
    void SetPrecomputedView(std::uint64_t content, SeparableAxisTable columns,
                            SeparableAxisTable rows, std::vector<float> view);
    bool HoldsPrecomputedView() const;
    // Lets go of the CPU's copy of the picture (freed unless another program still draws it from
    // the same copy), which is taken again when next needed.
    void ReleasePictureCopy();
    bool HoldsPictureCopy() const;
    // Where set, widened polar views filtered on the CPU are computed by `worker` off this thread
    // (CPolarProgram::SetViewWorker); not owned, it must outlive the program or be unset first.
    // Null (the default): they are computed in the draw.
    void SetViewWorker(CPendingView* worker);
    // The program polar kernels are drawn by; null before Build.
    const CPolarProgram* Polar() const { return m_pPolar.get(); }
    // How many program texts have been built (each compiled and linked once), working or not,
    // the polar program's included.
    int BuiltTextCount() const;

private:
    struct Entry;
    using Pass = CSeparablePrograms::Pass;
    // What one draw is: the picture, its kernel and how it is drawn.
    struct Job {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        const kernels::KernelDescription* kernel = nullptr;
        bool widened = false;
        bool decode = false;
        bool encode = false;
        // The texts' constant tap count, 0 for the uniform counts.
        int taps = 0;
    };

    bool UsesTwoPasses() const;
    // Whether a text built so far did not compile or link.
    bool AnyBuildFailed() const;
    // The texts' constant tap count for a plain kernel of `taps` taps an axis; 0: uniform counts.
    static int Unrolled(int taps) { return taps <= kMaxUnrolledTaps ? taps : 0; }
    // The texts the settings' draws take: the current kernel's plain ones, or without a kernel
    // the widened ones.
    int CurrentTaps() const;
    // Builds the programs draws of `taps`, decoding or not, need if they are not there yet, and
    // whether they work.
    bool Link(int taps, bool decode);
    bool Usable(int taps, bool decode) const;
    // The program of `pass`, decoding or not, of constant tap count `taps` (0: uniform counts),
    // built on first use; null without entry points.
    CGLSLShader* Program(Pass pass, bool decode, int taps);
    // Makes `program` current with the picture's size, the view's origin and size and the units
    // of its textures set.
    void UseProgram(CGLSLShader& program, const GLint viewport[4], const Job& job);
    // False, drawing nothing, when the viewport cannot be drawn.
    bool DrawJob(const QuadTable& quad, const Job& job, const PictureCopySource& copy);
    void DrawTwoPasses(const GLint viewport[4], const Job& job);
    bool DrawOnCpu(const GLint viewport[4], bool linearLight);
    bool DrawPolar(const QuadTable& quad, const Job& job, const PictureCopySource& copy);
    // Draws the CPU's view of RGBA floats into the viewport.
    bool ShowOnCpu(const GLint viewport[4], bool linearLight, const std::vector<float>& view);
    struct Precomputed {
        std::uint64_t content = 0;
        SeparableAxisTable columns;
        SeparableAxisTable rows;
        std::vector<float> view;
    };

    kernels::KernelDescription m_Kernel;
    Passes m_Passes = Passes::Automatic;
    CSeparablePrograms m_Programs;
    std::unique_ptr<Entry> m_Gl;
    std::unique_ptr<SeparableTextures> m_Textures;
    // The CPU's copy of the picture drawn last (the prefilter's passes, widened and plain polar
    // views read the same one), shared with every program that draws that picture.
    CHeldPictureCopy m_Copy;
    PictureCopySource m_PlainSource;
    bool m_bPlainPolarOnGpu = false;
    std::unique_ptr<CSeparableResampler> m_pResampler;
    std::unique_ptr<CPolarProgram> m_pPolar;
    std::unique_ptr<Precomputed> m_pPrecomputed;
    CPendingView* m_pWorker = nullptr;
    bool m_bEntryPoints = false;
    bool m_bTwoPassAvailable = false;
    bool m_bLastTwoPass = false;
    bool m_bLastOnCpu = false;
    bool m_bCpuAllowed = true;
    bool m_bShaderDecode = false;
    bool m_bVersion130 = false;
    GLuint m_hPictureTexture = 0;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fEncodeSrgb = 0.0f;
    GLint m_nMaxTextureSize = 0;
};
