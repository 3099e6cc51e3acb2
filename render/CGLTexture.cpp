/*
 * Puts a picture into OpenGL, either as one texture or, past the driver's limit, as overlapping
 * tiles with a reduced copy beside them. ReplaceImage picks the way, builds the result in a second
 * holder and swaps it in on success; callers can also allocate first and then feed rows through
 * UploadRows. Making or writing the one texture draws a fresh content id, by which the overview
 * copy and the CPU texels are found to be out of date. Work on textures needs the rendering
 * context current, and that includes the destructor's deletion.
 */
#include "CGLTexture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BoxReduction.h"
#include "CGLExtension.h"
#include "CGLSetup.h"
#include "ImageBuffer.h"
#include "PictureReduction.h"
#include "PictureTextureFormat.h"

namespace {

// Both overrides are process-wide and off at 0; a positive value replaces the driver's tile side
// or the system's free memory in the checks below.
int g_nTileSideForTesting = 0;
std::int64_t g_nMemoryBudgetForTesting = 0;

// What the system can still give without swapping, in bytes; -1 when it does not say.
std::int64_t AvailableMemory() {
    // Where the file does not exist the first read fails and the loop never runs, which gives -1.
    // The figure is in units of 1024 bytes, hence the factor.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::int64_t value = 0;
    std::string unit;
    while (meminfo >> key >> value >> unit) {
        if (key == "MemAvailable:") {
            return value * 1024;
        }
    }
    return -1;
}

// Room left for everything beside the picture's texels.
constexpr std::int64_t kMemoryReserve = std::int64_t{256} << 20;

void SetEdgeParameters() {
    // OpenGL's default minifying filter wants mipmap levels, and a texture with level 0 alone
    // would then be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping to the edge texels keeps the transparent border colour out of the edge pixels,
    // so every method treats the picture's edges alike.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void ClearErrors() {
    // One call returns and clears a single error flag and several may be set, so it is repeated
    // until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// OpenGL's version from the current context's version string, e.g. 4.5; 0 without a context.
double ContextVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Parsing stops after "major.minor": "4.5.0" gives 4.5.
    return version != nullptr ? std::atof(version) : 0.0;
}

bool HasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr && ExtensionListContains(list, name);
}

// glGenerateMipmap is core from 3.0 and part of ARB_framebuffer_object; a resolved name alone
// may be a stub.
bool HasGenerateMipmap() {
    return CGLExtension::GetInstance().HasGenerateMipmap() &&
           (ContextVersion() >= 3.0 || HasExtension("GL_ARB_framebuffer_object"));
}

// glGetTextureSubImage is core from 4.5 and part of ARB_get_texture_sub_image.
bool HasGetTextureSubImage() {
    return CGLExtension::GetInstance().HasGetTextureSubImage() &&
           (ContextVersion() >= 4.5 || HasExtension("GL_ARB_get_texture_sub_image"));
}

// Rows read back at once for the overview: whole cells of `factor` rows, about 8 MiB.
int OverviewStripRows(int width, int factor) {
    // For a width of 20000 and a factor of 10, a row of cells takes 800,000 bytes; two fit into
    // the 2 MiB, so strips are 20 rows high. The result is a multiple of `factor` and never less
    // than one row of cells, even when that alone is larger than the limit.
    constexpr std::int64_t kStripBytes = std::int64_t{2} << 20;
    const std::int64_t cellRowBytes = std::int64_t{width} * 4 * factor;
    return factor * static_cast<int>(std::max<std::int64_t>(1, kStripBytes / cellRowBytes));
}

// GL_GENERATE_MIPMAP, core from 1.4.
bool HasAutomaticMipmaps() {
    return ContextVersion() >= 1.4 || HasExtension("GL_SGIS_generate_mipmap");
}

}  // namespace

// With nothing held this makes no OpenGL call, so an empty holder may go without a context.
CGLTexture::~CGLTexture() {
    DeleteTexture();
}

bool CGLTexture::CreateTexture(int width, int height, const void* pixels, GLenum pixelFormat,
                               GLint internalFormat, GLenum pixelType) {
    // An error left over from earlier drawing must not count against this upload.
    ClearErrors();
    // The old texture goes before the pixels are checked, so a null pointer leaves the holder
    // empty. ReplaceImage is the way to keep the old picture on failure.
    DeleteTexture();
    if (pixels == nullptr) {
        return false;
    }
    glEnable(GL_TEXTURE_2D);
    m_hTexture = NewTexture(width, height, internalFormat, pixelFormat, pixelType, pixels);
    m_bMipmaps = false;
    TakeFormat(internalFormat);
    return glGetError() == GL_NO_ERROR;
}

// Returns the name even when the driver refused the texels: callers clear the errors beforehand
// and read glGetError afterwards. The new texture is left bound, and the caller owns the name.
GLuint CGLTexture::NewTexture(int width, int height, GLint internalFormat, GLenum format,
                              GLenum type, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    SetEdgeParameters();
    // An sRGB texture (tiles too) draws as a plain one until a linear-light view asks for
    // decoding.
    if (PictureTextureFormat::IsSrgb(internalFormat)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
    return name;
}

bool CGLTexture::AllocateTexture(int width, int height, GLint internalFormat) {
    ClearErrors();
    DeleteTexture();
    glEnable(GL_TEXTURE_2D);
    // Null pixels reserve storage without filling it; the format and type given here only have to
    // be a valid pair.
    m_hTexture =
        NewTexture(width, height, internalFormat, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    m_bMipmaps = false;
    TakeFormat(internalFormat);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::AllocateTiles(int width, int height, GLint internalFormat) {
    ClearErrors();
    DeleteTexture();
    glEnable(GL_TEXTURE_2D);
    m_Layout = TileLayout(width, height, TileSide());
    // Tiles are stored row by row from the bottom, columns running fastest. UploadToTiles and
    // TileName compute their index from this order, so the three must change together.
    for (const TileLayout::Span& rows : m_Layout.Rows()) {
        for (const TileLayout::Span& columns : m_Layout.Columns()) {
            m_Tiles.push_back(NewTexture(columns.Length(), rows.Length(), internalFormat, GL_BGRA,
                                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
            // Checked after each tile, so that when memory runs out halfway the tiles made so far
            // are freed at once and no partial set remains.
            if (glGetError() != GL_NO_ERROR) {
                DeleteTexture();
                return false;
            }
        }
    }
    // A layout without pieces makes no tile and counts as failure. The one texture is still 0 here
    // and stays so until SetReducedCopy.
    return !m_Tiles.empty();
}

bool CGLTexture::UploadRows(int bottomRow, int width, int rows, const void* pixels) {
    if ((m_hTexture == 0 && m_Tiles.empty()) || pixels == nullptr) {
        return false;
    }
    ClearErrors();
    if (IsTiled()) {
        return UploadToTiles(bottomRow, width, rows, pixels, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                             width);
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    // Writing level 0 makes the smaller levels stale, so EnsureMipmaps has to build them again.
    m_bMipmaps = false;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, bottomRow, width, rows, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    // The new id puts an existing overview copy and CPU texels out of date without deleting them
    // here.
    NewContent();
    return glGetError() == GL_NO_ERROR;
}

// `pixels` points at the band's first row for every tile; the unpack settings, not pointer
// arithmetic, select each tile's part. `rowLength` is the band's row length in pixels, not bytes.
bool CGLTexture::UploadToTiles(int bottomRow, int width, int rows, const void* pixels,
                               GLenum format, GLenum type, int rowLength) {
    // The tiles' columns are cut for the full width, so a narrower band is refused, as is one
    // reaching outside the picture.
    if (width != m_Layout.Width() || bottomRow < 0 || bottomRow + rows > m_Layout.Height()) {
        return false;
    }
    // Each tile takes its part of the band straight from the band's memory.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    const std::size_t columnCount = m_Layout.Columns().size();
    for (std::size_t j = 0; j < m_Layout.Rows().size(); ++j) {
        const TileLayout::Span& tileRows = m_Layout.Rows()[j];
        // The band is cut to the tile's rows. For a band of rows 100 to 149 and a tile starting at
        // 120, `first` is 120: 20 band rows are skipped and writing starts at the tile's row 0.
        // Rows in an overlap go into both neighbours.
        const int first = std::max(bottomRow, tileRows.begin);
        const int last = std::min(bottomRow + rows, tileRows.end);
        if (first >= last) {
            continue;
        }
        glPixelStorei(GL_UNPACK_SKIP_ROWS, first - bottomRow);
        for (std::size_t i = 0; i < columnCount; ++i) {
            const TileLayout::Span& tileColumns = m_Layout.Columns()[i];
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, tileColumns.begin);
            glBindTexture(GL_TEXTURE_2D, m_Tiles[j * columnCount + i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first - tileRows.begin, tileColumns.Length(),
                            last - first, format, type, pixels);
        }
    }
    // These settings belong to the context, and leaving them set would shift the source of every
    // later upload.
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return glGetError() == GL_NO_ERROR;
}

bool CGLTexture::SetReducedCopy(int width, int height, const void* pixels) {
    ClearErrors();
    // Only the one texture is replaced; the tiles and their layout stay. The driver may hand out
    // the same name again, which is why the copy also takes a new content id.
    if (m_hTexture != 0) {
        glDeleteTextures(1, &m_hTexture);
    }
    m_hTexture = NewTexture(width, height, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    m_bMipmaps = false;
    TakeFormat(GL_RGB8);
    return glGetError() == GL_NO_ERROR;
}

GLint CGLTexture::MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

int CGLTexture::TileSide() {
    const GLint driver = MaxTextureSize();
    // The override can only lower the side, as no tile may exceed what the driver takes.
    return g_nTileSideForTesting > 0 ? std::min<int>(g_nTileSideForTesting, driver) : driver;
}

void CGLTexture::SetTileSideForTesting(int side) {
    g_nTileSideForTesting = side;
}

void CGLTexture::SetMemoryBudgetForTesting(std::int64_t bytes) {
    g_nMemoryBudgetForTesting = bytes;
}

bool CGLTexture::CanHold(int width, int height, GLint internalFormat) {
    const GLint maxSize = g_nTileSideForTesting > 0 ? TileSide() : MaxTextureSize();
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return false;
    }
    ClearErrors();
    // A proxy upload allocates nothing and carries no pixels. When the driver refuses the size or
    // format, the proxy's width reads back as 0, so the comparison below fails.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return glGetError() == GL_NO_ERROR && proxyWidth == width;
}

bool CGLTexture::FitsMemory(int width, int height) {
    // The product is taken in 64 bits, since two sides of 65536 would overflow an int. A picture
    // of 65536 x 16384 has exactly 2^30 pixels and still passes.
    if (std::int64_t{width} * height > kLargestPicturePixels) {
        return false;
    }
    const TileLayout layout(width, height, TileSide());
    // The driver keeps 4 bytes a texel.
    const std::int64_t bytes = layout.TexelCount() * 4;
    if (g_nMemoryBudgetForTesting > 0) {
        return bytes <= g_nMemoryBudgetForTesting;
    }
    const std::int64_t available = AvailableMemory();
    // When the system does not report its free memory, the picture is let through and the upload
    // itself decides.
    return available < 0 || bytes + kMemoryReserve <= available;
}

std::int64_t CGLTexture::WholeDecodePixels() {
    // The test budget covers texels alone, so the reserve is added here and taken off again below.
    const std::int64_t available = g_nMemoryBudgetForTesting > 0
                                       ? g_nMemoryBudgetForTesting + kMemoryReserve
                                       : AvailableMemory();
    if (available < 0) {
        return kLargestPicturePixels;
    }
    // With 1 GiB free, 768 MiB remain after the reserve, and 11 bytes a pixel allow 73,209,669
    // pixels. Less free memory than the reserve gives a negative number, which the clamp raises to
    // 1.
    return std::clamp<std::int64_t>((available - kMemoryReserve) / kWholeDecodeBytesPerPixel, 1,
                                    kLargestPicturePixels);
}

bool CGLTexture::CanHoldTiled(int width, int height) {
    // The sides are tested first, so the layout in FitsMemory is built only for positive, bounded
    // sizes.
    return width > 0 && height > 0 && width <= kLargestPictureSide &&
           height <= kLargestPictureSide && TileSide() > 4 * TileLayout::kOverlap &&
           FitsMemory(width, height);
}

bool CGLTexture::ReplaceImage(int width, int height, const void* pixels, GLenum pixelFormat,
                              GLint internalFormat, GLenum pixelType) {
    if (pixels == nullptr) {
        return false;
    }
    // Every failure below returns with this holder still owning whatever was made, and its
    // destructor frees it. The current picture is not touched until the swap, so for a while both
    // need room.
    CGLTexture incoming;
    if (CanHold(width, height, internalFormat)) {
        if (!incoming.CreateTexture(width, height, pixels, pixelFormat, internalFormat,
                                    pixelType)) {
            return false;
        }
    } else {
        // Bottom-up rows of 3-byte pixels, padded to 4 bytes, as every opaque 8-bit picture
        // comes; other layouts are not tiled.
        if (pixelFormat != GL_BGR || pixelType != GL_UNSIGNED_BYTE ||
            !CanHoldTiled(width, height) ||
            !incoming.AllocateTiles(width, height, internalFormat) ||
            !incoming.UploadToTiles(0, width, height, pixels, GL_BGR, GL_UNSIGNED_BYTE, width)) {
            return false;
        }
        // The reduced copy is made from the caller's rows, so nothing has to be read back from the
        // tiles. The whole picture goes in as one band, with its padded row size as the stride.
        PictureReduction reduction;
        reduction.Start(width, height);
        reduction.AddRows(0, height, static_cast<const std::uint8_t*>(pixels), 3,
                          static_cast<std::size_t>(RowSize(width)));
        if (!incoming.SetReducedCopy(reduction.Width(), reduction.Height(),
                                     reduction.Bgra().data())) {
            return false;
        }
    }
    // Afterwards `incoming` holds the old textures and deletes them as it goes out of scope.
    Swap(incoming);
    return true;
}

GLuint CGLTexture::Locate(int column, int row, int width, int height, int& localColumn,
                          int& localRow) const {
    if (!IsTiled()) {
        localColumn = column;
        localRow = row;
        return m_hTexture;
    }
    // The tile whose core holds the block's middle holds all of a block up to the overlap wide
    // on each side of it.
    const int i = TileLayout::PieceOf(m_Layout.ColumnCores(), column + width / 2);
    const int j = TileLayout::PieceOf(m_Layout.RowCores(), row + height / 2);
    localColumn = column - m_Layout.Columns()[static_cast<std::size_t>(i)].begin;
    localRow = row - m_Layout.Rows()[static_cast<std::size_t>(j)].begin;
    return TileName(i, j);
}

void CGLTexture::SetParameter(GLenum name, GLint value) {
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, name, value);
    // Applied to the tiles as well as the reduced copy, so both are sampled alike. The last tile
    // is left bound; draws that follow must bind their own texture.
    for (const GLuint tile : m_Tiles) {
        glBindTexture(GL_TEXTURE_2D, tile);
        glTexParameteri(GL_TEXTURE_2D, name, value);
    }
}

void CGLTexture::BindTexture() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
}

void CGLTexture::DeleteTexture() {
    if (m_hTexture != 0) {
        glDeleteTextures(1, &m_hTexture);
        m_hTexture = 0;
    }
    if (!m_Tiles.empty()) {
        glDeleteTextures(static_cast<GLsizei>(m_Tiles.size()), m_Tiles.data());
        m_Tiles.clear();
    }
    m_Layout = TileLayout();
    m_bMipmaps = false;
    m_bSrgb = false;
    // Ids handed out start at 1, so 0 matches no copy made from real content.
    m_nContent = 0;
    if (m_hOverview != 0) {
        glDeleteTextures(1, &m_hOverview);
        m_hOverview = 0;
    }
    m_nOverviewContent = 0;
    m_pTexels.reset();
}

GLuint CGLTexture::OverviewCopy(int maxWidth, int maxHeight) {
    if (m_hTexture == 0) {
        return 0;
    }
    // The copy is reused only for the same content and the same limits; any other box may need
    // another factor.
    if (m_hOverview != 0 && m_nOverviewContent == m_nContent && m_nOverviewMaxWidth == maxWidth &&
        m_nOverviewMaxHeight == maxHeight) {
        return m_hOverview;
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    const int factor = BoxReduction::FactorFor(width, height, maxWidth, maxHeight);
    // The picture fits as it is, and the caller draws the picture itself.
    if (factor <= 1) {
        return 0;
    }
    // The stored values, as the views read them: an sRGB texture's decoding is skipped here, so
    // the copy holds what the picture holds. Where the driver reads part of a texture, strips of
    // whole cells are read and reduced one at a time (no cell straddles two, so the copy is the
    // same), and no second copy of the picture is made.
    BoxReduction::Copy copy;
    ClearErrors();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Without partial reads the strip is the whole height, and the loop runs once on a full copy
    // in memory.
    const int strip = HasGetTextureSubImage() ? OverviewStripRows(width, factor) : height;
    std::vector<std::uint8_t> texels;
    for (int bottom = 0; bottom < height; bottom += strip) {
        // Only the last strip can be shorter. A height of 50 with strips of 20 is read as 20, 20
        // and 10 rows.
        const int rows = std::min(strip, height - bottom);
        texels.resize(static_cast<std::size_t>(width) * rows * 4);
        if (rows == height) {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        } else {
            CGLExtension::GetInstance().glGetTextureSubImage(
                m_hTexture, bottom, width, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                static_cast<GLsizei>(texels.size()), texels.data());
        }
        // A failed read gives up before anything is stored, so an earlier overview copy stays as
        // it was.
        if (glGetError() != GL_NO_ERROR) {
            return 0;
        }
        const BoxReduction::Copy part = BoxReduction::Reduce(texels.data(), width, rows, factor);
        copy.width = part.width;
        copy.factor = part.factor;
        // Strips run from the bottom up, so appending each reduced part keeps the copy's rows in
        // the picture's order.
        copy.height += part.height;
        copy.bgra.insert(copy.bgra.end(), part.bgra.begin(), part.bgra.end());
    }
    texels = {};
    if (!SetOverviewCopy(maxWidth, maxHeight, copy)) {
        return 0;
    }
    return m_hOverview;
}

bool CGLTexture::SetOverviewCopy(int maxWidth, int maxHeight, const BoxReduction::Copy& copy) {
    if (m_hTexture == 0 || copy.bgra.empty()) {
        return false;
    }
    ClearErrors();
    // The new copy is made before the old one is deleted, and on an error only the new one goes.
    // NewTexture leaves it bound, so the picture is bound again straight after.
    const GLuint overview = NewTexture(copy.width, copy.height, GL_RGBA8, GL_BGRA,
                                       GL_UNSIGNED_INT_8_8_8_8_REV, copy.bgra.data());
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &overview);
        return false;
    }
    if (m_hOverview != 0) {
        glDeleteTextures(1, &m_hOverview);
    }
    m_hOverview = overview;
    // Recording the content and the limits is what lets OverviewCopy return this copy without
    // reading back.
    m_nOverviewContent = m_nContent;
    m_nOverviewMaxWidth = maxWidth;
    m_nOverviewMaxHeight = maxHeight;
    return true;
}

void CGLTexture::NewContent() {
    // The counter is shared by all holders and atomic, so no two contents get the same id, even
    // from different threads.
    static std::atomic<std::uint64_t> s_nLast{0};
    m_nContent = ++s_nLast;
}

void CGLTexture::TakeFormat(GLint internalFormat) {
    NewContent();
    m_bSrgb = PictureTextureFormat::IsSrgb(internalFormat);
}

void CGLTexture::SetSrgbDecode(bool decode) {
    // Only the one texture is switched; a plain or missing one is left alone and nothing is bound.
    if (!m_bSrgb || m_hTexture == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT,
                    decode ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

bool CGLTexture::CanBuildMipmaps() {
    return HasGenerateMipmap() || HasAutomaticMipmaps();
}

bool CGLTexture::EnsureMipmaps() {
    if (m_hTexture == 0) {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, m_hTexture);
    // The texture is bound before this test because callers rely on it being bound even when there
    // is nothing to build.
    if (m_bMipmaps) {
        return true;
    }
    if (HasGenerateMipmap()) {
        CGLExtension::GetInstance().glGenerateMipmap(GL_TEXTURE_2D);
        m_bMipmaps = glGetError() == GL_NO_ERROR;
        return m_bMipmaps;
    }
    if (!HasAutomaticMipmaps()) {
        return false;
    }
    // The older way builds the levels when level 0 is written: level 0 is read back and written
    // again with automatic generation on.
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    // This path needs 4 bytes a texel in main memory for a moment: 64 MiB for 4096 x 4096.
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    // Generation is triggered by the write to level 0, so it must be on before the upload. It is
    // switched off again afterwards, or every later UploadRows would rebuild all levels.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    m_bMipmaps = glGetError() == GL_NO_ERROR;
    return m_bMipmaps;
}
