// The overview's copy, read back in strips where the driver can, against the whole texture read
// back and reduced in one go.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BoxReduction.h"
#include "CGLTexture.h"
#include "CTextureBands.h"
#include "HeadlessGL.h"
#include "RegionGeometry.h"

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

// A picture that arrives in bands gets the overview's copy from them, with no read-back: the same
// bytes as the texture's reduction, whatever order the bands come in and whatever the fourth byte
// of a texel without alpha holds.
TEST(OverviewCopyGlTest, BandsGiveTheReadBacksCopyWithoutReadingBack) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    struct Case {
        int width, height, band;
        GLint internal;
        bool reversed;
    } cases[] = {
        {1999, 1301, 37, GL_RGB8, true},
        {1999, 1301, 64, GL_SRGB8, false},
        {1030, 2100, 50, GL_RGB8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.internal);
        std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(c.width) * 4 * c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = &bgrx[(static_cast<std::size_t>(y) * c.width + x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
                p[1] = static_cast<std::uint8_t>(x * 13 + y * 31 + 1);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 5 + 2);
                p[3] = static_cast<std::uint8_t>(x + y);
            }
        }
        CTextureBands bands(c.internal);
        bands.SetOverviewPlace(200, 150);
        ASSERT_TRUE(bands.Start(c.width, c.height));
        std::vector<int> bottoms;
        for (int bottom = 0; bottom < c.height; bottom += c.band) {
            bottoms.push_back(bottom);
        }
        if (c.reversed) {
            std::reverse(bottoms.begin(), bottoms.end());
        }
        for (const int bottom : bottoms) {
            const int rows = std::min(c.band, c.height - bottom);
            ASSERT_TRUE(
                bands.Band(bottom, rows, &bgrx[static_cast<std::size_t>(bottom) * c.width * 4]));
        }
        CGLTexture texture;
        ASSERT_TRUE(bands.ReplaceInto(texture));
        EXPECT_TRUE(texture.HasOverviewCopy()) << "made from the bands";
        const PixelRect picture = Letterbox(c.width, c.height, 200, 150);
        const int factor =
            BoxReduction::FactorFor(c.width, c.height, picture.width, picture.height);
        const BoxReduction::Copy expected = BoxReduction::Reduce(
            Texels(texture.Name(), c.width, c.height).data(), c.width, c.height, factor);
        const GLuint overview = texture.OverviewCopy(picture.width, picture.height);
        ASSERT_NE(0u, overview);
        EXPECT_EQ(expected.bgra, Texels(overview, expected.width, expected.height));
    }
}

}  // namespace
