#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLHeaders.h"
#include "PictureCopySource.h"

class CGLSLShader;
class CWideKernelResampler;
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
// Where the picture is the caller's own 8- or 16-bit texture, the two passes run on the CPU
// instead (CWideKernelResampler, from a copy of the picture read back once per picture) and the
// result is drawn into the view as it stands: a software rasteriser gathers every texel a
// fragment fetches, and the passes' hundred million fetches for a large picture at fit cost it
// several times what the CPU's contiguous taps do.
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
    // Whether the last Draw drew two passes (on the GPU or on the CPU).
    bool LastDrawWasTwoPass() const { return m_bLastTwoPass; }
    // Whether the last Draw ran its passes on the CPU.
    bool LastDrawWasOnCpu() const { return m_bLastOnCpu; }
    // Whether pictures with a content id may be filtered on the CPU (the default); off, every
    // view takes the GPU's passes.
    void SetCpuPasses(bool allowed) { m_bCpuAllowed = allowed; }

    // Draws the quad's region of `texture`, a width x height picture bound with nearest filters,
    // into the current viewport through `kernel` widened along each axis by the texels one view
    // pixel spans there (not below 1). The viewport's columns and rows sample the quad's s and t
    // from its left to its right and bottom to top edge, as CRenderView draws it. Leaves the
    // viewport, the frame buffers, the texture units and program 0 as a program draw would.
    // False, drawing nothing, when the program is not usable. Where `copy` names a picture the
    // CPU can read back, the passes run on the CPU from it instead of sampling `texture`. In the
    // view's linear light (copy.linearLight) `texture` must hold decoded texels (or decode them
    // as it is sampled); the CPU decodes its copy itself, and the result is encoded to sRGB.
    bool Draw(const QuadTable& quad, GLuint texture, int width, int height,
              const kernels::KernelDescription& kernel, const PictureCopySource& copy = {});
    // Lets go of the CPU's copy of the picture, which is read back again when next needed.
    void ReleasePictureCopy();
    bool HoldsPictureCopy() const { return !m_Picture8.empty() || !m_Picture16.empty(); }

private:
    struct Entry;
    struct Textures;
    enum Pass { kDirect = 0, kRows = 1, kColumns = 2, kCopy = 3 };

    void UpdateTables(const QuadTable& quad, int viewWidth, int viewHeight, int width, int height,
                      const kernels::KernelDescription& kernel);
    void Upload(GLuint texture, int& width, int& height, int newWidth, int newHeight,
                const float* rgba);
    void UseProgram(CGLSLShader& program, const GLint viewport[4], int width, int height);
    void DrawTwoPasses(const GLint viewport[4], GLuint texture, int width, int height);
    // The CPU's copy of the picture in `texture`, read back when `content` is new. False for a
    // texture that is not 8 or 16 bits a channel, or one that cannot be read.
    bool EnsurePictureCopy(GLuint texture, int width, int height, std::uint64_t content);
    bool DrawOnCpu(const GLint viewport[4], bool linearLight);

    std::unique_ptr<CGLSLShader> m_Programs[4];
    std::unique_ptr<Entry> m_Gl;
    std::unique_ptr<Textures> m_Textures;
    bool m_bEntryPoints = false;
    bool m_bTwoPassAvailable = false;
    bool m_bLastTwoPass = false;
    bool m_bLastOnCpu = false;
    bool m_bCpuAllowed = true;
    // The view is in linear light: its last pass encodes the result to sRGB.
    bool m_bEncodeSrgb = false;
    GLint m_nMaxTextureSize = 0;
    std::unique_ptr<CWideKernelResampler> m_pResampler;
    std::vector<std::uint8_t> m_Picture8;
    std::vector<std::uint16_t> m_Picture16;
    std::uint64_t m_nPictureContent = 0;
    std::uint64_t m_nRefusedContent = 0;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
};
