/*
 * Walks a device's bytes through one buffer, which Refill replaces only once it is used up.
 */
#include "CByteSource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

}  // namespace

bool CByteSource::Refill() {
    if (m_nAt < m_Buffer.size())
        return true;
    m_Buffer = m_Device.read(kChunkBytes);
    m_nAt = 0;
    // An empty read, whether from the end or an error, counts as the end of the data.
    return !m_Buffer.isEmpty();
}

int CByteSource::Next() {
    if (!Refill())
        return -1;
    // The unsigned cast makes 0xFF come out as 255, distinct from the -1 that marks the end.
    return static_cast<std::uint8_t>(m_Buffer[m_nAt++]);
}

bool CByteSource::SkipPastMarkerByte() {
    while (Refill()) {
        const char* start = m_Buffer.constData() + m_nAt;
        const void* found =
            std::memchr(start, 0xFF, static_cast<std::size_t>(m_Buffer.size() - m_nAt));
        if (found != nullptr) {
            m_nAt += static_cast<const char*>(found) - start + 1;
            return true;
        }
        m_nAt = m_Buffer.size();
    }
    return false;
}

// A zero or negative count succeeds without reading.
bool CByteSource::Skip(qint64 count) {
    while (count > 0) {
        if (!Refill())
            return false;
        const qint64 step = std::min<qint64>(count, m_Buffer.size() - m_nAt);
        m_nAt += step;
        count -= step;
    }
    return true;
}
