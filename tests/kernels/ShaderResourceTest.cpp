/*
 * Reads each GLSL shader back through the resource path that CGLSLShader gives for its number and
 * compares it with the file in the source directory. One table drives three checks: equal bytes,
 * plain ASCII with CR LF line ends, and the presence of the declarations and functions expected in
 * the text. A last test takes numbers from outside the table and expects no resource there.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

#include "CGLSLShader.h"

namespace {

// Both function names are turned into std::string, so neither may be null; a row with a single
// name to look for repeats it.
struct ShaderText {
    int resource;
    const char* file;
    const char* functions[2];
};

const ShaderText kShaderTexts[] = {
    {130, "bilinear.frag", {"tex2DBiLinear", "tex2DBiLinear"}},
    {131, "bicubic_triangular.frag", {"BiCubic", "Triangular"}},
    {132, "bicubic_bell.frag", {"BiCubic", "BellFunc"}},
    {133, "bicubic_bspline.frag", {"BiCubic", "BSpline"}},
    {134, "bicubic_catmullrom.frag", {"BiCubic", "CatMullRom"}},
};

// A file that can't be opened gives an empty array, just as an empty file does, so callers have to
// check for emptiness themselves.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShaderResourceTest : public ::testing::TestWithParam<ShaderText> {};

TEST_P(ShaderResourceTest, IsTheSourceFileByteForByte) {
    const ShaderText& text = GetParam();
    const QByteArray resource =
        ReadAll(CGLSLShader::ResourcePath(static_cast<std::uint16_t>(text.resource)));
    const QByteArray source =
        ReadAll(QStringLiteral(TEXELSCOPE_SHADER_SOURCE_DIR "/") + QString::fromLatin1(text.file));
    // Must come before the comparison: if both reads failed, two empty arrays would compare equal.
    ASSERT_FALSE(resource.isEmpty()) << text.resource;
    EXPECT_EQ(source, resource) << text.file;
}

TEST_P(ShaderResourceTest, IsAsciiWithCrLfLineEnds) {
    const QByteArray bytes =
        ReadAll(CGLSLShader::ResourcePath(static_cast<std::uint16_t>(GetParam().resource)));
    ASSERT_GE(bytes.size(), 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, the cast keeps high bytes positive, so the message shows 200 and
        // not -56.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Tabs are refused too, since 0x09 lies below 0x20 and isn't one of the two line-end
        // bytes.
        ASSERT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n')
            << "byte " << i << " is " << int(byte);
        if (byte == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (byte == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_P(ShaderResourceTest, DeclaresTheInterfaceTheTilesFeed) {
    const ShaderText& text = GetParam();
    const std::string bytes =
        ReadAll(CGLSLShader::ResourcePath(static_cast<std::uint16_t>(text.resource))).toStdString();
    // The ARB fragment-shader language takes no version directive.
    EXPECT_EQ(std::string::npos, bytes.find("#version"));
    for (const char* declaration : {"uniform sampler2D ImageTexture;", "uniform float fWidth;",
                                    "uniform float fHeight;", "gl_TexCoord[0]", "gl_FragColor"}) {
        EXPECT_NE(std::string::npos, bytes.find(declaration)) << text.file << ": " << declaration;
    }
    for (const char* function : text.functions) {
        // The opening bracket keeps a longer name with the same beginning from matching. A call
        // satisfies the search as well as a definition does.
        EXPECT_NE(std::string::npos, bytes.find(std::string(function) + "("))
            << text.file << ": " << function;
    }
}

INSTANTIATE_TEST_SUITE_P(AllShaders, ShaderResourceTest, ::testing::ValuesIn(kShaderTexts));

TEST(ShaderResources, NumbersOutsideTheTableAreMissing) {
    // 129 and 135 are the direct neighbours of the table's range, 130 to 134.
    for (const int resource : {0, 129, 135, 999}) {
        EXPECT_FALSE(QFile::exists(CGLSLShader::ResourcePath(static_cast<std::uint16_t>(resource))))
            << resource;
    }
    EXPECT_EQ(QStringLiteral(":/GLSL_SHADER/130"), CGLSLShader::ResourcePath(130));
}

}  // namespace
