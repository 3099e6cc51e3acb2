#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CSeparableResampler.h"
#include "GLHeaders.h"
#include "KernelDescription.h"
#include "PictureCopySource.h"

class CGLSLShader;
class CPendingView;
class CPictureCopy;
class CPolarMagnifier;
class CPolarResampler;
class QuadTable;

// The GPU side of a polar kernel: one pass whose fragments weigh every texel of the square
// bounding the kernel's disc, the weights read from a table of the kernel's profile (a float
// texture of kProfileSize entries over (d / r)^2) rather than worked out per tap. The side of the
// square, the radius and the anti-ringing strength are uniforms, so a change of kernel, blur,
// taper, radius or strength re-uploads the profile and builds no program; the texts (plain and
// decoding sRGB) are built once, when first needed. The context must be current for every
// operation, the destructor included.
class CPolarProgram {
public:
    // Entries of the profile table; the view stays well within a level of the exact weights.
    static constexpr int kProfileSize = 4096;
    // The widest square the texts weigh; a disc widened past it is widened only as far as fits.
    static constexpr int kMaxSide = 64;

    CPolarProgram();
    ~CPolarProgram();
    CPolarProgram(const CPolarProgram&) = delete;
    CPolarProgram& operator=(const CPolarProgram&) = delete;

    // Makes the tables' textures; false without float textures. `uniform2f` sets the copy pass's
    // two-float uniforms.
    bool Build(bool version130, PFNGLUNIFORM2FARBPROC uniform2f);
    void Delete();
    // Builds the text of `decode` if it is not there yet, and whether it works.
    bool Link(bool decode);
    bool Usable(bool decode) const;
    // Whether the text of `decode` was built and does not work, or the tables could not be made;
    // a text not built yet is not known to fail.
    bool Fails(bool decode) const;
    QString FailureText() const;

    // Draws the quad's region of `texture` (width x height, bound with nearest filters) into the
    // current viewport through `kernel`, its disc widened by `factor` (1 for the plain kernel).
    // `decode`: the texels are decoded from sRGB as they are fetched; `encode`: the result is
    // encoded to sRGB. Leaves texture units 0 to 2 and the program bound as it found them but for
    // the program, which the caller resets.
    bool Draw(const QuadTable& quad, const GLint viewport[4], GLuint texture, int width, int height,
              const kernels::KernelDescription& kernel, double factor, bool decode, bool encode);

    // What one view of a family program is.
    struct View {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        const kernels::KernelDescription* kernel = nullptr;
        // Widened by the texels a view pixel spans, the larger of the two axes' (texels are
        // square), where the view shrinks the picture.
        bool widened = false;
        bool decode = false;
        bool encode = false;
        // Where set, a widened view is computed on the CPU from this copy of `source`, by up to
        // `threads` workers.
        CPictureCopy* copy = nullptr;
        PictureCopySource source = {};
        int threads = 1;
    };
    // Whether a plain view is better drawn on the CPU (DrawView, given a copy): where the driver
    // is a software rasteriser, which gathers a disc's taps one by one where the CPU's pass takes
    // eight at once (where the processor runs its vector code), unless the environment variable
    // TEXELSCOPE_POLAR_ON_GPU is set (not "0"). Valid after Build.
    bool PlainOnCpu() const;
    static bool ForcedOnGpu();
    // Whether GL_RENDERER names a software rasteriser (llvmpipe, softpipe, swrast).
    static bool IsSoftwareRenderer(const char* renderer);
    // The workers a plain view on the CPU takes: as many as the software rasteriser was given
    // (LP_NUM_THREADS) where that is set, else the processors, at most `most`.
    static int PlainThreads(int most);

    // Draws `view` into the current viewport (`viewport`), on the CPU where it says so and that
    // works (`onCpu` tells), else on the GPU. A widened view with a copy is computed on the CPU
    // by CPolarResampler; a plain one with a copy by CPolarMagnifier where it magnifies (else by
    // CPolarResampler); both go through the same output stage as the GPU's.
    bool DrawView(const QuadTable& quad, const GLint viewport[4], const View& view, bool& onCpu);

    // The same view computed on the CPU from `picture` (CPolarMagnifier where `factor` is 1 and
    // the view magnifies, else CPolarResampler; up to `threads` workers) and drawn into the
    // viewport as it is, encoded to sRGB where `encode`. False, drawing
    // nothing, when the copy pass does not work. Where a worker is set and `content` names the
    // picture (its content id), the view is computed by the worker: until its result is there the
    // draw draws nothing and is counted as waiting (CPendingView::Misses).
    bool DrawFromCpu(const QuadTable& quad, const GLint viewport[4],
                     const CSeparableResampler::Picture& picture,
                     const kernels::KernelDescription& kernel, double factor, bool encode,
                     int threads, std::uint64_t content = 0);
    // The worker that computes widened views off this thread (not owned; null: computed in the
    // draw). It must outlive its use here; a new one settles the old one's jobs first.
    void SetViewWorker(CPendingView* worker);
    CPendingView* ViewWorker() const { return m_pWorker; }

    // How many times a profile was made for a draw (uploaded, or made for the CPU's pass), for
    // tests of what a change of kernel costs.
    int ProfileUploads() const { return m_nProfileUploads; }
    // How many texts were built.
    int ProgramCount() const { return static_cast<int>(m_Programs.size()); }
    // The profile of a kernel of radius `radius` (its weights k(x) for x from 0 to radius) as the
    // table holds it: kProfileSize RGBA entries, k at q = i / (kProfileSize - 1) and the step to
    // the next, q = (x / radius)^2.
    static std::vector<float> Profile(const kernels::KernelDescription& kernel);

private:
    CGLSLShader* Program(bool decode);
    // Uploads a profile (Profile()) into the bound one-dimensional table.
    void UploadProfile(const std::vector<float>& rgba);
    // The radius a disc widened by `factor` is drawn with: widened only as far as kMaxSide holds.
    static double RadiusOf(const kernels::KernelDescription& kernel, double factor);
    // Each view column's and row's texel position, remade when the view or picture changed.
    void UpdatePositions(const QuadTable& quad, int viewWidth, int viewHeight, int width,
                         int height);

    std::map<bool, std::unique_ptr<CGLSLShader>> m_Programs;
    std::unique_ptr<CGLSLShader> m_pCopy;
    std::unique_ptr<CPolarResampler> m_pResampler;
    std::unique_ptr<CPolarMagnifier> m_pMagnifier;
    bool m_bSoftwareDriver = false;
    CPendingView* m_pWorker = nullptr;
    PFNGLUNIFORM2FARBPROC m_Uniform2f = nullptr;
    GLuint m_hResult = 0;
    int m_nResultWidth = 0;
    int m_nResultHeight = 0;
    std::vector<float> m_Profile;
    std::string m_CpuProfileIdentity;
    // Each view column's and row's texel position, as the CPU takes them.
    std::vector<float> m_U;
    std::vector<float> m_V;
    GLuint m_hProfile = 0;
    GLuint m_hPositions = 0;
    int m_nProfileWidth = 0;
    int m_nPositionsWidth = 0;
    int m_nPositionsHeight = 0;
    bool m_bBuilt = false;
    bool m_bVersion130 = false;
    int m_nProfileUploads = 0;
    // What the tables were made for.
    std::string m_ProfileIdentity;
    std::vector<float> m_Positions;
    float m_Corners[4] = {};
    int m_nViewWidth = -1;
    int m_nViewHeight = -1;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
};
