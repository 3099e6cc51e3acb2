#pragma once

#include <cstdint>
#include <vector>

#include "CBandQueue.h"

// Hands each band to a receiver on the decoding thread itself, through one reused buffer: for a
// decode that the uploading thread runs itself, with no worker.
class CDirectBandSink : public IBandSink {
public:
    explicit CDirectBandSink(IBandReceiver& receiver) : m_Receiver(receiver) {}

    bool Start(std::int32_t width, std::int32_t height) override;
    std::uint8_t* Acquire(std::int32_t rows) override;
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override;
    void Discard() override;

private:
    IBandReceiver& m_Receiver;
    std::vector<std::uint8_t> m_Band;
    std::int32_t m_nWidth = 0;
};
