// The overview's copy, read back in strips where the driver can, against the whole texture read
// back and reduced in one go.
#include <gtest/gtest.h>

#include <vector>

#include "BoxReduction.h"
#include "CGLTexture.h"
#include "HeadlessGL.h"

namespace {

// 4-byte BGRA texels, bottom row first, of level 0 of `texture`.
std::vector<std::uint8_t> Texels(GLuint texture, int width, int height) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * 4 * height, 0xAB);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    return texels;
}

TEST(OverviewCopyGlTest, StripsGiveTheWholeReadBacksReduction) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    // Which way the copy is read: in strips from OpenGL 4.5 (or its extension) on, else whole.
    RecordProperty("version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    struct Case {
        int width, height;
        GLint internal;
    } cases[] = {
        // Many strips, the last one short and its top cells cut; an sRGB texture keeps its values.
        {4001, 2998, GL_RGB8},
        {4001, 2998, GL_SRGB8},
        {1700, 1300, GL_RGB8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.internal);
        BgrImage picture(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = picture.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
                p[1] = static_cast<std::uint8_t>(x * 13 + y * 31 + 1);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 5 + 2);
            }
        }
        CGLTexture texture;
        ASSERT_TRUE(
            texture.CreateTexture(c.width, c.height, picture.bytes.data(), GL_BGR, c.internal));
        const int factor = BoxReduction::FactorFor(c.width, c.height, 800, 600);
        const BoxReduction::Copy expected = BoxReduction::Reduce(
            Texels(texture.Name(), c.width, c.height).data(), c.width, c.height, factor);
        const GLuint overview = texture.OverviewCopy(800, 600);
        ASSERT_NE(0u, overview);
        EXPECT_EQ(expected.bgra, Texels(overview, expected.width, expected.height));
    }
}

}  // namespace
