#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "BoxReduction.h"
#include "GLHeaders.h"
#include "PictureCopySource.h"
#include "TileLayout.h"

// The texture that carries the current picture, in the format PictureTextureFormat (through
// PictureTexture, for the picture's layout) chooses, from bottom-up rows; linear filters after
// creation, clamped to its edge texels on both axes. An sRGB texture starts with decoding skipped,
// so that it draws as a plain one until a linear-light view asks for decoding.
//
// A picture larger than the driver's largest texture is held in tiles (TileLayout), several
// textures that overlap by the widest kernel's reach; the one texture is then a reduced copy of
// the whole picture, which is what the overview draws. Views draw the tiles (CRenderView).
class CGLTexture {
public:
    // The largest side a tiled picture may have (what the decoders are told), and the most pixels
    // any picture may have: 4 GiB of texels.
    static constexpr std::int32_t kLargestPictureSide = 1 << 16;
    static constexpr std::int64_t kLargestPicturePixels = std::int64_t{1} << 30;
    // What a pixel of a picture decoded whole costs at most while it loads: the decoder's own
    // (up to 8 bytes) beside the rows (3), or the rows beside the texels (4).
    static constexpr int kWholeDecodeBytesPerPixel = 11;

    CGLTexture() = default;
    ~CGLTexture();
    CGLTexture(const CGLTexture&) = delete;
    CGLTexture& operator=(const CGLTexture&) = delete;

    // Replaces any existing texture. True when OpenGL reports no error after the upload.
    bool CreateTexture(int width, int height, const void* pixels, GLenum pixelFormat,
                       GLint internalFormat, GLenum pixelType = GL_UNSIGNED_BYTE);
    // Replaces any existing texture with one of undefined texels, to be filled by UploadRows.
    bool AllocateTexture(int width, int height, GLint internalFormat);
    // The same for a picture held in tiles of at most TileSide() a side; the reduced copy comes
    // with SetReducedCopy.
    bool AllocateTiles(int width, int height, GLint internalFormat);
    // Rows `bottomRow` to bottomRow + rows - 1 (from the bottom) of the whole width, from 4-byte
    // blue-green-red-x pixels, lowest row first: the driver's own layout, taken without
    // conversion; into every tile they meet. True when OpenGL reports no error.
    bool UploadRows(int bottomRow, int width, int rows, const void* pixels);
    // The reduced copy of a tiled picture: 4-byte blue-green-red-x pixels, bottom row first.
    bool SetReducedCopy(int width, int height, const void* pixels);
    // Whether the driver can hold a width x height texture of that format (a proxy upload),
    // asked before anything is deleted so that a refused picture costs nothing.
    static bool CanHold(int width, int height, GLint internalFormat);
    static GLint MaxTextureSize();
    // Whether a picture of that size can be held in tiles: sides up to kLargestPictureSide and
    // its texels within kLargestPicturePixels and the memory the system has free.
    static bool CanHoldTiled(int width, int height);
    static bool FitsMemory(int width, int height);
    // The most pixels a picture decoded whole may have with the memory free now.
    static std::int64_t WholeDecodePixels();
    // The side of the tiles: the driver's largest texture, or less where tests ask for it.
    static int TileSide();
    // Tests cut small pictures into tiles: tiles of at most `side` (0: the driver's), and
    // pictures past one texture of that side are tiled. Memory: the budget for the tiles' texels
    // in bytes (0: what the system has free).
    static void SetTileSideForTesting(int side);
    static void SetMemoryBudgetForTesting(std::int64_t bytes);

    void SetParameter(GLenum name, GLint value);
    // Whether the texture is an sRGB one, which can decode its texels to linear light.
    bool IsSrgb() const { return m_bSrgb; }
    // Decoding on or off for the draws that follow; binds the texture. Nothing for a plain one.
    void SetSrgbDecode(bool decode);
    // Binds the texture, for a tiled picture its reduced copy.
    void BindTexture();
    void DeleteTexture();

    // Uploads a new picture beside the current one, which it replaces only when the driver took
    // it: a refused picture leaves the old texture as it was. A picture past one texture goes to
    // tiles. True on success.
    bool ReplaceImage(int width, int height, const void* pixels, GLenum pixelFormat,
                      GLint internalFormat, GLenum pixelType = GL_UNSIGNED_BYTE);
    // Exchanges the texture objects of two holders, so a new picture can be uploaded beside the
    // old one and take its place only once the upload worked.
    void Swap(CGLTexture& other) noexcept {
        std::swap(m_hTexture, other.m_hTexture);
        std::swap(m_Tiles, other.m_Tiles);
        std::swap(m_Layout, other.m_Layout);
        std::swap(m_bMipmaps, other.m_bMipmaps);
        std::swap(m_bSrgb, other.m_bSrgb);
        std::swap(m_nContent, other.m_nContent);
        std::swap(m_hOverview, other.m_hOverview);
        std::swap(m_nOverviewContent, other.m_nOverviewContent);
        std::swap(m_nOverviewMaxWidth, other.m_nOverviewMaxWidth);
        std::swap(m_nOverviewMaxHeight, other.m_nOverviewMaxHeight);
        std::swap(m_pTexels, other.m_pTexels);
        std::swap(m_nTexelsContent, other.m_nTexelsContent);
    }
    // Tells one content of a texture from another, process-wide: new with every creation and
    // every upload, so that a copy made from it knows when it is out of date (a texture name can
    // come back after a delete). 0 while there is none.
    std::uint64_t ContentId() const { return m_nContent; }

    // Builds the texture's mipmap levels from level 0 unless they are current (once per picture;
    // a new upload makes them stale): glGenerateMipmap where the context has it, else the older
    // GL_GENERATE_MIPMAP on a fresh upload of level 0. The texture is left bound. False when the
    // driver has neither.
    bool EnsureMipmaps();
    // Whether the mipmap levels are current, without building them.
    bool HasMipmaps() const { return m_bMipmaps; }
    // Whether this context can build mipmaps at all.
    static bool CanBuildMipmaps();
    // A copy of the picture box-reduced by a whole factor to fit maxWidth x maxHeight, made once
    // per picture (the texels read back, every one counted) for the overview; 0 where the picture
    // fits already or the copy could not be made. Leaves the picture bound.
    GLuint OverviewCopy(int maxWidth, int maxHeight);
    // The same copy made elsewhere from the picture's own rows (a box reduction of the picture
    // to fit maxWidth x maxHeight), for the content the texture holds now: no read-back then.
    bool SetOverviewCopy(int maxWidth, int maxHeight, const BoxReduction::Copy& copy);
    bool HasOverviewCopy() const { return m_hOverview != 0; }
    // The picture's texels on the CPU, made from its own rows, for the content held now; a later
    // upload or a delete lets them go.
    void SetTexels(std::shared_ptr<const PictureTexels> texels) {
        m_pTexels = std::move(texels);
        m_nTexelsContent = m_nContent;
    }
    std::shared_ptr<const PictureTexels> Texels() const {
        return m_nTexelsContent == m_nContent ? m_pTexels : nullptr;
    }

    // The texture, for a tiled picture its reduced copy; it names the picture while it is shown.
    GLuint Name() const { return m_hTexture; }
    bool IsTiled() const { return !m_Tiles.empty(); }
    const TileLayout& Layout() const { return m_Layout; }
    // Tile (column, row) of a tiled picture, rows from the bottom.
    GLuint TileName(int column, int row) const {
        return m_Tiles[static_cast<std::size_t>(row) * m_Layout.Columns().size() +
                       static_cast<std::size_t>(column)];
    }
    // The texture that holds picture texels [column, column + width) x [row, row + height),
    // blocks no larger than the widest kernel's taps, and where they lie in it.
    GLuint Locate(int column, int row, int width, int height, int& localColumn,
                  int& localRow) const;

private:
    // Notes the format of a texture just made.
    void TakeFormat(GLint internalFormat);
    void NewContent();
    static GLuint NewTexture(int width, int height, GLint internalFormat, GLenum format,
                             GLenum type, const void* pixels);
    // Rows of the whole width from `pixels` into every tile they meet.
    bool UploadToTiles(int bottomRow, int width, int rows, const void* pixels, GLenum format,
                       GLenum type, int rowLength);

    GLuint m_hTexture = 0;
    std::vector<GLuint> m_Tiles;
    TileLayout m_Layout;
    bool m_bMipmaps = false;
    bool m_bSrgb = false;
    std::uint64_t m_nContent = 0;
    // The overview's copy, of the content m_nOverviewContent at most maxWidth x maxHeight.
    GLuint m_hOverview = 0;
    std::uint64_t m_nOverviewContent = 0;
    int m_nOverviewMaxWidth = 0;
    int m_nOverviewMaxHeight = 0;
    std::shared_ptr<const PictureTexels> m_pTexels;
    std::uint64_t m_nTexelsContent = 0;
};
