#include "CCancellableDevice.h"

CCancellableDevice::CCancellableDevice(QIODevice& source, const std::atomic_bool* cancel)
    : m_Source(source), m_pCancel(cancel) {
    // A view from the source's start; unbuffered, so every read reaches readData and a cancel
    // takes effect at the next read.
    if (!m_Source.isSequential())
        m_Source.seek(0);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool CCancellableDevice::isSequential() const {
    return m_Source.isSequential();
}

qint64 CCancellableDevice::size() const {
    return m_Source.size();
}

bool CCancellableDevice::seek(qint64 pos) {
    if (IsCancelled() || !m_Source.seek(pos))
        return false;
    return QIODevice::seek(pos);
}

bool CCancellableDevice::IsCancelled() const {
    return m_pCancel != nullptr && m_pCancel->load(std::memory_order_relaxed);
}

qint64 CCancellableDevice::readData(char* data, qint64 maxSize) {
    if (IsCancelled())
        return -1;
    return m_Source.read(data, maxSize);
}

qint64 CCancellableDevice::writeData(const char*, qint64) {
    return -1;
}
