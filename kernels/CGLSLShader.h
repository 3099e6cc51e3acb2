#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "GLHeaders.h"
#include "IFragmentProgram.h"

// One ARB program object with one fragment shader object, built from a shader text embedded as
// the resource ":/GLSL_SHADER/<number>". Every shader call goes through CGLExtension; the
// context must be current for every operation, the destructor included.
class CGLSLShader : public IFragmentProgram {
public:
    CGLSLShader() = default;
    ~CGLSLShader() override;
    CGLSLShader(const CGLSLShader&) = delete;
    CGLSLShader& operator=(const CGLSLShader&) = delete;

    // The resource path of shader text `resourceNumber`.
    static QString ResourcePath(std::uint16_t resourceNumber);

    // True once the shader object exists, was compiled and attached, even if the compiler logged
    // errors (IsUsable tells those apart). False for a missing resource or when no shader object
    // could be created. A fragment shader is created whatever `shaderKind` says.
    bool CreateProgram(std::uint16_t resourceNumber, GLenum shaderKind);
    // A new fragment program from a shader resource, as every layout makes them: never null,
    // a failed build stays in place and says so through IsUsable.
    static CGLSLShader* FromResource(int resourceNumber);
    // The same as CreateProgram, from a text instead of a resource.
    bool CreateProgramFromText(const QByteArray& text);

    // Links the program the first time it is asked after the program was built; later calls
    // keep that outcome and link nothing.
    bool LinkProgram() override;
    // How many times the program was handed to the driver's linker since it was built.
    int LinkCount() const { return m_nLinkCount; }
    // Binds the texture on unit 0 and points the sampler at unit 0. False when the uniform is
    // unknown or OpenGL reports an error afterwards.
    bool SetTexture(const char* uniformName, GLuint textureName) override;
    bool SetParam(const char* uniformName, float value) override;
    bool DisableShader() override;
    // The decoding program is the same text with DECODE_SRGB defined, built on first use and
    // kept; every call below goes to the program chosen.
    void SetShaderDecode(bool decode) override;
    // Deletes the shader object, then the program object; harmless when both are gone.
    bool DeleteShader();

    bool IsUsable() const override;
    QString FailureText() const override;

    GLhandleARB ProgramHandle() const {
        return m_bDecoding && m_pDecoding ? m_pDecoding->ProgramHandle() : m_hProgramHandle;
    }
    GLhandleARB ShaderHandle() const { return m_hShaderHandle; }

private:
    // `loggedSize`, the size the log reports: the resource's own, without the prelude.
    bool BuildShader(const char* text, GLint size, GLint loggedSize);

    // The program that decodes sRGB itself, and whether it is the one in use.
    std::unique_ptr<CGLSLShader> m_pDecoding;
    bool m_bDecoding = false;
    QByteArray m_Text;
    GLhandleARB m_hProgramHandle = 0;
    GLhandleARB m_hShaderHandle = 0;
    bool m_bCompiled = false;
    bool m_bLinked = false;
    bool m_bLinkTried = false;
    int m_nLinkCount = 0;
    QString m_FailureText;
};
