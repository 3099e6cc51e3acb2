#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CSeparableResampler.h"
#include "GLHeaders.h"
#include "PictureCopySource.h"

// The CPU's copy of a picture's 8- or 16-bit texture for the separable passes that run on the CPU:
// the texels the picture kept from its decoded rows where it has them, else the texture read back
// once per picture (by its content id). The context must be current for Ensure.
class CPictureCopy {
public:
    // The copy of `texture`, read back when `content` is new. False for a texture that is not 8 or
    // 16 bits a channel, one that cannot be read, or one that was refused before.
    bool Ensure(GLuint texture, int width, int height, std::uint64_t content);
    // The same for `source`, taking its kept texels (shared, not copied) where it has them.
    bool Ensure(const PictureCopySource& source, int width, int height);
    void Release();
    bool Holds() const { return !m_Picture8.empty() || !m_Picture16.empty() || m_pKept; }
    // The copy as the resampler reads it.
    CSeparableResampler::Picture Picture(bool linearLight) const;

private:
    std::vector<std::uint8_t> m_Picture8;
    std::vector<std::uint16_t> m_Picture16;
    std::shared_ptr<const PictureTexels> m_pKept;
    std::uint64_t m_nContent = 0;
    std::uint64_t m_nRefusedContent = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
