#include "CGLSLShader.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <string>
#include <vector>

#include "CGLExtension.h"
#include "LastError.h"
#include "ShaderSources.h"

// Quiet unless QT_LOGGING_RULES asks for the sizes ("texelscope.shader.debug=true"); a failure
// is told on the method's tile and in the window's menu.
Q_LOGGING_CATEGORY(lcShader, "texelscope.shader", QtInfoMsg)

namespace {

constexpr GLsizei kInfoLogSize = 800;

const wchar_t* const kMissingResourceText = L"FindResource returns NULL for shader ID.";
const wchar_t* const kShaderCreationText =
    L"0 == m_hShaderHandle GL_FRAGMENT_PROGRAM_ARB shader creation failed";
const wchar_t* const kCompileFailedText = L"Shader Compilation failed.\n Error:\n";

// The info log of a shader or program object, at most kInfoLogSize - 1 characters.
std::wstring ReadInfoLog(CGLExtension& gl, GLhandleARB object) {
    GLcharARB log[kInfoLogSize] = {};
    GLsizei length = 0;
    gl.glGetInfoLogARB(object, kInfoLogSize, &length, log);
    length = std::clamp<GLsizei>(length, 0, kInfoLogSize - 1);
    std::wstring text;
    text.reserve(static_cast<std::size_t>(length));
    for (GLsizei i = 0; i < length; ++i) {
        // Each byte of the log becomes one character.
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(log[i])));
    }
    return text;
}

}  // namespace

CGLSLShader::~CGLSLShader() {
    DeleteShader();
}

QString CGLSLShader::ResourcePath(std::uint16_t resourceNumber) {
    return QStringLiteral(":/GLSL_SHADER/%1").arg(resourceNumber);
}

CGLSLShader* CGLSLShader::FromResource(int resourceNumber) {
    auto* shader = new CGLSLShader;
    shader->CreateProgram(static_cast<std::uint16_t>(resourceNumber), GL_FRAGMENT_SHADER_ARB);
    return shader;
}

bool CGLSLShader::CreateProgram(std::uint16_t resourceNumber, GLenum /*shaderKind*/) {
    // A second call must not leak the objects of the first.
    DeleteShader();
    m_hProgramHandle = CGLExtension::GetInstance().glCreateProgramObjectARB();

    QFile resource(ResourcePath(resourceNumber));
    if (!resource.open(QIODevice::ReadOnly)) {
        g_csLastError = kMissingResourceText;
        m_FailureText = QString::fromWCharArray(kMissingResourceText);
        return false;
    }
    // The method's own text behind the prelude it shares with every program of the views.
    const QByteArray own = resource.readAll();
    m_Text = ShaderSources::Prelude() + own;
    return BuildShader(m_Text.constData(), static_cast<GLint>(m_Text.size()),
                       static_cast<GLint>(own.size()));
}

bool CGLSLShader::CreateProgramFromText(const QByteArray& text) {
    DeleteShader();
    m_Text = text;
    m_hProgramHandle = CGLExtension::GetInstance().glCreateProgramObjectARB();
    return BuildShader(text.constData(), static_cast<GLint>(text.size()),
                       static_cast<GLint>(text.size()));
}

bool CGLSLShader::BuildShader(const char* text, GLint size, GLint loggedSize) {
    CGLExtension& gl = CGLExtension::GetInstance();
    m_hShaderHandle = gl.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    if (m_hShaderHandle == 0) {
        g_csLastError = kShaderCreationText;
        m_FailureText = QString::fromWCharArray(kShaderCreationText);
        return false;
    }
    qCDebug(lcShader, "LOG %d", loggedSize);

    // The compiler gets the exact bytes and their count; the NUL behind them is not part of the
    // text, it only keeps a driver that ignores the length from reading past the buffer.
    std::vector<GLcharARB> buffer(static_cast<std::size_t>(size) + 100);
    std::copy(text, text + size, buffer.begin());
    buffer[static_cast<std::size_t>(size)] = '\0';
    const GLcharARB* strings[1] = {buffer.data()};
    const GLint lengths[1] = {size};
    gl.glShaderSourceARB(m_hShaderHandle, 1, strings, lengths);
    gl.glCompileShader(m_hShaderHandle);

    GLint compiled = GL_FALSE;
    gl.glGetObjectParameterivARB(m_hShaderHandle, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    m_bCompiled = compiled != GL_FALSE;

    const std::wstring log = ReadInfoLog(gl, m_hShaderHandle);
    if (!log.empty()) {
        // Warnings are reported as well; only the status says whether the shader works.
        g_csLastError = kCompileFailedText + log;
    }
    if (!m_bCompiled) {
        m_FailureText = QString::fromStdWString(std::wstring(kCompileFailedText) + log);
    }

    gl.glAttachObjectARB(m_hProgramHandle, m_hShaderHandle);
    return true;
}

void CGLSLShader::SetShaderDecode(bool decode) {
    m_bDecoding = decode;
    if (decode && !m_pDecoding) {
        m_pDecoding = std::make_unique<CGLSLShader>();
        m_pDecoding->CreateProgramFromText("#define DECODE_SRGB\r\n" + m_Text);
        m_pDecoding->LinkProgram();
    }
}

bool CGLSLShader::LinkProgram() {
    if (m_bDecoding && m_pDecoding) {
        return m_pDecoding->LinkProgram();
    }
    // Views ask before every draw; a link costs tens of milliseconds when the driver's shader
    // cache is cold or off, and its outcome does not change until the program is built again.
    if (m_bLinkTried) {
        return true;
    }
    m_bLinkTried = true;
    ++m_nLinkCount;
    CGLExtension& gl = CGLExtension::GetInstance();
    gl.glLinkProgramARB(m_hProgramHandle);
    GLint linked = GL_FALSE;
    // Querying object 0 would leave an error pending for the next caller of glGetError.
    if (m_hProgramHandle != 0) {
        gl.glGetObjectParameterivARB(m_hProgramHandle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    }
    m_bLinked = linked != GL_FALSE;
    if (!m_bLinked && m_hProgramHandle != 0 && m_FailureText.isEmpty()) {
        m_FailureText = QStringLiteral("Shader linking failed.\n Error:\n") +
                        QString::fromStdWString(ReadInfoLog(gl, m_hProgramHandle));
    }
    return true;
}

bool CGLSLShader::SetTexture(const char* uniformName, GLuint textureName) {
    if (m_bDecoding && m_pDecoding) {
        return m_pDecoding->SetTexture(uniformName, textureName);
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    gl.glUseProgramObjectARB(m_hProgramHandle);
    const GLint location = gl.glGetUniformLocationARB(m_hProgramHandle, uniformName);
    if (location == -1) {
        return false;
    }
    // The sampler reads unit 0, where the image texture is bound: a texture name is no unit
    // number, and drivers hand out names above the unit count.
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureName);
    gl.glUniform1iARB(location, 0);
    return glGetError() == GL_NO_ERROR;
}

bool CGLSLShader::SetParam(const char* uniformName, float value) {
    if (m_bDecoding && m_pDecoding) {
        return m_pDecoding->SetParam(uniformName, value);
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    gl.glUseProgramObjectARB(m_hProgramHandle);
    const GLint location = gl.glGetUniformLocationARB(m_hProgramHandle, uniformName);
    if (location == -1) {
        return false;
    }
    gl.glUniform1fARB(location, value);
    return glGetError() == GL_NO_ERROR;
}

bool CGLSLShader::DisableShader() {
    CGLExtension::GetInstance().glUseProgramObjectARB(0);
    return true;
}

bool CGLSLShader::DeleteShader() {
    CGLExtension& gl = CGLExtension::GetInstance();
    m_pDecoding.reset();
    m_bDecoding = false;
    if (m_hShaderHandle != 0) {
        gl.glDeleteObjectARB(m_hShaderHandle);
        m_hShaderHandle = 0;
    }
    if (m_hProgramHandle != 0) {
        gl.glDeleteObjectARB(m_hProgramHandle);
        m_hProgramHandle = 0;
    }
    m_bCompiled = false;
    m_bLinked = false;
    m_bLinkTried = false;
    m_nLinkCount = 0;
    m_FailureText.clear();
    return true;
}

bool CGLSLShader::IsUsable() const {
    if (m_bDecoding && m_pDecoding) {
        return m_pDecoding->IsUsable();
    }
    return m_hProgramHandle != 0 && m_hShaderHandle != 0 && m_bCompiled && m_bLinked;
}

QString CGLSLShader::FailureText() const {
    if (m_bDecoding && m_pDecoding) {
        return m_pDecoding->FailureText();
    }
    if (IsUsable()) {
        return {};
    }
    if (!m_FailureText.isEmpty()) {
        return m_FailureText;
    }
    if (m_hProgramHandle == 0) {
        return QStringLiteral("No shader program exists.");
    }
    return QStringLiteral("The shader program has not been linked.");
}
