#include "CImageLoadJob.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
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
    CBandQueue bands;
    std::promise<std::int32_t> driverMaxSide;
    bool driverMaxSideSet = false;
};

CImageLoadJob::CImageLoadJob(QString path, ImageLoadLimits limits)
    : CImageLoadJob(NativePath::FromString(path), limits) {}

CImageLoadJob::CImageLoadJob(NativePath path, ImageLoadLimits limits)
    : m_pState(std::make_shared<SharedState>()) {
    StartWorker(std::move(path), std::move(limits), false);
}

CImageLoadJob::CImageLoadJob(NativePath path, ImageLoadLimits limits, Bands bands)
    : m_pState(std::make_shared<SharedState>()) {
    if (bands.driverLimitLater) {
        std::shared_future<std::int32_t> later = m_pState->driverMaxSide.get_future().share();
        limits.driverMaxSide = [later]() { return later.get(); };
    }
    StartWorker(std::move(path), std::move(limits), true);
}

void CImageLoadJob::StartWorker(NativePath path, ImageLoadLimits limits, bool banded) {
    m_Worker = std::thread([state = m_pState, path = std::move(path), limits, banded]() {
        Result result;
        CImageIO imageIO;
        result.ok = imageIO.LoadPicture(path, banded ? &state->bands : nullptr, result.buffer,
                                        limits, &state->cancel);
        result.banded = banded && imageIO.LastLoadBanded();
        result.tooLarge = imageIO.LastRefusedForSize();
        result.status = imageIO.LastLoadStatus();
        {
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->finished = true;
            state->finishedChanged.notify_all();
        }
        state->bands.Finish();
    });
}

CImageLoadJob::~CImageLoadJob() {
    Cancel();
    // A worker waiting for the driver's limit must not wait for ever.
    SetDriverMaxSide(0);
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
    // A decoder waiting for room for its next band wakes and stops.
    m_pState->bands.Close();
}

void CImageLoadJob::SetDriverMaxSide(std::int32_t maxSide) {
    std::lock_guard lock(m_pState->mutex);
    if (m_pState->driverMaxSideSet)
        return;
    m_pState->driverMaxSideSet = true;
    m_pState->driverMaxSide.set_value(maxSide);
}

bool CImageLoadJob::DeliverBands(IBandReceiver& receiver, int milliseconds) {
    // Read first: whatever the worker queued before it finished is then handed over below, as
    // Deliver hands over all that is queued.
    const bool finished = IsFinished();
    if (!m_pState->bands.Deliver(receiver, finished ? 0 : milliseconds)) {
        // Refused or cancelled: the decoder stops at its next band.
        return WaitFor(milliseconds);
    }
    return finished;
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
