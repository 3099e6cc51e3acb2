/*
 * Runs view jobs one at a time on a single worker thread, with one mutex guarding the slots, the
 * queue and the record of the running task. Obtain stamps a slot with a new generation and queues
 * a task; Run takes tasks in order, computes with the mutex released and then decides under it
 * whether the result may enter the slot. m_Wake tells the worker of work or quitting, and m_Idle
 * tells Wait and Settle that a task has ended. Stopping is cooperative: a flag is set, and the job
 * leaves when it next looks.
 */
#include "CPendingView.h"

#include <algorithm>

CPendingView::~CPendingView() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bQuit = true;
        m_Queue.clear();
        if (m_bRunning && m_Running.stop) {
            m_Running.stop->store(true);
        }
    }
    m_Wake.notify_all();
    if (m_Worker.joinable()) {
        // Joined with the mutex free: the worker has to take it to see m_bQuit, so joining under
        // the lock would never end.
        m_Worker.join();
    }
}

void CPendingView::SetReadyHook(std::function<void()> ready) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Ready = std::move(ready);
}

const std::vector<float>* CPendingView::Obtain(const std::string& slot, Request request) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only a name not yet known can push a slot out; asking again for one of eight held slots
    // drops nothing.
    if (m_Slots.find(slot) == m_Slots.end() && m_Slots.size() >= kMaxSlots) {
        DropOldestSlot();
    }
    Slot& s = m_Slots[slot];
    s.lastAsked = ++m_nAsked;
    if (s.held && s.heldKey == request.key) {
        // Back to the view the slot holds: whatever runs for it now is stale.
        StopSlotJobs(slot);
        s.pending = false;
        s.latestKey = request.key;
        // The new generation shuts out a job that had already finished computing when its flag was
        // set.
        s.latestGeneration = ++m_nGeneration;
        return &s.result;
    }
    ++m_nMisses;
    // The same view is already on its way. Starting over at each frame would keep a slow job from
    // ever finishing. The miss is counted all the same.
    if (s.pending && s.latestKey == request.key) {
        return nullptr;
    }
    StopSlotJobs(slot);
    s.latestKey = std::move(request.key);
    s.latestGeneration = ++m_nGeneration;
    s.pending = true;
    m_Queue.push_back(Task{slot, s.latestGeneration, request.picture, std::move(request.job),
                           std::make_shared<std::atomic<bool>>(false)});
    StartWorker();
    m_Wake.notify_one();
    return nullptr;
}

void CPendingView::StartWorker() {
    if (!m_Worker.joinable()) {
        m_Worker = std::thread([this] { Run(); });
    }
}

void CPendingView::StopSlotJobs(const std::string& slot) {
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&slot](const Task& task) { return task.slot == slot; }),
                  m_Queue.end());
    if (m_bRunning && m_Running.slot == slot) {
        m_Running.stop->store(true);
    }
}

void CPendingView::DropOldestSlot() {
    const auto oldest = std::min_element(
        m_Slots.begin(), m_Slots.end(),
        [](const auto& a, const auto& b) { return a.second.lastAsked < b.second.lastAsked; });
    if (oldest != m_Slots.end()) {
        StopSlotJobs(oldest->first);
        // Generations are counted across all slots, so a slot made again under this name cannot
        // match a task left over from the dropped one.
        m_Slots.erase(oldest);
    }
}

void CPendingView::Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_bQuit || !m_Queue.empty(); });
        if (m_bQuit) {
            return;
        }
        Task task = std::move(m_Queue.front());
        m_Queue.pop_front();
        m_bRunning = true;
        // The record shares the task's stop flag, which is how other threads reach the running
        // job; the job itself stays in the local task.
        m_Running = Task{task.slot, task.generation, task.picture, {}, task.stop};
        lock.unlock();
        std::vector<float> out;
        const std::shared_ptr<std::atomic<bool>> stop = task.stop;
        const bool done = task.job(out, [&stop] { return stop->load(); });
        // Frees what the job captured before anyone waiting hears that it has ended.
        task.job = {};
        lock.lock();
        ++m_nJobsRun;
        bool kept = false;
        const auto found = m_Slots.find(task.slot);
        if (found != m_Slots.end() && found->second.latestGeneration == task.generation) {
            Slot& s = found->second;
            // Cleared even when the job gave up, so that asking for the same key again queues a
            // new job.
            s.pending = false;
            if (done && !stop->load()) {
                s.result = std::move(out);
                s.held = true;
                s.heldKey = s.latestKey;
                s.picture = task.picture;
                kept = true;
            }
        }
        if (kept && m_Ready) {
            // Told before the worker counts as idle, so that whoever waited for it was told.
            const std::function<void()> ready = m_Ready;
            // The hook runs without the mutex, so it may call Busy or JobsRun. Wait would block
            // forever there, as m_bRunning is still set.
            lock.unlock();
            ready();
            lock.lock();
        }
        m_bRunning = false;
        m_Running = {};
        m_Idle.notify_all();
    }
}

bool CPendingView::Busy() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bRunning || !m_Queue.empty();
}

void CPendingView::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return !m_bRunning && m_Queue.empty(); });
}

void CPendingView::Settle(std::uint64_t keep) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A job that reads no picture is left alone unless every job is to go.
    const auto other = [keep](std::uint64_t picture) {
        // With keep 7, tasks of pictures 7 and 0 stay and one of picture 9 goes.
        return keep == 0 || (picture != 0 && picture != keep);
    };
    for (const Task& task : m_Queue) {
        if (other(task.picture)) {
            const auto found = m_Slots.find(task.slot);
            if (found != m_Slots.end() && found->second.latestGeneration == task.generation) {
                // A task erased from the queue never reaches Run, so pending is cleared here;
                // otherwise Obtain would go on answering null for that key.
                found->second.pending = false;
            }
        }
    }
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&other](const Task& task) { return other(task.picture); }),
                  m_Queue.end());
    if (m_bRunning && other(m_Running.picture)) {
        m_Running.stop->store(true);
    }
    m_Idle.wait(lock, [this, &other] { return !m_bRunning || !other(m_Running.picture); });
    for (auto& [name, s] : m_Slots) {
        if (s.held && other(s.picture)) {
            s.held = false;
            s.result = {};
        }
    }
}

int CPendingView::JobsRun() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nJobsRun;
}
