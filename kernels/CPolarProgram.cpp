/*
 * Draws a polar kernel's view of a picture, either in a fragment shader or from pixels computed on
 * the CPU and passed through a second, copying shader. DrawView works out the widening factor,
 * tries the CPU route when it is given a picture copy, and otherwise or on failure takes the GPU
 * route. Both routes get their sample positions from UpdatePositions and their disc from RadiusOf,
 * so they agree on the geometry. Build must succeed before either can draw.
 */
#include "CPolarProgram.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CPendingView.h"
#include "CPictureCopy.h"
#include "CPolarMagnifier.h"
#include "CPolarResampler.h"
#include "FloatTexture.h"
#include "PolarTaps.h"
#include "PolarViewJob.h"
#include "QuadTable.h"
#include "RegionGeometry.h"
#include "ShaderSources.h"

namespace {

// Unit 0 holds the picture; Draw saves and restores the bindings of all three units.
constexpr int kProfileUnit = 1;
constexpr int kPositionsUnit = 2;

}  // namespace

CPolarProgram::CPolarProgram() = default;

CPolarProgram::~CPolarProgram() {
    Delete();
}

// Starts with Delete, so it can be called again. Success means only that the three texture names
// exist: the shaders are compiled when first asked for. With a null `uniform2f` the GPU route
// still works, but DrawFromCpu refuses.
bool CPolarProgram::Build(bool version130, PFNGLUNIFORM2FARBPROC uniform2f) {
    Delete();
    m_bVersion130 = version130;
    m_Uniform2f = uniform2f;
    glGenTextures(1, &m_hProfile);
    glGenTextures(1, &m_hPositions);
    glGenTextures(1, &m_hResult);
    m_bBuilt = m_hProfile != 0 && m_hPositions != 0 && m_hResult != 0;
    m_bSoftwareDriver = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return m_bBuilt;
}

// Searches for the name inside the string, as drivers add details around it. Null, which
// glGetString returns on an error, counts as not software.
bool CPolarProgram::IsSoftwareRenderer(const char* renderer) {
    if (renderer == nullptr) {
        return false;
    }
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (std::strstr(renderer, name) != nullptr) {
            return true;
        }
    }
    return false;
}

// On a software driver the shader runs on the processor anyway, so the magnifier's vector code can
// take its place; the environment variable overrides this.
bool CPolarProgram::PlainOnCpu() const {
    return m_bSoftwareDriver && CPolarMagnifier::HasVectorCode() && !ForcedOnGpu();
}

// Unset, empty and exactly "0" mean no. Other text means yes, even "false" or "00".
bool CPolarProgram::ForcedOnGpu() {
    const char* value = std::getenv("TEXELSCOPE_POLAR_ON_GPU");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// LP_NUM_THREADS is llvmpipe's own thread setting, followed here too. Text that is not a number
// reads as 0, and 0 or less falls back to the available threads. With `most` = 4, a setting of 16
// gives 4. `most` must be at least 1, or the clamp's bounds are out of order.
int CPolarProgram::PlainThreads(int most) {
    const char* value = std::getenv("LP_NUM_THREADS");
    const int given = value != nullptr ? std::atoi(value) : 0;
    return std::clamp(given > 0 ? given : CSeparableResampler::AvailableThreads(), 1, most);
}

// The cached sizes and identities go with the textures: if they stayed, the next draw would take
// new, empty textures for filled ones. The worker pointer, the magnifier and the resampler are
// kept.
void CPolarProgram::Delete() {
    if (m_bBuilt) {
        const GLuint textures[] = {m_hProfile, m_hPositions, m_hResult};
        glDeleteTextures(3, textures);
    }
    m_hProfile = 0;
    m_hPositions = 0;
    m_hResult = 0;
    m_nProfileWidth = m_nPositionsWidth = m_nPositionsHeight = 0;
    m_nResultWidth = m_nResultHeight = 0;
    m_pCopy.reset();
    m_CpuProfileIdentity.clear();
    m_ProfileIdentity.clear();
    // No viewport is -1 wide, so UpdatePositions cannot take its shortcut after this.
    m_nViewWidth = m_nViewHeight = -1;
    m_Programs.clear();
    m_bBuilt = false;
}

// Compiles one program for each value of `decode` on first request. A program that failed to link
// is kept too, so it is not compiled again at every draw; callers must check IsUsable. Null only
// before a successful Build.
CGLSLShader* CPolarProgram::Program(bool decode) {
    if (!m_bBuilt) {
        return nullptr;
    }
    std::unique_ptr<CGLSLShader>& program = m_Programs[decode];
    if (!program) {
        program = std::make_unique<CGLSLShader>();
        QByteArray header = m_bVersion130 ? "#version 130\n" : "#version 120\n";
        // The shader gets the same limit that RadiusOf cuts the disc to.
        header += "#define MAX_SIDE " + QByteArray::number(kMaxSide) + "\n";
        if (decode) {
            header += "#define DECODE_SRGB\n";
        }
        program->CreateProgramFromText(ShaderSources::Program(header, {"polar.frag"}));
        program->LinkProgram();
    }
    return program.get();
}

bool CPolarProgram::Link(bool decode) {
    Program(decode);
    return Usable(decode);
}

bool CPolarProgram::Usable(bool decode) const {
    const auto found = m_Programs.find(decode);
    return m_bBuilt && found != m_Programs.end() && found->second->IsUsable();
}

// Not the opposite of Usable: after Build, a program that has not been compiled yet makes both
// false.
bool CPolarProgram::Fails(bool decode) const {
    const auto found = m_Programs.find(decode);
    return !m_bBuilt || (found != m_Programs.end() && !found->second->IsUsable());
}

// Covers the programs in m_Programs only, not the copying shader of DrawFromCpu.
QString CPolarProgram::FailureText() const {
    for (const auto& [decode, program] : m_Programs) {
        if (program != nullptr && !program->IsUsable()) {
            return program->FailureText();
        }
    }
    return {};
}

std::vector<float> CPolarProgram::Profile(const kernels::KernelDescription& kernel) {
    return kernels::PolarProfile(kernel, kProfileSize);
}

// The GPU route. It returns false before touching any binding when the program or the picture size
// is no good. Afterwards the texture bindings are as the caller had them and unit 0 is active, but
// the shader program stays in use.
bool CPolarProgram::Draw(const QuadTable& quad, const GLint viewport[4], GLuint texture, int width,
                         int height, const kernels::KernelDescription& kernel, double factor,
                         bool decode, bool encode) {
    CGLSLShader* program = Program(decode);
    if (program == nullptr || !program->IsUsable() || width < 1 || height < 1) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    const int viewWidth = viewport[2];
    const int viewHeight = viewport[3];
    GLint previous[3] = {};
    for (int unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[unit]);
    }
    const double radius = RadiusOf(kernel, factor);
    gl.glActiveTexture(GL_TEXTURE0 + kProfileUnit);
    GLint previousProfile = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &previousProfile);
    glBindTexture(GL_TEXTURE_1D, m_hProfile);
    // A kernel with an empty identity cannot be recognised again, so its profile is uploaded at
    // each draw. The factor is not part of the test, since the profile does not depend on it:
    // widening changes only the radius.
    if (kernel.identity.empty() || kernel.identity != m_ProfileIdentity) {
        UploadProfile(Profile(kernel));
        m_ProfileIdentity = kernel.identity;
        ++m_nProfileUploads;
    }
    // UpdatePositions binds its texture to the active unit, so the unit is chosen first.
    gl.glActiveTexture(GL_TEXTURE0 + kPositionsUnit);
    UpdatePositions(quad, viewWidth, viewHeight, width, height);
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);

    const GLhandleARB handle = program->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    // A uniform the linker dropped has location -1, which GL ignores, so no check is needed.
    const auto set = [&gl, handle](const char* name, float value) {
        gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, name), value);
    };
    set("fWidth", static_cast<float>(width));
    set("fHeight", static_cast<float>(height));
    set("fEncodeSrgb", encode ? 1.0f : 0.0f);
    set("uViewOriginX", static_cast<float>(viewport[0]));
    set("uViewOriginY", static_cast<float>(viewport[1]));
    set("uPositionsWidth", static_cast<float>(m_nPositionsWidth));
    set("uProfileSize", static_cast<float>(kProfileSize));
    set("uInverseRadius2", static_cast<float>(1.0 / (radius * radius)));
    set("uAntiring", static_cast<float>(kernel.antiring));
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "uSide"), kernels::PolarSide(radius));
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "ImageTexture"), 0);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Profile"), kProfileUnit);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Positions"), kPositionsUnit);
    quad.DrawQuad(GL_QUADS);
    // Counts down so that unit 0 is the active one at the end.
    for (int unit = 2; unit >= 0; --unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[unit]));
        if (unit == kProfileUnit) {
            glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(previousProfile));
        }
    }
    return true;
}

// Expects m_hProfile bound on the active unit and kProfileSize RGBA texels in `rgba`. Storage is
// made once and overwritten in place for later kernels.
void CPolarProgram::UploadProfile(const std::vector<float>& rgba) {
    // A one-dimensional float texture: a nearest lookup costs llvmpipe less than in two
    // dimensions.
    if (m_nProfileWidth != kProfileSize) {
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA32F, kProfileSize, 0, GL_RGBA, GL_FLOAT, rgba.data());
        // The default minifying filter wants mipmaps; with only level 0 the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_nProfileWidth = kProfileSize;
    } else {
        glTexSubImage1D(GL_TEXTURE_1D, 0, 0, kProfileSize, GL_RGBA, GL_FLOAT, rgba.data());
    }
}

// If kMaxSide were 64 and the support 4, the factor could reach 32 / 4 = 8, so a factor of 10
// would give a radius of 32, not 40. The inner max keeps the clamp's bounds in order for a support
// wider than half the square, which then keeps its own radius. The support must be above 0.
double CPolarProgram::RadiusOf(const kernels::KernelDescription& kernel, double factor) {
    // The widest disc the square holds: a larger factor is cut to it, as a widened separable
    // kernel's is.
    factor = std::clamp(factor, 1.0, std::max(1.0, (kMaxSide / 2) / kernel.support));
    return kernel.support * factor;
}

// Fills m_U and m_V for the CPU route and the positions texture for the shader from the same
// values. The shortcut leaves all three as they are, since they are written together.
void CPolarProgram::UpdatePositions(const QuadTable& quad, int viewWidth, int viewHeight, int width,
                                    int height) {
    // Only one edge along s and one along t are read, so the quad is taken to be an upright
    // rectangle.
    const float corners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                              quad.Corner(0).t};
    // Both rows of the texture share one width: an 800 x 600 view needs 800 x 2 texels, and the
    // last 200 of row 1 stay 0.
    const int positionsWidth = std::max(viewWidth, viewHeight);
    if (std::equal(corners, corners + 4, m_Corners) && viewWidth == m_nViewWidth &&
        viewHeight == m_nViewHeight && width == m_nPictureWidth && height == m_nPictureHeight) {
        glBindTexture(GL_TEXTURE_2D, m_hPositions);
        return;
    }
    // Row 0: each view column's texel position along x; row 1: each row's along y; the
    // shaders' single-precision u = s W - 0.5.
    m_U.resize(static_cast<std::size_t>(viewWidth));
    m_V.resize(static_cast<std::size_t>(viewHeight));
    m_Positions.assign(static_cast<std::size_t>(positionsWidth) * 2 * 4, 0.0f);
    for (int px = 0; px < viewWidth; ++px) {
        const float s = RegionGeometry::SampleAt(corners[0], corners[1], px, viewWidth);
        // Whole numbers fall on texel centres: s = 0.5 in a picture 100 wide gives 49.5, midway
        // between texels 49 and 50.
        m_U[px] = s * static_cast<float>(width) - 0.5f;
        m_Positions[4 * px] = m_U[px];
    }
    for (int py = 0; py < viewHeight; ++py) {
        const float t = RegionGeometry::SampleAt(corners[2], corners[3], py, viewHeight);
        m_V[py] = t * static_cast<float>(height) - 0.5f;
        m_Positions[4 * (positionsWidth + py)] = m_V[py];
    }
    FloatTexture::Upload(m_hPositions, m_nPositionsWidth, m_nPositionsHeight, positionsWidth, 2,
                         m_Positions.data());
    std::copy(corners, corners + 4, m_Corners);
    m_nViewWidth = viewWidth;
    m_nViewHeight = viewHeight;
    m_nPictureWidth = width;
    m_nPictureHeight = height;
}

// The CPU route. False sends DrawView on to the GPU route. True can also mean that nothing was
// drawn, when the worker has no result to give. A `content` of 0 keeps the work off the worker.
bool CPolarProgram::DrawFromCpu(const QuadTable& quad, const GLint viewport[4],
                                const CSeparableResampler::Picture& picture,
                                const kernels::KernelDescription& kernel, double factor,
                                bool encode, int threads, std::uint64_t content) {
    if (!m_bBuilt || m_Uniform2f == nullptr) {
        return false;
    }
    if (!m_pCopy) {
        m_pCopy = std::make_unique<CGLSLShader>();
        const QByteArray header = m_bVersion130 ? "#version 130\n" : "#version 120\n";
        m_pCopy->CreateProgramFromText(ShaderSources::Program(header, {"separable_copy.frag"}));
        m_pCopy->LinkProgram();
    }
    if (!m_pCopy->IsUsable()) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    GLint previous = 0;
    gl.glActiveTexture(GL_TEXTURE0 + kPositionsUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    UpdatePositions(quad, viewport[2], viewport[3], picture.width, picture.height);
    // Only m_U and m_V were wanted here, so the unit's binding goes straight back.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // This identity is apart from Draw's because the profile is stored apart: in m_Profile here,
    // in a texture there.
    if (kernel.identity.empty() || kernel.identity != m_CpuProfileIdentity) {
        m_Profile = Profile(kernel);
        m_CpuProfileIdentity = kernel.identity;
        ++m_nProfileUploads;
    }
    CPolarResampler::Disc disc;
    disc.u = m_U;
    disc.v = m_V;
    disc.radius = RadiusOf(kernel, factor);
    // The disc points at m_Profile, which must not change while the disc is being read.
    disc.profile = &m_Profile;
    disc.antiring = kernel.antiring;
    // A view that magnifies reaches few texels, which the magnifier takes eight at a time, within
    // the draw.
    const bool magnify =
        factor <= 1.0 && CPolarMagnifier::Suits(disc, picture.width, picture.height);
    // Borrowed, not owned: the magnifier, for one, returns its own m_View, which its next Run
    // overwrites.
    const std::vector<float>* computed = nullptr;
    if (magnify) {
        if (!m_pMagnifier) {
            m_pMagnifier = std::make_unique<CPolarMagnifier>();
        }
        computed = &m_pMagnifier->Run(picture, disc, threads);
    } else if (m_pWorker != nullptr && content != 0) {
        // Each place a view is drawn keeps its own newest request.
        const std::string slot = std::to_string(viewport[0]) + ' ' + std::to_string(viewport[1]) +
                                 ' ' + std::to_string(viewport[2]) + ' ' +
                                 std::to_string(viewport[3]) + ' ' + kernel.identity;
        computed = m_pWorker->Obtain(slot, PolarViewJob::Make(picture, content, disc, threads));
        // Returning true keeps DrawView from drawing the view on the GPU in the meantime.
        if (computed == nullptr) {
            gl.glActiveTexture(GL_TEXTURE0);
            return true;
        }
    } else {
        if (!m_pResampler) {
            m_pResampler = std::make_unique<CPolarResampler>();
        }
        computed = &m_pResampler->Run(picture, disc, threads);
    }
    const std::vector<float>& view = *computed;
    // The magnifier returns an empty view for input it refuses. An 800 x 600 view must hold
    // 1,920,000 floats.
    if (view.size() != static_cast<std::size_t>(viewport[2]) * viewport[3] * 4) {
        return false;
    }
    gl.glActiveTexture(GL_TEXTURE0);
    // The positions unit is already restored, so `previous` is free to keep unit 0's binding.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    FloatTexture::Upload(m_hResult, m_nResultWidth, m_nResultHeight, viewport[2], viewport[3],
                         view.data());
    const GLhandleARB handle = m_pCopy->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Result"), 0);
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "fEncodeSrgb"), encode ? 1.0f : 0.0f);
    m_Uniform2f(gl.glGetUniformLocationARB(handle, "uViewOrigin"), static_cast<float>(viewport[0]),
                static_cast<float>(viewport[1]));
    m_Uniform2f(gl.glGetUniformLocationARB(handle, "uViewSize"), static_cast<float>(viewport[2]),
                static_cast<float>(viewport[3]));
    quad.DrawQuad(GL_QUADS);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return true;
}

// The worker is borrowed. The one being replaced must still be alive, as it is settled here, with
// a content that no request of DrawFromCpu carries.
void CPolarProgram::SetViewWorker(CPendingView* worker) {
    if (m_pWorker != nullptr && worker != m_pWorker) {
        m_pWorker->Settle(0);
    }
    m_pWorker = worker;
}

// `onCpu` tells which route took the view, and is also true while the CPU route has nothing to
// show yet.
bool CPolarProgram::DrawView(const QuadTable& quad, const GLint viewport[4], const View& view,
                             bool& onCpu) {
    onCpu = false;
    double factor = 1.0;
    if (view.widened) {
        // A disc has one radius, so the larger axis decides: 3 texels a pixel across and 2 down
        // give 3. Where Minifies says no, the factor becomes exactly 1, which lets DrawFromCpu
        // consider the magnifier.
        factor = std::max(RegionGeometry::TexelsPerPixel(quad.Corner(1).s, quad.Corner(2).s,
                                                         view.width, viewport[2]),
                          RegionGeometry::TexelsPerPixel(quad.Corner(1).t, quad.Corner(0).t,
                                                         view.height, viewport[3]));
        factor = RegionGeometry::Minifies(factor) ? factor : 1.0;
    }
    if (view.copy != nullptr) {
        if (m_pWorker != nullptr) {
            // The copy is read anew for another picture: no job may read the old one then.
            m_pWorker->Settle(view.source.content);
        }
        // The picture's kept texels where it has them; else reading it back binds the picture,
        // and what the caller bound stays bound.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        const bool copied = view.copy->Ensure(view.source, view.width, view.height);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        // Texels weighed in linear light come out linear, so the same flag asks the copying shader
        // to encode them.
        onCpu = copied && DrawFromCpu(quad, viewport, view.copy->Picture(view.source.linearLight),
                                      *view.kernel, factor, view.source.linearLight, view.threads,
                                      view.source.content);
        if (onCpu) {
            return true;
        }
    }
    // view.decode and view.encode matter only on this route; the CPU route goes by
    // source.linearLight.
    return Link(view.decode) && Draw(quad, viewport, view.texture, view.width, view.height,
                                     *view.kernel, factor, view.decode, view.encode);
}
