/*
 * Reads run through the source up to the cut and continue in the tail within one call, each placed
 * by the device's own position.
 */
#include "CSplicedDevice.h"

#include <algorithm>
#include <cstring>

CSplicedDevice::CSplicedDevice(QIODevice& source, qint64 length, QByteArray tail)
    : m_Source(source), m_nLength(std::max<qint64>(length, 0)), m_Tail(std::move(tail)) {
    // Unbuffered, so every read reaches readData at the position it asks for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 CSplicedDevice::size() const {
    return m_nLength + m_Tail.size();
}

bool CSplicedDevice::seek(qint64 pos) {
    // The end itself is a valid position; a read there returns 0.
    return pos >= 0 && pos <= size() && QIODevice::seek(pos);
}

qint64 CSplicedDevice::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    qint64 done = 0;
    if (at < m_nLength) {
        const qint64 wanted = std::min(maxSize, m_nLength - at);
        // Sought on every read, so the source's position may be moved between calls.
        if (!m_Source.seek(at))
            return -1;
        const qint64 got = m_Source.read(data, wanted);
        if (got < 0)
            return -1;
        done = got;
        if (got < wanted)
            return done;
    }
    // With length 10 and a 2-byte tail, 6 bytes wanted at 8 take 2 from the source, then tailAt is
    // 0 and 2 more follow: 4 returned.
    const qint64 tailAt = at + done - m_nLength;
    if (done < maxSize && tailAt >= 0 && tailAt < m_Tail.size()) {
        const qint64 count = std::min(maxSize - done, m_Tail.size() - tailAt);
        std::memcpy(data + done, m_Tail.constData() + tailAt, static_cast<std::size_t>(count));
        done += count;
    }
    return done;
}

qint64 CSplicedDevice::writeData(const char*, qint64) {
    return -1;
}
