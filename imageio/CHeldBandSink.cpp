/*
 * Buffers bands until enough have come, then replays them into the target and steps aside. Acquire
 * lends m_Filling, Commit files it in m_Held and calls Release at the threshold; from then on both
 * go directly to the target. Each Commit takes what the Acquire before it lent.
 */
#include "CHeldBandSink.h"

#include <cstring>
#include <new>
#include <utility>

bool CHeldBandSink::Start(std::int32_t width, std::int32_t height) {
    Discard();
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

std::uint8_t* CHeldBandSink::Acquire(std::int32_t rows) {
    if (m_bPassing)
        return m_Target.Acquire(rows);
    try {
        m_Filling.resize(static_cast<std::size_t>(std::int64_t{m_nWidth} * 4 * rows));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return m_Filling.data();
}

bool CHeldBandSink::Commit(std::int32_t bottomRow, std::int32_t rows) {
    if (m_bPassing)
        return m_Target.Commit(bottomRow, rows);
    m_nHeldBytes += static_cast<std::int64_t>(m_Filling.size());
    m_nRowsHeld += rows;
    try {
        m_Held.push_back(Band{bottomRow, rows, std::move(m_Filling)});
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_Filling = {};
    // At width 1000 a 16-row band takes 64,000 bytes, so with the default limit of 8,388,608 the
    // 132nd band triggers the release; a picture of 500 rows gets there with its last row instead.
    if (m_nHeldBytes < m_nHeldLimit && m_nRowsHeld < m_nHeight)
        return true;
    return Release();
}

bool CHeldBandSink::Release() {
    // Set before Start, so that a later Discard reaches the target even when Start refused.
    m_bPassing = true;
    if (!m_Target.Start(m_nWidth, m_nHeight))
        return false;
    for (Band& band : m_Held) {
        std::uint8_t* target = m_Target.Acquire(band.rows);
        if (target == nullptr)
            return false;
        std::memcpy(target, band.pixels.data(), band.pixels.size());
        // Each held band goes as soon as it is passed on, so the two copies never add up.
        band.pixels = {};
        if (!m_Target.Commit(band.bottomRow, band.rows))
            return false;
    }
    m_Held.clear();
    m_nHeldBytes = 0;
    return true;
}

void CHeldBandSink::Discard() {
    if (m_bPassing)
        m_Target.Discard();
    m_bPassing = false;
    m_Held.clear();
    m_Filling = {};
    m_nHeldBytes = 0;
    m_nRowsHeld = 0;
}
