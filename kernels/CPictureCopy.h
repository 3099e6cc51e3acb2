#pragma once

#include <cstddef>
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
    CPictureCopy() = default;
    ~CPictureCopy();
    CPictureCopy(const CPictureCopy&) = delete;
    CPictureCopy& operator=(const CPictureCopy&) = delete;

    // The copy of `texture`, read back when `content` is new. False for a texture that is not 8 or
    // 16 bits a channel, one that cannot be read, or one that was refused before.
    bool Ensure(GLuint texture, int width, int height, std::uint64_t content);
    // The same for `source`, taking its kept texels (shared, not copied) where it has them. A copy
    // that holds the picture already keeps what it holds, so that whatever reads it (a view job
    // off the thread) is never refilled under.
    bool Ensure(const PictureCopySource& source, int width, int height);
    void Release();
    bool Holds() const { return !m_Picture8.empty() || !m_Picture16.empty() || m_pKept; }
    // The copy as the resampler reads it.
    CSeparableResampler::Picture Picture(bool linearLight) const;

    // Textures read back so far, and the bytes the copies now hold of them (kept texels, which the
    // picture holds anyway, are not counted), in the whole process.
    static int ReadBacks();
    static std::size_t ReadBackBytesHeld();

private:
    std::vector<std::uint8_t> m_Picture8;
    std::vector<std::uint16_t> m_Picture16;
    std::shared_ptr<const PictureTexels> m_pKept;
    std::uint64_t m_nContent = 0;
    std::uint64_t m_nRefusedContent = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::size_t m_nBytesCounted = 0;
};
