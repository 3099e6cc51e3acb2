// A texture built from bands against the same picture uploaded in one go.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstring>
#include <vector>

#include "CDirectBandSink.h"
#include "CGLTexture.h"
#include "CImageIO.h"
#include "CTextureBands.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"

namespace {

// A picture whose every texel differs from its neighbours in each channel.
BgrImage Pattern(int width, int height) {
    BgrImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            // The casts keep the low byte, so values wrap at 256. One step across changes blue by
            // 7 and green by 13, one step up by 3 and 31, and red changes too because x ^ y then
            // differs by an odd number. A row or column written one place off therefore shows in
            // every channel. Texel (2, 1) holds 17, 58, 17.
            p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            p[1] = static_cast<std::uint8_t>(x * 13 + y * 31 + 1);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5 + 2);
        }
    }
    return picture;
}

// Rows `bottomRow` up of the picture as a band: blue, green, red, 255.
std::vector<std::uint8_t> BandOf(const BgrImage& picture, int bottomRow, int rows) {
    // Four bytes a texel, rows packed with no padding: row y starts at y * width * 4.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(picture.width) * 4 * rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.Pixel(x, bottomRow + y);
            // The cast comes first so that the index is computed in size_t, not int.
            std::uint8_t* q = band.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 0xFF;
        }
    }
    return band;
}

// The texture's texels as 4-byte BGRA rows, bottom row first.
std::vector<std::uint8_t> Texels(CGLTexture& texture, int width, int height) {
    // The 0xAB fill marks bytes the read never reached, alpha included; an RGB texture reads back
    // with alpha 255.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * 4 * height, 0xAB);
    texture.BindTexture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // Pack alignment is state of the shared GL context, so it goes back to GL's default of 4 for
    // whatever reads next.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

class TextureBandsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test makes a texture without
    // a GL context.
    void SetUp() override { ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure(); }
};

TEST_F(TextureBandsTest, BandsGiveTheSameTexelsAsOneUpload) {
    struct Case {
        // The sizes cover a single texel, one band for the whole picture (64 rows by 64), one row
        // a band, and heights the band does not divide: 33 rows by 7 end with a band of 5.
        int width, height, bandRows;
    } cases[] = {
        {1, 1, 1}, {3, 5, 2}, {257, 33, 7}, {1023, 64, 64}, {640, 480, 100}, {17, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.bandRows);
        const BgrImage picture = Pattern(c.width, c.height);
        CGLTexture whole;
        ASSERT_TRUE(whole.CreateTexture(c.width, c.height, picture.bytes.data(), GL_BGR, GL_RGB8));
        CTextureBands bands;
        ASSERT_TRUE(bands.Start(c.width, c.height));
        // Top band first, as the decoders go.
        for (int top = 0; top < c.height; top += c.bandRows) {
            const int rows = std::min(c.bandRows, c.height - top);
            // Bands are placed by their lowest row, counted from the picture's bottom, while the
            // loop counts from the top. With 5 rows in bands of 2, tops 0, 2 and 4 give bottom
            // rows 3, 1 and 0, the last band one row high.
            const int bottomRow = c.height - top - rows;
            ASSERT_TRUE(bands.Band(bottomRow, rows, BandOf(picture, bottomRow, rows).data()));
        }
        ASSERT_TRUE(bands.Complete());
        CGLTexture built;
        ASSERT_TRUE(bands.ReplaceInto(built));
        // Compared inside EXPECT_TRUE so that a mismatch reports the traced case and not the
        // contents of two large vectors.
        EXPECT_TRUE(Texels(built, c.width, c.height) == Texels(whole, c.width, c.height));
        // glGetTexImage reports failure only through the error flag, and two failed reads would
        // leave equal 0xAB buffers, so the comparison above counts only together with this check.
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
}

TEST_F(TextureBandsTest, ADecodedFileInBandsEqualsItsRowsUploadedWhole) {
    // A file of the kind that decodes in bands, through the decoder and the band upload, against
    // the general path's rows uploaded in one go.
    QImage image(301, 203, QImage::Format_RGB32);
    // qRgb keeps the low eight bits, so red wraps past column 255: column 300 holds 44.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, (y * 3) & 255, (x * y) & 255));
    // JPEG loses detail, so the decoded rows are never compared with `image`; both sides decode
    // the same file bytes instead.
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, format).write(image));
        CImageIO io;
        ImageBuffer rows;
        // With no sink the loader fills `rows`, the reference for the banded load below.
        ASSERT_TRUE(io.LoadPictureData(file, QString(), nullptr, rows));
        // The upload below names GL_BGR bytes, which is right for this layout alone.
        ASSERT_EQ(PixelLayout::Bgr8, rows.layout);
        CGLTexture whole;
        ASSERT_TRUE(
            whole.CreateTexture(rows.width, rows.height, rows.pixels.get(), GL_BGR, GL_RGB8));

        CTextureBands bands;
        // The sink passes what the decoder delivers on to `bands`, which is why the texture is
        // later taken from `bands`; declared first, `bands` also outlives the sink.
        CDirectBandSink sink(bands);
        ImageBuffer none;
        ASSERT_TRUE(io.LoadPictureData(file, QString(), &sink, none));
        // A load can succeed by the general path as well; this makes sure the comparison really
        // tests the banded one.
        ASSERT_TRUE(io.LastLoadBanded());
        CGLTexture built;
        ASSERT_TRUE(bands.ReplaceInto(built));
        EXPECT_TRUE(Texels(built, rows.width, rows.height) ==
                    Texels(whole, rows.width, rows.height));
    }
}

TEST_F(TextureBandsTest, ARefusedOrUnfinishedPictureLeavesTheTextureAlone) {
    const BgrImage picture = Pattern(4, 4);
    CGLTexture target;
    ASSERT_TRUE(target.CreateTexture(4, 4, picture.bytes.data(), GL_BGR, GL_RGB8));
    // Kept to show at the end that none of the failed replacements gave the target another texture
    // object.
    const GLuint name = target.Name();

    CTextureBands tooLarge;
    // Only the width is over the limit, by one, so the refusal can come from that side alone.
    EXPECT_FALSE(tooLarge.Start(CGLTexture::kLargestPictureSide + 1, 2));
    EXPECT_TRUE(tooLarge.Refused());
    EXPECT_EQ(LoadFailure::TooLarge, tooLarge.Refusal().failure);
    EXPECT_EQ(CGLTexture::kLargestPictureSide + 1, tooLarge.Refusal().width);
    EXPECT_FALSE(tooLarge.ReplaceInto(target));

    CTextureBands unfinished;
    ASSERT_TRUE(unfinished.Start(4, 4));
    // Rows 2 and 3 of four; rows 0 and 1 never arrive, so the picture stays incomplete.
    ASSERT_TRUE(unfinished.Band(2, 2, BandOf(picture, 2, 2).data()));
    EXPECT_FALSE(unfinished.Complete());
    EXPECT_FALSE(unfinished.ReplaceInto(target));
    // A band outside the picture is refused, not written.
    EXPECT_FALSE(unfinished.Band(3, 2, BandOf(picture, 2, 2).data()));

    CTextureBands discarded;
    ASSERT_TRUE(discarded.Start(4, 4));
    // All four rows are delivered, so only the Discard that follows can make ReplaceInto fail.
    ASSERT_TRUE(discarded.Band(0, 4, BandOf(picture, 0, 4).data()));
    discarded.Discard();
    EXPECT_FALSE(discarded.ReplaceInto(target));
    EXPECT_EQ(name, target.Name());
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// A texture's texels read back as in Texels, for a texture named directly.
std::vector<std::uint8_t> TexelsOf(GLuint texture, int width, int height) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * 4 * height, 0xAB);
    // Leaves this texture bound to GL_TEXTURE_2D; a caller that goes on to query the bound texture
    // has to bind its own again.
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

// Tiles of 128 texels cut these pictures at 116 and 232: bands that start and end inside tiles,
// on the joins and across them, go into each tile they meet, the same as the picture uploaded
// whole into tiles, and every tile holds exactly its part of the picture, overlap included. The
// reduced copies of the two are the same.
TEST_F(TextureBandsTest, BandsIntoTilesGiveTheSameTexelsAsOneUpload) {
    // The tile side is static, shared by all textures, so it is set before any is made here and
    // must not leak into other tests.
    CGLTexture::SetTileSideForTesting(128);
    struct Restore {
        // A destructor resets it on every way out, including the early return of a failed ASSERT.
        ~Restore() { CGLTexture::SetTileSideForTesting(0); }
    } restore;
    struct Case {
        // A side of 129 is one texel more than a tile holds. Bands of 116 in 200 rows start at
        // rows 84 and 0, so their join misses the tile cut at 116; the band of 200 is clipped to
        // 129 rows and brings the whole picture at once.
        int width, height, bandRows;
    } cases[] = {{300, 200, 7}, {300, 200, 116}, {129, 300, 1}, {260, 129, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.bandRows);
        const BgrImage picture = Pattern(c.width, c.height);
        CGLTexture whole;
        ASSERT_TRUE(whole.ReplaceImage(c.width, c.height, picture.bytes.data(), GL_BGR, GL_RGB8));
        ASSERT_TRUE(whole.IsTiled());
        CTextureBands bands;
        ASSERT_TRUE(bands.Start(c.width, c.height));
        for (int top = 0; top < c.height; top += c.bandRows) {
            const int rows = std::min(c.bandRows, c.height - top);
            const int bottomRow = c.height - top - rows;
            ASSERT_TRUE(bands.Band(bottomRow, rows, BandOf(picture, bottomRow, rows).data()));
        }
        CGLTexture built;
        ASSERT_TRUE(bands.ReplaceInto(built));
        ASSERT_TRUE(built.IsTiled());
        const TileLayout& layout = built.Layout();
        // The loops below use the indices of `built` to name tiles of `whole`, so the counts have
        // to agree first.
        ASSERT_EQ(whole.Layout().TileCount(), layout.TileCount());
        for (std::size_t j = 0; j < layout.Rows().size(); ++j) {
            for (std::size_t i = 0; i < layout.Columns().size(); ++i) {
                SCOPED_TRACE(testing::Message() << "tile " << i << ", " << j);
                const TileLayout::Span& columns = layout.Columns()[i];
                const TileLayout::Span& rows = layout.Rows()[j];
                const std::vector<std::uint8_t> texels =
                    TexelsOf(built.TileName(static_cast<int>(i), static_cast<int>(j)),
                             columns.Length(), rows.Length());
                EXPECT_TRUE(texels ==
                            TexelsOf(whole.TileName(static_cast<int>(i), static_cast<int>(j)),
                                     columns.Length(), rows.Length()));
                for (int y = 0; y < rows.Length(); ++y) {
                    for (int x = 0; x < columns.Length(); ++x) {
                        // A span's begin is the tile's offset in the picture: texel (x, y) of the
                        // tile is picture pixel (begin + x, begin + y). Checking against the
                        // picture itself also catches an error that both uploads share.
                        const std::uint8_t* want = picture.Pixel(columns.begin + x, rows.begin + y);
                        const std::uint8_t* got =
                            &texels[(static_cast<std::size_t>(y) * columns.Length() + x) * 4];
                        // Only blue, green and red are compared, since the picture has no alpha.
                        // ASSERT stops at the first wrong texel instead of reporting thousands.
                        ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                            << "texel " << columns.begin + x << "," << rows.begin + y;
                    }
                }
            }
        }
        GLint copyWidth = 0;
        GLint copyHeight = 0;
        // TexelsOf left a tile of `whole` bound, and the size queries below read whatever is
        // bound; for a tiled texture this binds the reduced copy.
        built.BindTexture();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &copyWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &copyHeight);
        EXPECT_EQ(c.width, copyWidth) << "small pictures keep every pixel in the copy";
        EXPECT_EQ(c.height, copyHeight);
        EXPECT_TRUE(TexelsOf(built.Name(), copyWidth, copyHeight) ==
                    TexelsOf(whole.Name(), copyWidth, copyHeight));
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
}

}  // namespace
