#include "CSeparableProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CHeldPictureCopy.h"
#include "CPendingView.h"
#include "CPictureCopy.h"
#include "CPolarProgram.h"
#include "CSeparableResampler.h"
#include "FloatTexture.h"
#include "PixelFill.h"
#include "QuadTable.h"
#include "SeparableAxisTable.h"
#include "SeparableTextures.h"
#include "TwoPassCalls.h"
#include "WidenedKernel.h"

namespace {

// Texture units: the picture (or, in the second pass, the intermediate), then the two tables.
constexpr int kColumnUnit = 1;
constexpr int kRowUnit = 2;
// At most this many workers filter on the CPU; more gain little on a view's rows.
constexpr int kMaxCpuWorkers = 8;

}  // namespace

// The entry points beyond the shader objects' that the programs and the two passes need.
struct CSeparableProgram::Entry : TwoPassCalls {};

CSeparableProgram::CSeparableProgram(kernels::KernelDescription kernel)
    : m_Kernel(std::move(kernel)) {}

CSeparableProgram::~CSeparableProgram() {
    Delete();
}

CSeparableProgram* CSeparableProgram::Create(const kernels::KernelDescription& kernel,
                                             const ProcLookup& lookup) {
    auto* program = new CSeparableProgram(kernel);
    program->Build(lookup);
    return program;
}

bool CSeparableProgram::Build(const ProcLookup& lookup) {
    Delete();
    m_Gl = std::make_unique<Entry>();
    // The tables are float textures as well, so even the direct pass needs them.
    m_bEntryPoints = m_Gl->Load(lookup);
    if (!m_bEntryPoints) {
        return false;
    }
    m_bVersion130 = FloatTexture::ShadingLanguageAtLeast130();
    m_Programs.SetVersion130(m_bVersion130);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    m_pPolar = std::make_unique<CPolarProgram>();
    m_pPolar->Build(m_bVersion130, m_Gl->uniform2f);
    m_pPolar->SetViewWorker(m_pWorker);
    m_Textures = std::make_unique<SeparableTextures>();
    m_bTwoPassAvailable = m_Textures->Create(*m_Gl);
    // The texts are built by the first draw that runs them (or by LinkProgram), a polar kernel's
    // too: a view that the prefilter draws, or that is filtered on the CPU, never needs some of
    // them.
    return true;
}

void CSeparableProgram::Delete() {
    // No job may read the copy once it goes.
    if (m_pWorker != nullptr) {
        m_pWorker->Settle(0);
    }
    if (m_Textures) {
        m_Textures->Delete(*m_Gl);
        m_Textures.reset();
    }
    m_Programs.Clear();
    m_pPolar.reset();
    m_bTwoPassAvailable = false;
    m_bEntryPoints = false;
    ReleasePictureCopy();
}

void CSeparableProgram::SetViewWorker(CPendingView* worker) {
    if (m_pPolar) {
        m_pPolar->SetViewWorker(worker);
    } else if (m_pWorker != nullptr && worker != m_pWorker) {
        m_pWorker->Settle(0);
    }
    m_pWorker = worker;
    m_Copy.SetWorker(worker);
}

void CSeparableProgram::ReleasePictureCopy() {
    m_Copy.LetGo(0);
    m_pPrecomputed.reset();
}

bool CSeparableProgram::HoldsPictureCopy() const {
    return m_Copy.Holds();
}

void CSeparableProgram::SetPictureCopy(const PictureCopySource& copy) {
    m_PlainSource = copy;
    m_Copy.KeepOnly(copy.content);
}

bool CSeparableProgram::UsesTwoPasses() const {
    return m_Passes == Passes::Automatic && m_bTwoPassAvailable;
}

CGLSLShader* CSeparableProgram::Program(Pass pass, bool decode, int taps) {
    return m_bEntryPoints ? &m_Programs.Program(pass, decode, taps) : nullptr;
}

int CSeparableProgram::CurrentTaps() const {
    return m_Kernel.weight ? Unrolled(kernels::WidenedKernel(m_Kernel, 1.0).Taps()) : 0;
}

bool CSeparableProgram::Link(int taps, bool decode) {
    if (UsesTwoPasses()) {
        Program(Pass::Rows, decode, taps);
        Program(Pass::Columns, decode, taps);
    } else {
        Program(Pass::Direct, decode, taps);
    }
    return Usable(taps, decode);
}

bool CSeparableProgram::Usable(int taps, bool decode) const {
    const auto usable = [this, taps, decode](Pass pass) {
        const CGLSLShader* program = m_Programs.Built(pass, decode, taps);
        return program != nullptr && program->IsUsable();
    };
    return m_bEntryPoints &&
           (UsesTwoPasses() ? usable(Pass::Rows) && usable(Pass::Columns) : usable(Pass::Direct));
}

bool CSeparableProgram::LinkProgram() {
    if (m_Kernel.polar) {
        return m_bEntryPoints && m_pPolar->Link(m_bShaderDecode);
    }
    return Link(CurrentTaps(), m_bShaderDecode);
}

bool CSeparableProgram::SetTexture(const char* /*uniformName*/, GLuint textureName) {
    m_hPictureTexture = textureName;
    CGLExtension::GetInstance().glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureName);
    return glGetError() == GL_NO_ERROR;
}

bool CSeparableProgram::SetParam(const char* uniformName, float value) {
    if (std::strcmp(uniformName, "fWidth") == 0) {
        m_fWidth = value;
        return true;
    }
    if (std::strcmp(uniformName, "fHeight") == 0) {
        m_fHeight = value;
        return true;
    }
    if (std::strcmp(uniformName, "fEncodeSrgb") == 0) {
        m_fEncodeSrgb = value;
        return true;
    }
    return false;
}

bool CSeparableProgram::DisableShader() {
    CGLExtension::GetInstance().glUseProgramObjectARB(0);
    return true;
}

bool CSeparableProgram::IsUsable() const {
    if (m_Kernel.polar) {
        // As for the separable texts: one not built yet is not known to fail.
        return m_bEntryPoints && !m_pPolar->Fails(m_bShaderDecode);
    }
    if (!m_Kernel.weight) {
        // Widened draws alone: usable until a text they built fails.
        return m_bEntryPoints && !AnyBuildFailed();
    }
    // A text not built yet is not known to fail; LinkProgram builds the current ones.
    const int taps = CurrentTaps();
    const auto fine = [this, taps](Pass pass) {
        const CGLSLShader* program = m_Programs.Built(pass, m_bShaderDecode, taps);
        return program == nullptr || program->IsUsable();
    };
    return m_bEntryPoints &&
           (UsesTwoPasses() ? fine(Pass::Rows) && fine(Pass::Columns) : fine(Pass::Direct));
}

int CSeparableProgram::BuiltTextCount() const {
    return m_Programs.Count() + (m_pPolar ? m_pPolar->ProgramCount() : 0);
}

bool CSeparableProgram::AnyBuildFailed() const {
    return m_Programs.FirstUnusable() != nullptr;
}

QString CSeparableProgram::FailureText() const {
    if (!m_bEntryPoints) {
        return QStringLiteral(
            "Separable kernels need float textures, frame buffer objects and glUniform2fARB.");
    }
    if (const CGLSLShader* failed = m_Programs.FirstUnusable()) {
        return failed->FailureText();
    }
    if (m_pPolar && !m_pPolar->FailureText().isEmpty()) {
        return m_pPolar->FailureText();
    }
    return IsUsable() ? QString() : QStringLiteral("The shader program has not been linked.");
}

void CSeparableProgram::SetPrecomputedView(std::uint64_t content, SeparableAxisTable columns,
                                           SeparableAxisTable rows, std::vector<float> view) {
    m_pPrecomputed = std::make_unique<Precomputed>(
        Precomputed{content, std::move(columns), std::move(rows), std::move(view)});
}

bool CSeparableProgram::HoldsPrecomputedView() const {
    return m_pPrecomputed != nullptr;
}

void CSeparableProgram::UseProgram(CGLSLShader& program, const GLint viewport[4], const Job& job) {
    CGLExtension& gl = CGLExtension::GetInstance();
    const GLhandleARB handle = program.ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    const auto location = [&gl, handle](const char* name) {
        return gl.glGetUniformLocationARB(handle, name);
    };
    const SeparableTextures& t = *m_Textures;
    gl.glUniform1fARB(location("fWidth"), static_cast<float>(job.width));
    gl.glUniform1fARB(location("fHeight"), static_cast<float>(job.height));
    gl.glUniform1fARB(location("fEncodeSrgb"), job.encode ? 1.0f : 0.0f);
    m_Gl->uniform2f(location("uViewOrigin"), static_cast<float>(viewport[0]),
                    static_cast<float>(viewport[1]));
    m_Gl->uniform2f(location("uViewSize"), static_cast<float>(viewport[2]),
                    static_cast<float>(viewport[3]));
    m_Gl->uniform2f(location("uTableRows"), static_cast<float>(t.columnsHeight),
                    static_cast<float>(t.rowsHeight));
    gl.glUniform1iARB(location("uGroupsX"), t.columnTable.groups);
    gl.glUniform1iARB(location("uGroupsY"), t.rowTable.groups);
    // The prefilter's widened kernels average what a pixel covers and are not anti-ringed.
    gl.glUniform1fARB(location("uAntiring"),
                      job.widened ? 0.0f : static_cast<float>(job.kernel->antiring));
    m_Gl->uniform2f(location("uInner"), static_cast<float>(t.columnTable.taps / 2 - 1),
                    static_cast<float>(t.rowTable.taps / 2 - 1));
    gl.glUniform1iARB(location("ImageTexture"), 0);
    gl.glUniform1iARB(location("ColumnTable"), kColumnUnit);
    gl.glUniform1iARB(location("RowTable"), kRowUnit);
}

void CSeparableProgram::DrawQuad(const QuadTable& quad) {
    m_bLastTwoPass = false;
    m_bLastOnCpu = false;
    // The settings may have changed since CRenderView asked LinkProgram.
    if (!LinkProgram() || m_fWidth < 1.0f || m_fHeight < 1.0f) {
        return;
    }
    Job job;
    job.texture = m_hPictureTexture;
    job.width = static_cast<int>(m_fWidth);
    job.height = static_cast<int>(m_fHeight);
    job.kernel = &m_Kernel;
    job.decode = m_bShaderDecode;
    job.encode = m_fEncodeSrgb > 0.5f;
    if (m_Kernel.polar) {
        DrawPolar(quad, job, m_PlainSource);
        return;
    }
    DrawJob(quad, job, {});
}

bool CSeparableProgram::DrawPolar(const QuadTable& quad, const Job& job,
                                  const PictureCopySource& copy) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || viewport[2] > m_nMaxTextureSize ||
        viewport[3] > m_nMaxTextureSize) {
        return false;
    }
    CPolarProgram::View view{job.texture, job.width,  job.height, job.kernel,
                             job.widened, job.decode, job.encode};
    // A widened disc weighs hundreds of texels a pixel: on the CPU from a copy where there is
    // one, as the separable passes are.
    if (job.widened && m_bCpuAllowed && copy.content != 0) {
        view.copy = &m_Copy.Of(copy.content);
        view.source = copy;
        view.threads = std::min(CSeparableResampler::AvailableThreads(), kMaxCpuWorkers);
    }
    // A plain one, where a software rasteriser would gather its taps one by one, on the CPU with
    // the threads the rasteriser would have had.
    if (!job.widened && m_bCpuAllowed && !m_bPlainPolarOnGpu && copy.content != 0 &&
        m_pPolar->PlainOnCpu()) {
        view.copy = &m_Copy.Of(copy.content);
        view.source = copy;
        view.threads = CPolarProgram::PlainThreads(kMaxCpuWorkers);
    }
    return m_pPolar->DrawView(quad, viewport, view, m_bLastOnCpu);
}

bool CSeparableProgram::Draw(const QuadTable& quad, GLuint texture, int width, int height,
                             const kernels::KernelDescription& kernel,
                             const PictureCopySource& copy) {
    m_bLastTwoPass = false;
    m_bLastOnCpu = false;
    // Widened draws take the texts of uniform tap counts, built when the GPU first draws them;
    // the CPU's passes need none of them.
    if (!m_bEntryPoints || width < 1 || height < 1 || (!m_bCpuAllowed && !Link(0, false))) {
        return false;
    }
    Job job;
    job.texture = texture;
    job.width = width;
    job.height = height;
    job.kernel = &kernel;
    job.widened = true;
    job.encode = copy.linearLight;
    if (kernel.polar ? !DrawPolar(quad, job, copy) : !DrawJob(quad, job, copy)) {
        return false;
    }
    CGLExtension::GetInstance().glUseProgramObjectARB(0);
    return true;
}

bool CSeparableProgram::DrawJob(const QuadTable& quad, const Job& job,
                                const PictureCopySource& copy) {
    CGLExtension& gl = CGLExtension::GetInstance();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || viewport[2] > m_nMaxTextureSize ||
        viewport[3] > m_nMaxTextureSize) {
        return false;
    }
    GLint previous[3] = {};
    for (int unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[unit]);
    }
    gl.glActiveTexture(GL_TEXTURE0 + kColumnUnit);
    m_Textures->UpdateTables(quad, viewport, *job.kernel, job.widened, job.width, job.height);
    glBindTexture(GL_TEXTURE_2D, m_Textures->columns);
    gl.glActiveTexture(GL_TEXTURE0 + kRowUnit);
    glBindTexture(GL_TEXTURE_2D, m_Textures->rows);
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, job.texture);

    Job drawn = job;
    drawn.taps = job.widened ? 0 : Unrolled(m_Textures->rowTable.taps);
    const int rowCount = m_Textures->lastRow - m_Textures->firstRow + 1;
    // Filtering more rows than the view has pixels times the plain kernel's radius costs more
    // than the direct pass saves: a plain view that shrinks the picture a lot is drawn directly.
    // A widened kernel's radius grows with the shrink, so its two passes always gain.
    const int radius = m_Textures->rowTable.taps / 2;
    const bool twoPass = UsesTwoPasses() && rowCount <= m_nMaxTextureSize &&
                         (job.widened || rowCount <= viewport[3] * radius);
    const Precomputed* precomputed = m_pPrecomputed.get();
    if (precomputed != nullptr && precomputed->content == copy.content &&
        precomputed->columns.rgba == m_Textures->columnTable.rgba &&
        precomputed->rows.rgba == m_Textures->rowTable.rgba && job.widened && m_bCpuAllowed) {
        // The view was filtered from the picture's bands as they came.
        m_bLastOnCpu = ShowOnCpu(viewport, copy.linearLight, precomputed->view);
    } else if (twoPass && job.widened && m_bCpuAllowed && copy.content != 0) {
        // Taking the copy of another picture settles the jobs that read the last one.
        m_bLastOnCpu = m_Copy.Of(copy.content).Ensure(copy, job.width, job.height) &&
                       DrawOnCpu(viewport, copy.linearLight);
    }
    const bool gpuUsable = m_bLastOnCpu || !job.widened || Link(0, false);
    if (!gpuUsable) {
        // Nothing drawn: the view's own program draws in its place.
    } else if (m_bLastOnCpu) {
        m_bLastTwoPass = true;
    } else if (twoPass) {
        DrawTwoPasses(viewport, drawn);
        m_bLastTwoPass = true;
    } else if (CGLSLShader* direct = Program(Pass::Direct, drawn.decode, drawn.taps);
               direct != nullptr && direct->IsUsable()) {
        // The direct program of a driver with two passes is built here, on first use.
        UseProgram(*direct, viewport, drawn);
        quad.DrawQuad(GL_QUADS);
    }
    for (int unit = 2; unit >= 0; --unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[unit]));
    }
    return gpuUsable;
}

void CSeparableProgram::DrawTwoPasses(const GLint viewport[4], const Job& job) {
    CGLExtension& gl = CGLExtension::GetInstance();
    SeparableTextures& t = *m_Textures;
    const int rowCount = t.lastRow - t.firstRow + 1;
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // Unit 0 is active. The intermediate only grows, so that a zoom does not allocate it anew
    // at every step.
    FloatTexture::Upload(t.intermediate, t.intermediateWidth, t.intermediateHeight,
                         std::max(viewport[2], t.intermediateWidth),
                         std::max(rowCount, t.intermediateHeight), nullptr);
    glBindTexture(GL_TEXTURE_2D, job.texture);

    // Along the rows: one fragment per view column and texel row. The fragments find their
    // column's weights by their position alone, so a plain quad over the rows will do.
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // The intermediate stays attached from Build on, whatever size it grows to.
    glViewport(0, 0, viewport[2], rowCount);
    // A scissor (a picture in tiles draws each tile's share of the view through one) is the
    // view's; the intermediate is filled whole.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    // The filtered rows replace what the intermediate held; only the view's own pass blends (a
    // transparent picture over its background). Colour and alpha are filtered alike, the picture
    // being premultiplied.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glDisable(GL_BLEND);
    CGLSLShader& rows = *Program(Pass::Rows, job.decode, job.taps);
    UseProgram(rows, viewport, job);
    gl.glUniform1fARB(gl.glGetUniformLocationARB(rows.ProgramHandle(), "uFirstRow"),
                      static_cast<float>(t.firstRow));
    FillViewport();

    // Along the columns, into the view.
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (blending) {
        glEnable(GL_BLEND);
    }
    CGLSLShader& columns = *Program(Pass::Columns, job.decode, job.taps);
    UseProgram(columns, viewport, job);
    const GLhandleARB handle = columns.ProgramHandle();
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "uFirstRow"),
                      static_cast<float>(t.firstRow));
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "uLastRow"),
                      static_cast<float>(t.lastRow));
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uIntermediateSize"),
                    static_cast<float>(t.intermediateWidth),
                    static_cast<float>(t.intermediateHeight));
    glBindTexture(GL_TEXTURE_2D, t.intermediate);
    FillViewport();
}

bool CSeparableProgram::DrawOnCpu(const GLint viewport[4], bool linearLight) {
    CGLSLShader* copy = Program(Pass::Copy, false, 0);
    if (copy == nullptr || !copy->IsUsable()) {
        return false;
    }
    SeparableTextures& t = *m_Textures;
    if (!m_pResampler) {
        m_pResampler = std::make_unique<CSeparableResampler>();
    }
    return ShowOnCpu(
        viewport, linearLight,
        m_pResampler->Run(m_Copy.Current()->Picture(linearLight), t.columnTable, t.rowTable,
                          std::min(CSeparableResampler::AvailableThreads(), kMaxCpuWorkers)));
}

bool CSeparableProgram::ShowOnCpu(const GLint viewport[4], bool linearLight,
                                  const std::vector<float>& view) {
    CGLSLShader* copy = Program(Pass::Copy, false, 0);
    if (copy == nullptr || !copy->IsUsable() ||
        view.size() != static_cast<std::size_t>(viewport[2]) * viewport[3] * 4) {
        return false;
    }
    SeparableTextures& t = *m_Textures;
    CGLExtension& gl = CGLExtension::GetInstance();
    gl.glActiveTexture(GL_TEXTURE0);
    FloatTexture::Upload(t.result, t.resultWidth, t.resultHeight, viewport[2], viewport[3],
                         view.data());
    const GLhandleARB handle = copy->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Result"), 0);
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "fEncodeSrgb"), linearLight ? 1.0f : 0.0f);
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uViewOrigin"),
                    static_cast<float>(viewport[0]), static_cast<float>(viewport[1]));
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uViewSize"),
                    static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    FillViewport();
    return true;
}
