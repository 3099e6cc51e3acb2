#include "CTextureBands.h"

#include "PictureTextureFormat.h"

bool CTextureBands::Start(std::int32_t width, std::int32_t height) {
    Discard();
    m_nWidth = width;
    m_nHeight = height;
    const GLint format =
        m_InternalFormat != 0 ? m_InternalFormat : PictureTextureFormat::Internal();
    if (!CGLTexture::CanHold(width, height, format)) {
        m_bRefused = true;
        return false;
    }
    m_bStarted = m_Incoming.AllocateTexture(width, height, format);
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
    m_nRowsArrived += rows;
    return true;
}

void CTextureBands::Discard() {
    m_Incoming.DeleteTexture();
    m_bStarted = false;
    m_bFailed = false;
    m_bRefused = false;
    m_nRowsArrived = 0;
}

bool CTextureBands::Complete() const {
    return m_bStarted && !m_bFailed && m_nRowsArrived == m_nHeight;
}

bool CTextureBands::ReplaceInto(CGLTexture& target) {
    if (!Complete()) {
        return false;
    }
    target.Swap(m_Incoming);
    m_Incoming.DeleteTexture();
    m_bStarted = false;
    return true;
}

LoadStatus CTextureBands::Refusal() const {
    LoadStatus status;
    const GLint maxSide = CGLTexture::MaxTextureSize();
    status.width = m_nWidth;
    status.height = m_nHeight;
    status.maxSide = maxSide;
    status.failure = m_nWidth > maxSide || m_nHeight > maxSide ? LoadFailure::TooLarge
                                                               : LoadFailure::TextureRefused;
    return status;
}
