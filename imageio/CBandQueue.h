#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "IBandSink.h"

// What takes the bands on the thread that owns the texture.
class IBandReceiver {
public:
    virtual ~IBandReceiver() = default;
    // False refuses the picture; the decode is then stopped.
    virtual bool Start(std::int32_t width, std::int32_t height) = 0;
    // `rows` rows of width x 4 bytes, lowest first, the lowest being picture row `bottomRow`
    // from the bottom. False stops the decode.
    virtual bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) = 0;
    // What came is void (the picture comes whole after all, or starts again).
    virtual void Discard() = 0;
};

// Carries bands from a decoding thread to the thread that uploads them. The decoder waits while
// the bands on their way hold `capacityBytes` or more, so memory stays at a few bands however
// large the picture is; buffers are reused. Thread-safe.
class CBandQueue : public IBandSink {
public:
    static constexpr std::int64_t kDefaultCapacity = std::int64_t{16} << 20;

    explicit CBandQueue(std::int64_t capacityBytes = kDefaultCapacity);

    // The decoder's side.
    bool Start(std::int32_t width, std::int32_t height) override;
    std::uint8_t* Acquire(std::int32_t rows) override;
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override;
    void Discard() override;

    // The receiver's side: hands what has arrived to `receiver`, waiting up to `milliseconds`
    // for the first of it. A refusal closes the queue. False once the queue is closed.
    bool Deliver(IBandReceiver& receiver, int milliseconds);
    // No more bands are wanted: the decoder's next Acquire gets null.
    void Close();
    // The decode is over, so a receiver waiting for bands need wait no longer.
    void Finish();
    bool IsClosed() const;

private:
    struct Event {
        enum class Kind { Start, Band, Discard } kind = Kind::Band;
        std::int32_t width = 0;   // Start
        std::int32_t height = 0;  // Start
        std::int32_t bottomRow = 0;
        std::int32_t rows = 0;
        std::vector<std::uint8_t> pixels;
    };

    void Push(Event event);

    const std::int64_t m_nCapacity;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Event> m_Events;
    std::vector<std::vector<std::uint8_t>> m_Free;
    std::vector<std::uint8_t> m_Filling;  // the band the decoder is writing
    std::int64_t m_nQueuedBytes = 0;
    std::int32_t m_nWidth = 0;
    bool m_bClosed = false;
    bool m_bFinished = false;
};
