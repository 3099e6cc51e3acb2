#include "CKernelFamilyProgram.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"

namespace {

// What every pass shares: the picture's size, texel fetches at texel centres and the kernel.
// Every family kernel but Lanczos is a piecewise cubic in |x|, one vec4 of Horner coefficients a
// piece, so one function serves them all and a kernel change is a change of uniforms.
const char* const kCommonText = R"(
uniform sampler2D ImageTexture;
uniform float fWidth;
uniform float fHeight;

uniform vec4 uPiece0;
uniform vec4 uPiece1;
uniform vec4 uPiece2;
uniform vec4 uPiece3;
// Lanczos when 1.0, else the pieces.
uniform float uLanczos;
// The support r: k(x) = 0 for |x| >= r; 2r taps along an axis.
uniform float uSupport;
uniform int uTaps;

float Kernel(float x)
{
    float f = abs(x);
    if (f >= uSupport)
        return 0.0;
    if (uLanczos > 0.5)
    {
        // sinc(x) sinc(x / r), 1 at 0.
        if (f < 1.0e-4)
            return 1.0;
        float p = 3.14159265358979 * f;
        return uSupport * sin(p) * sin(p / uSupport) / (p * p);
    }
    vec4 c = f < 1.0 ? uPiece0 : (f < 2.0 ? uPiece1 : (f < 3.0 ? uPiece2 : uPiece3));
    float g = f - floor(f);
    return ((c.x * g + c.y) * g + c.z) * g + c.w;
}

// Texel (i, j) of the picture at its centre; with nearest filtering and clamp-to-edge wrapping
// exactly that texel, or the nearest edge texel beyond the picture. The bias keeps every fetch on
// the magnification filter.
vec4 Texel(float i, float j)
{
    return texture2D(ImageTexture, vec2((i + 0.5) / fWidth, (j + 0.5) / fHeight), -16.0);
}
)";

// All 2r x 2r taps in one pass.
const char* const kDirectText = R"(
void main()
{
    float u = gl_TexCoord[0].s * fWidth - 0.5;
    float v = gl_TexCoord[0].t * fHeight - 0.5;
    // floor, not int(): u and v are negative within half a texel of the left and lower edges.
    float nX = floor(u);
    float nY = floor(v);
    float a = u - nX;
    float b = v - nY;
    float first = 1.0 - uSupport;
    float wx[8];
    float wy[8];
    for (int k = 0; k < 8; ++k)
    {
        wx[k] = Kernel(first + float(k) - a);
        wy[k] = Kernel(first + float(k) - b);
    }
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int n = 0; n < 8; ++n)
    {
        if (n >= uTaps)
            break;
        for (int m = 0; m < 8; ++m)
        {
            if (m >= uTaps)
                break;
            float w = wx[m] * wy[n];
            sum = sum + Texel(nX + first + float(m), nY + first + float(n)) * w;
            total = total + w;
        }
    }
    gl_FragColor = sum / total;
}
)";

// The first pass: fragment (x, y) of the intermediate is view column x filtered along texel row
// uFirstRow + y.
const char* const kRowsText = R"(
uniform float uFirstRow;

void main()
{
    float u = gl_TexCoord[0].s * fWidth - 0.5;
    float nX = floor(u);
    float a = u - nX;
    float j = uFirstRow + floor(gl_FragCoord.y);
    float first = 1.0 - uSupport;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int m = 0; m < 8; ++m)
    {
        if (m >= uTaps)
            break;
        float w = Kernel(first + float(m) - a);
        sum = sum + Texel(nX + first + float(m), j) * w;
        total = total + w;
    }
    gl_FragColor = sum / total;
}
)";

// The second pass: the view's fragments weigh the filtered rows of their own column.
const char* const kColumnsText = R"(
uniform sampler2D RowTexture;
uniform float uFirstRow;
uniform float uRowCount;
uniform float uViewX;
uniform float uViewWidth;

void main()
{
    float v = gl_TexCoord[0].t * fHeight - 0.5;
    float nY = floor(v);
    float b = v - nY;
    float x = (floor(gl_FragCoord.x - uViewX) + 0.5) / uViewWidth;
    float first = 1.0 - uSupport;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int n = 0; n < 8; ++n)
    {
        if (n >= uTaps)
            break;
        float w = Kernel(first + float(n) - b);
        // The rows past the picture repeat its edge rows, as the picture's own clamping would.
        float row = clamp(nY + first + float(n), 0.0, fHeight - 1.0) - uFirstRow;
        sum = sum + texture2D(RowTexture, vec2(x, (row + 0.5) / uRowCount), -16.0) * w;
        total = total + w;
    }
    gl_FragColor = sum / total;
}
)";

// Whether the context has float textures that can be drawn into.
bool HasFloatTargets() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr && std::atoi(version) >= 3) {
        return true;
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && ExtensionListContains(extensions, "GL_ARB_texture_float") &&
           ExtensionListContains(extensions, "GL_ARB_framebuffer_object");
}

std::unique_ptr<CGLSLShader> BuildProgram(const char* body) {
    auto program = std::make_unique<CGLSLShader>();
    const QByteArray text = QByteArray(kCommonText) + body;
    program->CreateProgramFromText(text);
    program->LinkProgram();
    return program;
}

}  // namespace

// The entry points beyond the shader objects' that the uniforms and the two passes need.
struct CKernelFamilyProgram::Entry {
    PFNGLUNIFORM4FARBPROC uniform4f = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    bool Load(const ProcLookup& lookup) {
        const auto load = [&lookup](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
            return fn != nullptr;
        };
        return load(uniform4f, "glUniform4fARB") && load(genFramebuffers, "glGenFramebuffers") &&
               load(bindFramebuffer, "glBindFramebuffer") &&
               load(deleteFramebuffers, "glDeleteFramebuffers") &&
               load(framebufferTexture2D, "glFramebufferTexture2D") &&
               load(checkFramebufferStatus, "glCheckFramebufferStatus");
    }
};

CKernelFamilyProgram::CKernelFamilyProgram(const kernels::KernelFamily& kernel)
    : m_Kernel(kernel) {}

CKernelFamilyProgram::~CKernelFamilyProgram() {
    Delete();
}

CKernelFamilyProgram* CKernelFamilyProgram::Create(const kernels::KernelFamily& kernel,
                                                   const ProcLookup& lookup) {
    auto* program = new CKernelFamilyProgram(kernel);
    program->Build(lookup);
    return program;
}

bool CKernelFamilyProgram::Build(const ProcLookup& lookup) {
    Delete();
    m_Gl = std::make_unique<Entry>();
    const bool entries = m_Gl->Load(lookup);
    m_Direct = BuildProgram(kDirectText);
    if (!entries || !m_Direct->IsUsable()) {
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    if (!HasFloatTargets()) {
        return true;
    }
    m_Rows = BuildProgram(kRowsText);
    m_Columns = BuildProgram(kColumnsText);
    m_Gl->genFramebuffers(1, &m_hFramebuffer);
    glGenTextures(1, &m_hIntermediate);
    m_bTwoPassAvailable = m_Rows->IsUsable() && m_Columns->IsUsable() && m_hFramebuffer != 0 &&
                          m_hIntermediate != 0 && PrepareIntermediate(16, 16);
    return true;
}

void CKernelFamilyProgram::Delete() {
    if (m_hFramebuffer != 0 && m_Gl) {
        m_Gl->deleteFramebuffers(1, &m_hFramebuffer);
    }
    m_hFramebuffer = 0;
    if (m_hIntermediate != 0) {
        glDeleteTextures(1, &m_hIntermediate);
        m_hIntermediate = 0;
    }
    m_nIntermediateWidth = 0;
    m_nIntermediateHeight = 0;
    m_Direct.reset();
    m_Rows.reset();
    m_Columns.reset();
    m_bTwoPassAvailable = false;
}

bool CKernelFamilyProgram::LinkProgram() {
    return true;
}

bool CKernelFamilyProgram::SetTexture(const char* uniformName, GLuint textureName) {
    m_hPictureTexture = textureName;
    return m_Direct && m_Direct->SetTexture(uniformName, textureName);
}

bool CKernelFamilyProgram::SetParam(const char* uniformName, float value) {
    if (std::strcmp(uniformName, "fWidth") == 0) {
        m_fWidth = value;
        return true;
    }
    if (std::strcmp(uniformName, "fHeight") == 0) {
        m_fHeight = value;
        return true;
    }
    return false;
}

bool CKernelFamilyProgram::DisableShader() {
    CGLExtension::GetInstance().glUseProgramObjectARB(0);
    return true;
}

bool CKernelFamilyProgram::IsUsable() const {
    return m_Direct && m_Direct->IsUsable();
}

QString CKernelFamilyProgram::FailureText() const {
    if (!m_Direct) {
        return QStringLiteral("No shader program exists.");
    }
    if (!m_Direct->IsUsable()) {
        return m_Direct->FailureText();
    }
    if (!m_Gl || m_Gl->uniform4f == nullptr) {
        return QStringLiteral("glUniform4fARB is missing.");
    }
    return {};
}

void CKernelFamilyProgram::SetCommonUniforms(CGLSLShader& program) {
    CGLExtension& gl = CGLExtension::GetInstance();
    const GLhandleARB handle = program.ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    const auto location = [&gl, handle](const char* name) {
        return gl.glGetUniformLocationARB(handle, name);
    };
    const auto pieces = m_Kernel.Pieces();
    const char* const names[] = {"uPiece0", "uPiece1", "uPiece2", "uPiece3"};
    for (int p = 0; p < kernels::KernelFamily::kMaxSupport; ++p) {
        const kernels::KernelFamily::Piece& c = pieces[p];
        m_Gl->uniform4f(location(names[p]), static_cast<float>(c[0]), static_cast<float>(c[1]),
                        static_cast<float>(c[2]), static_cast<float>(c[3]));
    }
    gl.glUniform1fARB(location("uLanczos"),
                      m_Kernel.Kind() == kernels::FamilyKind::Lanczos ? 1.0f : 0.0f);
    gl.glUniform1fARB(location("uSupport"), static_cast<float>(m_Kernel.Support()));
    gl.glUniform1iARB(location("uTaps"), m_Kernel.Taps());
    gl.glUniform1fARB(location("fWidth"), m_fWidth);
    gl.glUniform1fARB(location("fHeight"), m_fHeight);
    gl.glUniform1iARB(location("ImageTexture"), 0);
}

bool CKernelFamilyProgram::RowsNeeded(const QuadTable& quad, int viewHeight, int& first,
                                      int& count) const {
    const int height = static_cast<int>(m_fHeight);
    const int support = m_Kernel.Support();
    // The fragments' t lies between the quad's lower and upper edge; a row to spare each way
    // covers any rounding of the interpolation.
    const double low = std::floor(static_cast<double>(quad.Corner(1).t) * height - 0.5);
    const double high = std::floor(static_cast<double>(quad.Corner(0).t) * height - 0.5);
    const double begin = std::clamp(low - support, 0.0, height - 1.0);
    const double end = std::clamp(high + support + 1.0, 0.0, height - 1.0);
    first = static_cast<int>(begin);
    count = static_cast<int>(end - begin) + 1;
    // Filtering more rows than the view has pixels times the support costs more than the direct
    // pass saves: a view that shrinks the picture a lot is drawn directly.
    return count <= std::max(viewHeight, 1) * support && count <= m_nMaxTextureSize;
}

bool CKernelFamilyProgram::PrepareIntermediate(int width, int height) {
    if (width == m_nIntermediateWidth && height == m_nIntermediateHeight) {
        return true;
    }
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, m_hIntermediate);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
    m_Gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_hIntermediate,
                               0);
    const bool complete = m_Gl->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    if (!complete) {
        m_nIntermediateWidth = 0;
        m_nIntermediateHeight = 0;
        return false;
    }
    m_nIntermediateWidth = width;
    m_nIntermediateHeight = height;
    return true;
}

void CKernelFamilyProgram::DrawQuad(const QuadTable& quad) {
    m_bLastTwoPass = false;
    if (!IsUsable()) {
        return;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int firstRow = 0;
    int rowCount = 0;
    const bool twoPass = m_Passes == Passes::Automatic && m_bTwoPassAvailable &&
                         m_Kernel.Support() > 2 && viewport[2] <= m_nMaxTextureSize &&
                         RowsNeeded(quad, viewport[3], firstRow, rowCount) &&
                         PrepareIntermediate(viewport[2], rowCount);
    if (!twoPass) {
        SetCommonUniforms(*m_Direct);
        quad.DrawQuad(GL_QUADS);
        return;
    }
    DrawTwoPasses(quad, viewport, firstRow, rowCount);
    m_bLastTwoPass = true;
}

void CKernelFamilyProgram::DrawTwoPasses(const QuadTable& quad, const GLint viewport[4],
                                         int firstRow, int rowCount) {
    CGLExtension& gl = CGLExtension::GetInstance();
    GLint previousDraw = 0;
    GLint previousRead = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    gl.glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    // Along the rows: the same quad over a viewport as wide as the view, so every column gets
    // the s its view column gets, one row of fragments per texel row.
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffer);
    glViewport(0, 0, viewport[2], rowCount);
    SetCommonUniforms(*m_Rows);
    const GLhandleARB rows = m_Rows->ProgramHandle();
    gl.glUniform1fARB(gl.glGetUniformLocationARB(rows, "uFirstRow"), static_cast<float>(firstRow));
    glBindTexture(GL_TEXTURE_2D, m_hPictureTexture);
    quad.DrawQuad(GL_QUADS);

    // Along the columns, into the view.
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    SetCommonUniforms(*m_Columns);
    const GLhandleARB columns = m_Columns->ProgramHandle();
    const auto set = [&gl, columns](const char* name, float value) {
        gl.glUniform1fARB(gl.glGetUniformLocationARB(columns, name), value);
    };
    set("uFirstRow", static_cast<float>(firstRow));
    set("uRowCount", static_cast<float>(rowCount));
    set("uViewX", static_cast<float>(viewport[0]));
    set("uViewWidth", static_cast<float>(viewport[2]));
    gl.glUniform1iARB(gl.glGetUniformLocationARB(columns, "RowTexture"), 0);
    glBindTexture(GL_TEXTURE_2D, m_hIntermediate);
    quad.DrawQuad(GL_QUADS);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}
