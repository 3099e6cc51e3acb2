/*
 * Passes each decoded band straight to the receiver on the calling thread; Start must precede
 * Acquire, which sizes the buffer from its width.
 */
#include "CDirectBandSink.h"

#include <new>

bool CDirectBandSink::Start(std::int32_t width, std::int32_t height) {
    m_nWidth = width;
    return m_Receiver.Start(width, height);
}

std::uint8_t* CDirectBandSink::Acquire(std::int32_t rows) {
    try {
        m_Band.resize(static_cast<std::size_t>(std::int64_t{m_nWidth} * 4 * rows));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return m_Band.data();
}

bool CDirectBandSink::Commit(std::int32_t bottomRow, std::int32_t rows) {
    // The next Acquire reuses this buffer, so these pixels last only until then.
    return m_Receiver.Band(bottomRow, rows, m_Band.data());
}

void CDirectBandSink::Discard() {
    m_Receiver.Discard();
}
