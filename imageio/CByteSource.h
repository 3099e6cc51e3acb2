#pragma once

#include <QByteArray>
#include <QIODevice>

// The bytes of a device from its current position, read in large chunks, for the walks over a
// file's structure (markers, chunks, run-length codes) that look at one byte at a time.
class CByteSource {
public:
    explicit CByteSource(QIODevice& device) : m_Device(device) {}

    // The next byte, or -1 past the end.
    int Next();
    // Moves to just after the next 0xFF byte; false when the data ends first.
    bool SkipPastMarkerByte();
    // Skips `count` bytes by reading past them, so it works on devices that cannot seek; false
    // when the data ends first.
    bool Skip(qint64 count);
    // The device position of the next byte.
    qint64 Position() const { return m_Device.pos() - (m_Buffer.size() - m_nAt); }

private:
    bool Refill();

    QIODevice& m_Device;
    QByteArray m_Buffer;
    qsizetype m_nAt = 0;
};
