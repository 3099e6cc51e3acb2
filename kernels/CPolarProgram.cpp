#include "CPolarProgram.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "FloatTexture.h"
#include "PolarTaps.h"
#include "QuadTable.h"
#include "RegionGeometry.h"
#include "ShaderSources.h"

namespace {

constexpr int kProfileUnit = 1;
constexpr int kPositionsUnit = 2;

}  // namespace

CPolarProgram::CPolarProgram() = default;

CPolarProgram::~CPolarProgram() {
    Delete();
}

bool CPolarProgram::Build(bool version130) {
    Delete();
    m_bVersion130 = version130;
    glGenTextures(1, &m_hProfile);
    glGenTextures(1, &m_hPositions);
    m_bBuilt = m_hProfile != 0 && m_hPositions != 0;
    return m_bBuilt;
}

void CPolarProgram::Delete() {
    if (m_bBuilt) {
        const GLuint textures[] = {m_hProfile, m_hPositions};
        glDeleteTextures(2, textures);
    }
    m_hProfile = 0;
    m_hPositions = 0;
    m_nProfileWidth = m_nProfileHeight = m_nPositionsWidth = m_nPositionsHeight = 0;
    m_ProfileIdentity.clear();
    m_nViewWidth = m_nViewHeight = -1;
    m_Programs.clear();
    m_bBuilt = false;
}

CGLSLShader* CPolarProgram::Program(bool decode) {
    if (!m_bBuilt) {
        return nullptr;
    }
    std::unique_ptr<CGLSLShader>& program = m_Programs[decode];
    if (!program) {
        program = std::make_unique<CGLSLShader>();
        QByteArray header = m_bVersion130 ? "#version 130\n" : "#version 120\n";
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

QString CPolarProgram::FailureText() const {
    for (const auto& [decode, program] : m_Programs) {
        if (program != nullptr && !program->IsUsable()) {
            return program->FailureText();
        }
    }
    return {};
}

std::vector<float> CPolarProgram::Profile(const kernels::KernelDescription& kernel) {
    std::vector<double> weights(kProfileSize, 0.0);
    for (int i = 0; i + 1 < kProfileSize; ++i) {
        const double q = static_cast<double>(i) / (kProfileSize - 1);
        weights[i] = kernel.weight ? kernel.weight(kernel.support * std::sqrt(q)) : 0.0;
    }
    // The last step reaches the weight just inside the radius; past it the shader weighs 0.
    const double last = kernel.weight ? kernel.weight(std::nextafter(kernel.support, 0.0)) : 0.0;
    std::vector<float> rgba(static_cast<std::size_t>(kProfileSize) * 4, 0.0f);
    for (int i = 0; i < kProfileSize; ++i) {
        const double next = i + 1 < kProfileSize - 1 ? weights[i + 1] : last;
        rgba[4 * i] = static_cast<float>(weights[i]);
        rgba[4 * i + 1] = i + 1 < kProfileSize ? static_cast<float>(next - weights[i]) : 0.0f;
    }
    return rgba;
}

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
    // The widest disc the square holds: a larger factor is cut to it, as a widened separable
    // kernel's is.
    factor = std::clamp(factor, 1.0, std::max(1.0, (kMaxSide / 2) / kernel.support));
    const double radius = kernel.support * factor;
    gl.glActiveTexture(GL_TEXTURE0 + kProfileUnit);
    if (kernel.identity.empty() || kernel.identity != m_ProfileIdentity) {
        const std::vector<float> profile = Profile(kernel);
        FloatTexture::Upload(m_hProfile, m_nProfileWidth, m_nProfileHeight, kProfileSize, 1,
                             profile.data());
        m_ProfileIdentity = kernel.identity;
        ++m_nProfileUploads;
    } else {
        glBindTexture(GL_TEXTURE_2D, m_hProfile);
    }
    gl.glActiveTexture(GL_TEXTURE0 + kPositionsUnit);
    const float corners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                              quad.Corner(0).t};
    const int positionsWidth = std::max(viewWidth, viewHeight);
    if (!std::equal(corners, corners + 4, m_Corners) || viewWidth != m_nViewWidth ||
        viewHeight != m_nViewHeight || width != m_nPictureWidth || height != m_nPictureHeight) {
        // Row 0: each view column's texel position along x; row 1: each row's along y; the
        // shaders' single-precision u = s W - 0.5.
        m_Positions.assign(static_cast<std::size_t>(positionsWidth) * 2 * 4, 0.0f);
        for (int px = 0; px < viewWidth; ++px) {
            const float s = RegionGeometry::SampleAt(corners[0], corners[1], px, viewWidth);
            m_Positions[4 * px] = s * static_cast<float>(width) - 0.5f;
        }
        for (int py = 0; py < viewHeight; ++py) {
            const float t = RegionGeometry::SampleAt(corners[2], corners[3], py, viewHeight);
            m_Positions[4 * (positionsWidth + py)] = t * static_cast<float>(height) - 0.5f;
        }
        FloatTexture::Upload(m_hPositions, m_nPositionsWidth, m_nPositionsHeight, positionsWidth, 2,
                             m_Positions.data());
        std::copy(corners, corners + 4, m_Corners);
        m_nViewWidth = viewWidth;
        m_nViewHeight = viewHeight;
        m_nPictureWidth = width;
        m_nPictureHeight = height;
    } else {
        glBindTexture(GL_TEXTURE_2D, m_hPositions);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);

    const GLhandleARB handle = program->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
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
    for (int unit = 2; unit >= 0; --unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[unit]));
    }
    return true;
}
