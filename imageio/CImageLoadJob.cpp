#include "CImageLoadJob.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared by the owner and the worker; the worker keeps its own reference, so neither outlives
// what it uses.
struct CImageLoadJob::SharedState {
    std::atomic_bool cancel{false};
    mutable std::mutex mutex;
    mutable std::condition_variable finishedChanged;
    bool finished = false;
    bool taken = false;
    Result result;
};

CImageLoadJob::CImageLoadJob(QString path, ImageLoadLimits limits)
    : CImageLoadJob(NativePath::FromString(path), limits) {}

CImageLoadJob::CImageLoadJob(NativePath path, ImageLoadLimits limits)
    : m_pState(std::make_shared<SharedState>()) {
    m_Worker = std::thread([state = m_pState, path = std::move(path), limits]() {
        Result result;
        CImageIO imageIO;
        result.ok = imageIO.LoadImageFile(path, result.buffer.width, result.buffer.height,
                                          result.buffer.pixels, limits, &state->cancel);
        result.tooLarge = imageIO.LastRefusedForSize();
        result.status = imageIO.LastLoadStatus();
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        state->finishedChanged.notify_all();
    });
}

CImageLoadJob::~CImageLoadJob() {
    Cancel();
    if (m_Worker.joinable())
        m_Worker.join();
}

bool CImageLoadJob::IsFinished() const {
    std::lock_guard lock(m_pState->mutex);
    return m_pState->finished;
}

bool CImageLoadJob::WaitFor(int milliseconds) const {
    std::unique_lock lock(m_pState->mutex);
    return m_pState->finishedChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                              [this] { return m_pState->finished; });
}

void CImageLoadJob::Cancel() {
    m_pState->cancel.store(true);
}

CImageLoadJob::Result CImageLoadJob::TakeResult() {
    std::unique_lock lock(m_pState->mutex);
    m_pState->finishedChanged.wait(lock, [this] { return m_pState->finished; });
    if (m_pState->taken || m_pState->cancel.load()) {
        Result discarded;
        discarded.status.failure = LoadFailure::Cancelled;
        return discarded;
    }
    m_pState->taken = true;
    return std::move(m_pState->result);
}
