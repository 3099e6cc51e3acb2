#pragma once

#include <cstdint>
#include <vector>

#include "IBandSink.h"

// Holds a decode's first bands before its target hears of the picture, so that the target (a
// texture, tiles) is allocated only once the data has shown it decodes: a file whose data fails
// early costs what it held, not the size its header claims. Once the held bands reach
// `heldBytes`, or every row arrived, the target is started and given them in order; later bands
// pass straight through. Remembers the picture's size.
class CHeldBandSink : public IBandSink {
public:
    static constexpr std::int64_t kDefaultHeldBytes = std::int64_t{8} << 20;

    explicit CHeldBandSink(IBandSink& target, std::int64_t heldBytes = kDefaultHeldBytes)
        : m_Target(target), m_nHeldLimit(heldBytes) {}

    bool Start(std::int32_t width, std::int32_t height) override;
    std::uint8_t* Acquire(std::int32_t rows) override;
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override;
    void Discard() override;

    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }
    // Whether the target has been started (and so holds what came since).
    bool Passing() const { return m_bPassing; }

private:
    struct Band {
        std::int32_t bottomRow = 0;
        std::int32_t rows = 0;
        std::vector<std::uint8_t> pixels;
    };

    // Starts the target and hands it the held bands; false when it refused or stopped.
    bool Release();

    IBandSink& m_Target;
    const std::int64_t m_nHeldLimit;
    std::vector<Band> m_Held;
    std::vector<std::uint8_t> m_Filling;
    std::int64_t m_nHeldBytes = 0;
    std::int64_t m_nRowsHeld = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    bool m_bPassing = false;
};
