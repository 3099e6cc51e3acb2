#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Views computed off the caller's thread, so that a window keeps answering while a slow view
// (a large picture's widened polar disc) is worked out. Each view has a slot (where it is drawn)
// and each request a key (everything its result depends on). A request whose result the slot
// holds is answered at once; any other starts a job on one worker thread, tagged with the slot's
// next generation, and is answered with nothing until the job is done. A newer request of the
// slot supersedes the older: the older job is told to stop, and a result is kept only when its
// generation is still the slot's newest, so that a stale view is never handed out. Jobs get
// copies of what they read, except the picture, which the caller keeps alive until Settle says
// no job reads it any more. All calls but the ready hook's come from one thread (the GL thread).
class CPendingView {
public:
    // Whether the job should stop: it was superseded or cancelled.
    using Cancelled = std::function<bool()>;
    // Computes a view into `out`; false where it stopped because it was told to.
    using Job = std::function<bool(std::vector<float>& out, const Cancelled& cancelled)>;
    struct Request {
        std::string key;
        // The picture the job reads (an id; 0 for none), for Settle.
        std::uint64_t picture = 0;
        Job job;
    };

    // Results held at most: the least recently asked slot beyond them is dropped.
    static constexpr std::size_t kMaxSlots = 8;

    CPendingView() = default;
    // Stops the jobs and the worker.
    ~CPendingView();
    CPendingView(const CPendingView&) = delete;
    CPendingView& operator=(const CPendingView&) = delete;

    // Called on the worker thread each time a result is kept (a newer frame can show it).
    void SetReadyHook(std::function<void()> ready);

    // The result of `request` in `slot`, valid until the next call but for Misses; null while its
    // job runs (started now unless it already runs).
    const std::vector<float>* Obtain(const std::string& slot, Request request);

    // Starts counting the requests that found no result (a frame that cannot be shown whole).
    void BeginFrame() { m_nMisses = 0; }
    int Misses() const { return m_nMisses; }
    // Whether a job is waiting or running.
    bool Busy() const;
    // Waits until no job waits or runs, so that the newest requests' results are held.
    void Wait();
    // Stops and waits out every job that reads another picture than `keep` (0: every job, those
    // that read none too), and drops the results of other pictures: after this, nothing reads
    // them.
    void Settle(std::uint64_t keep);
    // Jobs run so far, finished or stopped.
    int JobsRun() const;

private:
    struct Slot {
        std::string latestKey;
        std::uint64_t latestGeneration = 0;
        bool pending = false;
        bool held = false;
        std::string heldKey;
        std::uint64_t picture = 0;
        std::vector<float> result;
        std::uint64_t lastAsked = 0;
    };
    struct Task {
        std::string slot;
        std::uint64_t generation = 0;
        std::uint64_t picture = 0;
        Job job;
        std::shared_ptr<std::atomic<bool>> stop;
    };

    void Run();
    void StartWorker();
    // Tells the slot's waiting or running job to stop; the lock is held.
    void StopSlotJobs(const std::string& slot);
    void DropOldestSlot();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::map<std::string, Slot> m_Slots;
    std::deque<Task> m_Queue;
    // The running task's slot, generation, picture and stop flag.
    bool m_bRunning = false;
    Task m_Running;
    std::function<void()> m_Ready;
    std::thread m_Worker;
    bool m_bQuit = false;
    std::uint64_t m_nGeneration = 0;
    std::uint64_t m_nAsked = 0;
    int m_nMisses = 0;
    int m_nJobsRun = 0;
};
