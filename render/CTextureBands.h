#pragma once

#include <cstdint>

#include "CBandQueue.h"
#include "CBoxSums.h"
#include "CGLTexture.h"
#include "GLHeaders.h"
#include "LoadStatus.h"
#include "PictureReduction.h"
#include "RegionGeometry.h"

// Builds a picture's texture from the bands a decoder hands over, beside the texture on screen,
// which it replaces only once every row arrived: a picture refused or broken off costs nothing.
// Each band is one sub-image upload in the driver's own layout, so the picture is never in memory
// as a whole outside the driver. Needs the context current in every call.
//
// A picture held in several textures (tiles) takes the same bands: each band goes, as sub-image
// uploads of the columns and rows it shares with each tile, into every tile it meets, and a
// sample of it into the reduced copy that the overview draws.
class CTextureBands : public IBandReceiver {
public:
    // internalFormat 0: the picture's own (PictureTextureFormat::Internal), asked at Start.
    explicit CTextureBands(GLint internalFormat = 0) : m_InternalFormat(internalFormat) {}

    // The overview's place, width x height: a picture it shrinks gets its reduced copy from the
    // bands as they arrive (CGLTexture::SetOverviewCopy), the same as the texture's read-back.
    // Whether the picture's texels are also kept on the CPU, as the texture would give them back
    // (CGLTexture::Texels), for a feature that filters them there.
    void KeepTexels(bool keep) { m_bKeepTexels = keep; }
    void SetOverviewPlace(int width, int height) {
        m_nOverviewPlaceWidth = width;
        m_nOverviewPlaceHeight = height;
    }

    bool Start(std::int32_t width, std::int32_t height) override;
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override;
    void Discard() override;

    // Whether Start refused the picture for its size (larger than tiles may be, than the memory
    // free, or than the driver would hold), and that size.
    bool Refused() const { return m_bRefused; }
    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }
    // Why Start refused, as a decoder of the whole picture would have said it: too large for the
    // largest picture, too large for the memory, or refused by the driver.
    LoadStatus Refusal() const;
    // Whether every row arrived and every upload worked.
    bool Complete() const;
    // When Complete, puts the new texture in `target`'s place (the old one is deleted); false
    // and nothing changed otherwise.
    bool ReplaceInto(CGLTexture& target);

private:
    void StartOverview();
    void StartTexels();

    GLint m_InternalFormat;
    CGLTexture m_Incoming;
    PictureReduction m_Reduction;
    CBoxSums m_OverviewSums;
    PixelRect m_OverviewPicture;
    bool m_bOpaque = true;
    bool m_bKeepTexels = false;
    std::shared_ptr<PictureTexels> m_pTexels;
    int m_nOverviewPlaceWidth = 0;
    int m_nOverviewPlaceHeight = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int64_t m_nRowsArrived = 0;
    bool m_bStarted = false;
    bool m_bFailed = false;
    bool m_bRefused = false;
};
