// The CPU's copy of a picture that arrived in bands: the texels the bands kept, shared rather than
// read back, and the same bytes as the texture's read-back; the read-backs and their bytes counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CGLTexture.h"
#include "CPictureCopy.h"
#include "CTextureBands.h"
#include "HeadlessGL.h"

namespace {

TEST(PictureCopyGlTest, BandsKeepWhatTheTextureGivesBackAndTheCopySharesIt) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    struct Case {
        int width, height, band;
        GLint internal;
    } cases[] = {{301, 203, 17, GL_RGB8}, {128, 96, 40, GL_SRGB8}, {64, 48, 7, GL_RGBA8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.internal);
        std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(c.width) * 4 * c.height);
        for (std::size_t i = 0; i < bgrx.size(); ++i) {
            bgrx[i] = static_cast<std::uint8_t>(i * 37 + i / 1013);
        }
        CTextureBands bands(c.internal);
        bands.KeepTexels(true);
        ASSERT_TRUE(bands.Start(c.width, c.height));
        // Top band first, as the decoders go.
        for (int top = 0; top < c.height; top += c.band) {
            const int rows = std::min(c.band, c.height - top);
            const int bottom = c.height - top - rows;
            ASSERT_TRUE(
                bands.Band(bottom, rows, &bgrx[static_cast<std::size_t>(bottom) * c.width * 4]));
        }
        CGLTexture texture;
        ASSERT_TRUE(bands.ReplaceInto(texture));
        const std::shared_ptr<const PictureTexels> texels = texture.Texels();
        ASSERT_NE(nullptr, texels);

        const int readBacks = CPictureCopy::ReadBacks();
        const std::size_t held = CPictureCopy::ReadBackBytesHeld();
        CPictureCopy readBack;
        ASSERT_TRUE(readBack.Ensure(texture.Name(), c.width, c.height, texture.ContentId()));
        const std::uint8_t* read = readBack.Picture(false).rgba8;
        ASSERT_NE(nullptr, read);
        EXPECT_TRUE(std::equal(texels->rgba8.begin(), texels->rgba8.end(), read));
        EXPECT_EQ(readBacks + 1, CPictureCopy::ReadBacks());
        EXPECT_EQ(held + texels->rgba8.size(), CPictureCopy::ReadBackBytesHeld());

        CPictureCopy kept;
        const PictureCopySource source{texture.Name(), texture.ContentId(), false, texels};
        ASSERT_TRUE(kept.Ensure(source, c.width, c.height));
        EXPECT_EQ(texels->rgba8.data(), kept.Picture(false).rgba8) << "shared, not copied";
        EXPECT_EQ(readBacks + 1, CPictureCopy::ReadBacks()) << "nothing read back for it";

        // A copy that holds the picture keeps what it holds when offered the kept texels: a view
        // job may be reading it.
        ASSERT_TRUE(readBack.Ensure(source, c.width, c.height));
        EXPECT_EQ(read, readBack.Picture(false).rgba8);
        EXPECT_EQ(readBacks + 1, CPictureCopy::ReadBacks());
        readBack.Release();
        EXPECT_EQ(held, CPictureCopy::ReadBackBytesHeld());

        // A new upload lets the kept texels go: they no longer say what the texture holds.
        ASSERT_TRUE(texture.UploadRows(0, c.width, 1, bgrx.data()));
        EXPECT_EQ(nullptr, texture.Texels());
    }
}

}  // namespace
