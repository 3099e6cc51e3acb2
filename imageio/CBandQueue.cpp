/*
 * Moves picture bands from a decoding thread to an uploading one as events kept in order. The
 * decoder calls Start, then Acquire and Commit for each band; Deliver, on the other thread, passes
 * the events to the receiver and recycles their pixel buffers. One mutex guards the events, byte
 * count and flags, and one condition variable wakes both sides.
 */
#include "CBandQueue.h"

#include <chrono>
#include <new>
#include <utility>

CBandQueue::CBandQueue(std::int64_t capacityBytes) : m_nCapacity(capacityBytes) {}

void CBandQueue::Push(Event event) {
    {
        std::lock_guard lock(m_Mutex);
        m_nQueuedBytes += static_cast<std::int64_t>(event.pixels.size());
        m_Events.push_back(std::move(event));
    }
    m_Changed.notify_all();
}

bool CBandQueue::Start(std::int32_t width, std::int32_t height) {
    {
        std::lock_guard lock(m_Mutex);
        if (m_bClosed)
            return false;
        // Acquire sizes its buffers from this width, so Start has to come first.
        m_nWidth = width;
    }
    Event event;
    event.kind = Event::Kind::Start;
    event.width = width;
    event.height = height;
    Push(std::move(event));
    return true;
}

std::uint8_t* CBandQueue::Acquire(std::int32_t rows) {
    const auto bytes = static_cast<std::size_t>(std::int64_t{m_nWidth} * 4 * rows);
    std::unique_lock lock(m_Mutex);
    // One band may always be on its way, so a band larger than the capacity still passes.
    m_Changed.wait(lock, [&] {
        // With a 16 MiB capacity and 12 MiB queued, a 5 MiB band waits until at least 1 MiB has
        // been delivered.
        return m_bClosed || m_nQueuedBytes == 0 ||
               m_nQueuedBytes + static_cast<std::int64_t>(bytes) <= m_nCapacity;
    });
    if (m_bClosed)
        return nullptr;
    if (!m_Free.empty()) {
        m_Filling = std::move(m_Free.back());
        m_Free.pop_back();
    }
    // Resizing may allocate and zero-fill, so it runs unlocked and Deliver is not held up
    // meanwhile.
    lock.unlock();
    try {
        m_Filling.resize(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return m_Filling.data();
}

bool CBandQueue::Commit(std::int32_t bottomRow, std::int32_t rows) {
    if (IsClosed())
        return false;
    Event event;
    event.kind = Event::Kind::Band;
    event.bottomRow = bottomRow;
    event.rows = rows;
    event.pixels = std::move(m_Filling);
    Push(std::move(event));
    return true;
}

void CBandQueue::Discard() {
    // Queued behind earlier bands, so the receiver still gets those first.
    Event event;
    event.kind = Event::Kind::Discard;
    Push(std::move(event));
}

bool CBandQueue::Deliver(IBandReceiver& receiver, int milliseconds) {
    std::unique_lock lock(m_Mutex);
    m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [this] { return m_bClosed || m_bFinished || !m_Events.empty(); });
    while (!m_Events.empty() && !m_bClosed) {
        Event event = std::move(m_Events.front());
        m_Events.pop_front();
        // The receiver runs unlocked so the decoder can go on queueing. The band's bytes stay
        // counted until it returns, which keeps them within the capacity.
        lock.unlock();
        bool accepted = true;
        switch (event.kind) {
            case Event::Kind::Start:
                accepted = receiver.Start(event.width, event.height);
                break;
            case Event::Kind::Band:
                accepted = receiver.Band(event.bottomRow, event.rows, event.pixels.data());
                break;
            case Event::Kind::Discard:
                receiver.Discard();
                break;
        }
        lock.lock();
        // Close has already zeroed the count; subtracting after it would make the count negative.
        if (!m_bClosed)
            m_nQueuedBytes -= static_cast<std::int64_t>(event.pixels.size());
        if (!event.pixels.empty())
            m_Free.push_back(std::move(event.pixels));
        if (!accepted) {
            m_bClosed = true;
            m_Events.clear();
        }
        m_Changed.notify_all();
    }
    return !m_bClosed;
}

void CBandQueue::Close() {
    {
        std::lock_guard lock(m_Mutex);
        m_bClosed = true;
        m_Events.clear();
        m_nQueuedBytes = 0;
    }
    m_Changed.notify_all();
}

void CBandQueue::Finish() {
    {
        std::lock_guard lock(m_Mutex);
        // Deliver still hands over what is queued and returns true after this; only closing makes
        // it return false.
        m_bFinished = true;
    }
    m_Changed.notify_all();
}

bool CBandQueue::IsClosed() const {
    std::lock_guard lock(m_Mutex);
    return m_bClosed;
}
