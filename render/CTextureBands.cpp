/*
 * Takes a picture as bands of BGRA rows and uploads them into a texture of its own, which changes
 * places with the target's when complete. Start picks one texture or tiles and sets up the side
 * products: a reduced copy for tiles, overview sums and CPU texels for a single texture. Band
 * feeds them all from the same rows, and ReplaceInto hands them over with the texture. A failed
 * band spoils the picture until the next Start or Discard.
 */
#include "CTextureBands.h"

#include <memory>
#include <new>

#include "PictureTextureFormat.h"

bool CTextureBands::Start(std::int32_t width, std::int32_t height) {
    // Clears the last picture's state but not the overview's place or the wish to keep texels,
    // which hold for later pictures too.
    Discard();
    m_nWidth = width;
    m_nHeight = height;
    const GLint format =
        m_InternalFormat != 0 ? m_InternalFormat : PictureTextureFormat::Internal();
    if (CGLTexture::CanHold(width, height, format)) {
        m_bStarted = m_Incoming.AllocateTexture(width, height, format);
        // A texture without alpha reads back its fourth byte as 255.
        m_bOpaque = format != GL_RGBA8 && format != GL_SRGB8_ALPHA8 && format != GL_RGBA16 &&
                    format != GL_RGBA;
        StartOverview();
        StartTexels();
    } else if (CGLTexture::CanHoldTiled(width, height)) {
        m_bStarted = m_Incoming.AllocateTiles(width, height, format);
        m_Reduction.Start(width, height);
    } else {
        // Refused is kept apart from failed: here no allocation was tried, while a failed
        // allocation below sets m_bFailed. The size stays stored for Refusal.
        m_bRefused = true;
        return false;
    }
    m_bFailed = !m_bStarted;
    return m_bStarted;
}

bool CTextureBands::Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) {
    if (!m_bStarted || m_bFailed || bottomRow < 0 || rows <= 0 || bottomRow + rows > m_nHeight) {
        m_bFailed = true;
        return false;
    }
    if (!m_Incoming.UploadRows(bottomRow, m_nWidth, rows, pixels)) {
        m_bFailed = true;
        return false;
    }
    if (m_Incoming.IsTiled()) {
        m_Reduction.AddRows(bottomRow, rows, pixels, 4, static_cast<std::size_t>(m_nWidth) * 4);
    }
    m_OverviewSums.AddRows(bottomRow, rows, pixels, static_cast<std::size_t>(m_nWidth) * 4,
                           m_bOpaque);
    if (m_pTexels) {
        // Blue-green-red-x to red-green-blue-alpha, as the texture is read back.
        const std::size_t count = static_cast<std::size_t>(m_nWidth) * rows;
        std::uint8_t* out = m_pTexels->rgba8.data() + static_cast<std::size_t>(bottomRow) *
                                                          static_cast<std::size_t>(m_nWidth) * 4;
        // The bytes 10, 20, 30, x become 30, 20, 10 and then 255 for an opaque texture, else x.
        for (std::size_t i = 0; i < count; ++i) {
            out[4 * i] = pixels[4 * i + 2];
            out[4 * i + 1] = pixels[4 * i + 1];
            out[4 * i + 2] = pixels[4 * i];
            out[4 * i + 3] = m_bOpaque ? 255 : pixels[4 * i + 3];
        }
    }
    // Only the number of rows is kept, not which ones, so Complete relies on each row being handed
    // over once.
    m_nRowsArrived += rows;
    return true;
}

void CTextureBands::Discard() {
    m_Incoming.DeleteTexture();
    m_bStarted = false;
    m_bFailed = false;
    m_bRefused = false;
    m_nRowsArrived = 0;
    m_Reduction = PictureReduction();
    m_OverviewSums.Clear();
    m_pTexels.reset();
}

void CTextureBands::StartTexels() {
    if (!m_bKeepTexels || !m_bStarted) {
        return;
    }
    try {
        auto texels = std::make_shared<PictureTexels>();
        texels->width = m_nWidth;
        texels->height = m_nHeight;
        texels->rgba8.resize(static_cast<std::size_t>(m_nWidth) * m_nHeight * 4);
        // Stored only after the resize worked, so running out of memory leaves the pointer null
        // and Band skips the copy.
        m_pTexels = std::move(texels);
    } catch (const std::bad_alloc&) {
        // Without the copy the texture is read back where the texels are wanted.
    }
}

void CTextureBands::StartOverview() {
    if (m_nOverviewPlaceWidth <= 0 || m_nOverviewPlaceHeight <= 0) {
        return;
    }
    // As the overview asks for it: the picture letterboxed into the place, reduced to fit.
    m_OverviewPicture =
        Letterbox(m_nWidth, m_nHeight, m_nOverviewPlaceWidth, m_nOverviewPlaceHeight);
    const int factor = BoxReduction::FactorFor(m_nWidth, m_nHeight, m_OverviewPicture.width,
                                               m_OverviewPicture.height);
    // At a factor of 1 nothing is reduced, so the sums stay unstarted and ReplaceInto sets no
    // overview copy.
    if (factor > 1) {
        m_OverviewSums.Start(m_nWidth, m_nHeight, factor);
    }
}

bool CTextureBands::Complete() const {
    return m_bStarted && !m_bFailed && m_nRowsArrived == m_nHeight;
}

bool CTextureBands::ReplaceInto(CGLTexture& target) {
    if (!Complete()) {
        return false;
    }
    // Done before the swap, so that a failure here still leaves `target` unchanged.
    if (m_Incoming.IsTiled() &&
        !m_Incoming.SetReducedCopy(m_Reduction.Width(), m_Reduction.Height(),
                                   m_Reduction.Bgra().data())) {
        return false;
    }
    // After the swap m_Incoming holds the target's old texture, which is what the next line
    // deletes. Clearing m_bStarted then makes a second call return false.
    target.Swap(m_Incoming);
    m_Incoming.DeleteTexture();
    m_bStarted = false;
    if (m_OverviewSums.Started()) {
        // Only a help: without it the overview reads the texture back as before.
        target.SetOverviewCopy(m_OverviewPicture.width, m_OverviewPicture.height,
                               m_OverviewSums.Finish());
        m_OverviewSums.Clear();
    }
    if (m_pTexels) {
        target.SetTexels(std::move(m_pTexels));
    }
    return true;
}

LoadStatus CTextureBands::Refusal() const {
    LoadStatus status;
    const std::int32_t maxSide = CGLTexture::kLargestPictureSide;
    status.width = m_nWidth;
    status.height = m_nHeight;
    status.maxSide = maxSide;
    // The side limit is tested before memory, so a picture that breaks both reports TooLarge. A
    // size of 0 or less skips the memory test and ends as TextureRefused.
    if (m_nWidth > maxSide || m_nHeight > maxSide) {
        status.failure = LoadFailure::TooLarge;
    } else if (m_nWidth > 0 && m_nHeight > 0 && !CGLTexture::FitsMemory(m_nWidth, m_nHeight)) {
        status.failure = LoadFailure::NoMemory;
    } else {
        status.failure = LoadFailure::TextureRefused;
    }
    return status;
}
