/*
 * Uploads small generated pictures as textures and reads single texels back through CTexelReader
 * on a real OpenGL context. The fixture obtains the context and creates the reader before each
 * test. The tests then compare the colours read with the picture's bytes, and check that reading
 * restores the bound framebuffer and that positions outside the texture are refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CFrameBuffer.h"
#include "CGLTexture.h"
#include "CTexelReader.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"

namespace {

// Every texel different: red from the column, green from the row, blue from both.
BgrImage Pattern(int width, int height) {
    // Bytes are stored as blue, green, red, so red goes to p[2]. At 37 x 23 red reaches 36 x 7 + 3
    // = 255 and green 243, so neither wraps and the pair is unique for each texel. Blue may wrap:
    // (36 + 22) x 5 = 290 is stored as 34.
    BgrImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            p[2] = static_cast<std::uint8_t>(x * 7 + 3);
            p[1] = static_cast<std::uint8_t>(y * 11 + 1);
            p[0] = static_cast<std::uint8_t>((x + y) * 5);
        }
    }
    return picture;
}

class TexelReaderGlTest : public ::testing::Test {
protected:
    // The setup must be checked first because the reader's function loader calls through it. A
    // fatal failure here keeps the test body from running.
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        ASSERT_TRUE(
            reader.Create([this](const char* name) { return setup->GetProcAddress(name); }));
    }
    CGLSetup* setup = nullptr;
    CTexelReader reader;
    CGLTexture texture;
};

TEST_F(TexelReaderGlTest, ReadsEachTexelOfAnOddSizedPictureAndLeavesTheFrameBound) {
    // 37 x 23: rows that are not a multiple of four bytes.
    const BgrImage picture = Pattern(37, 23);
    ASSERT_TRUE(texture.CreateTexture(picture.width, picture.height, picture.bytes.data(), GL_BGR,
                                      GL_RGB8));
    setup->BindFrame();
    GLint frameBefore = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frameBefore);
    // The binding must not be 0, or a reader that simply reset it to the default framebuffer would
    // pass the check at the end.
    ASSERT_NE(0, frameBefore);
    // All four corners and two inner texels. With unequal width and height, swapped axes, a
    // flipped row order or a wrong row stride would give other colours.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {36, 0}, {0, 22}, {36, 22}, {17, 11}, {5, 20}}) {
        CTexelReader::Rgb rgb{};
        ASSERT_TRUE(reader.Read(texture.Name(), x, y, rgb)) << x << "," << y;
        const std::uint8_t* expected = picture.Pixel(x, y);
        EXPECT_EQ(expected[2], rgb[0]) << x << "," << y;
        EXPECT_EQ(expected[1], rgb[1]) << x << "," << y;
        EXPECT_EQ(expected[0], rgb[2]) << x << "," << y;
    }
    // Read and draw bindings are separate state in OpenGL, so both are compared with the value
    // from before the reads.
    GLint readAfter = 0;
    GLint drawAfter = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readAfter);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawAfter);
    EXPECT_EQ(frameBefore, readAfter);
    EXPECT_EQ(frameBefore, drawAfter);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(TexelReaderGlTest, RefusesTexelsOutsideThePictureAndAMissingTexture) {
    const BgrImage picture = Pattern(8, 4);
    ASSERT_TRUE(texture.CreateTexture(picture.width, picture.height, picture.bytes.data(), GL_BGR,
                                      GL_RGB8));
    // Distinct non-zero values, so that a refused read which cleared or overwrote the output would
    // show.
    CTexelReader::Rgb rgb{1, 2, 3};
    // Valid columns are 0 to 7 and valid rows 0 to 3, so 8 and 4 are the first positions outside.
    EXPECT_FALSE(reader.Read(texture.Name(), 8, 0, rgb));
    EXPECT_FALSE(reader.Read(texture.Name(), 0, 4, rgb));
    EXPECT_FALSE(reader.Read(texture.Name(), -1, 0, rgb));
    EXPECT_FALSE(reader.Read(0, 0, 0, rgb));
    EXPECT_EQ((CTexelReader::Rgb{1, 2, 3}), rgb) << "a refused read leaves the value alone";
    // A replaced picture is read, not the one before it.
    const BgrImage second = Pattern(3, 2);
    ASSERT_TRUE(
        texture.ReplaceImage(second.width, second.height, second.bytes.data(), GL_BGR, GL_RGB8));
    ASSERT_TRUE(reader.Read(texture.Name(), 2, 1, rgb));
    EXPECT_EQ(second.Pixel(2, 1)[2], rgb[0]);
    // Column 3 was inside the 8 x 4 picture, so this refusal shows that the limits follow the
    // texture's present size rather than a remembered one.
    EXPECT_FALSE(reader.Read(texture.Name(), 3, 1, rgb));
    // Each call removes one recorded error, so the loop runs until none is left for a later check
    // to pick up.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace
