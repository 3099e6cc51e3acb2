/*
 * Drives a background worker with small jobs whose timing the test controls, then checks a real
 * polar resampling job by calling it directly. Job packs a key, a picture number and a callable
 * into a Request; Obtain takes it and returns null until a result for that slot and key is held,
 * so the tests ask, wait and ask again. The gate, the started flag and the ended counter are
 * shared between the test's thread and the worker's, and must outlive the jobs that point to them.
 * The polar tests compare the job's output with one plain run and vary the inputs to see the key
 * change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "CPendingView.h"
#include "CPolarResampler.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "PolarTaps.h"
#include "PolarViewJob.h"

// The worker that computes views off the drawing thread: results by slot and key, the newest
// request of a slot superseding the older, stale results never handed out, and the picture
// released only once no job reads it.
namespace {

// A gate a job waits at until the test opens it, so that "while the job runs" is a fact.
class Gate {
public:
    // The flag is set under the lock, so a waiter cannot test it and then miss the notification.
    // The gate never closes again, and a later Pass returns at once.
    void Open() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bOpen = true;
        m_Changed.notify_all();
    }
    // Waits until opened or until `cancelled` says stop; true when opened.
    bool Pass(const CPendingView::Cancelled& cancelled) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_bOpen) {
            // An empty Cancelled is skipped here, which is how a stubborn job comes to wait for
            // the gate alone.
            if (cancelled && cancelled()) {
                return false;
            }
            // Cancelling does not signal this condition variable, so the wait is cut to a
            // millisecond and the loop asks again. With an untimed wait, a job told to stop would
            // sleep until the gate opened.
            m_Changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        // An open gate wins over a cancellation: the loop is skipped and cancelled is not asked.
        return true;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bOpen = false;
};

// A job whose result is {value}, after the gate, stopping when told unless `stubborn`.
CPendingView::Request Job(const std::string& key, float value, Gate* gate = nullptr,
                          std::uint64_t picture = 1, bool stubborn = false,
                          std::atomic<int>* ended = nullptr, std::atomic<bool>* started = nullptr) {
    CPendingView::Request request;
    request.key = key;
    request.picture = picture;
    // The captures are copies, so the job may run long after this function has returned; the gate,
    // ended and started are copied as pointers only, and what they point to must still exist then.
    request.job = [=](std::vector<float>& out, const CPendingView::Cancelled& cancelled) {
        if (started != nullptr) {
            *started = true;
        }
        const bool opened = gate == nullptr || gate->Pass(stubborn ? nullptr : cancelled);
        // The value is written even when the job was stopped, so only the false returned below
        // marks it as void; a result handed out by mistake would show up as this value.
        out = {value};
        // Counts jobs that ran to their return, stopped or not. A job dropped while still queued
        // adds nothing, which lets the tests tell the two apart.
        if (ended != nullptr) {
            ++*ended;
        }
        return opened;
    };
    return request;
}

// Obtain may return before its job has begun. Without this wait a test could supersede or stop a
// job that was still queued, and the ended counts would vary from run to run.
void WaitUntil(const std::atomic<bool>& started) {
    while (!started.load()) {
        std::this_thread::yield();
    }
}

// Gives -1 for a missing result or one of the wrong size, a value no job here produces, so a
// comparison fails instead of reading through a null pointer.
float Value(const std::vector<float>* result) {
    return result != nullptr && result->size() == 1 ? (*result)[0] : -1.0f;
}

TEST(PendingViewTest, ARequestIsAnsweredOnceItsJobIsDoneAndThenFromWhatTheSlotHolds) {
    CPendingView worker;
    std::atomic<int> ready{0};
    std::atomic<bool> onOtherThread{false};
    const std::thread::id caller = std::this_thread::get_id();
    // The hook runs on the worker's thread, so what it writes is atomic.
    worker.SetReadyHook([&] {
        ++ready;
        onOtherThread = std::this_thread::get_id() != caller;
    });
    Gate gate;
    worker.BeginFrame();
    // The closed gate makes the null certain: the job cannot finish before it is opened below.
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("a", 1.0f, &gate)));
    EXPECT_TRUE(worker.Busy());
    // Asked again while it runs: still waiting, and no second job.
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("a", 1.0f, &gate)));
    // Misses counts the unanswered calls, not the jobs, so asking twice for one running job gives
    // 2. BeginFrame sets it back to 0, as the check after the next frame shows.
    EXPECT_EQ(2, worker.Misses());
    gate.Open();
    worker.Wait();
    EXPECT_FALSE(worker.Busy());
    worker.BeginFrame();
    EXPECT_EQ(1.0f, Value(worker.Obtain("main", Job("a", 1.0f))));
    EXPECT_EQ(1.0f, Value(worker.Obtain("main", Job("a", 1.0f))));
    EXPECT_EQ(0, worker.Misses());
    // A second job would also have given 1.0, so it is this count that proves the held result was
    // used.
    EXPECT_EQ(1, worker.JobsRun());
    EXPECT_EQ(1, ready.load());
    EXPECT_TRUE(onOtherThread.load());
}

TEST(PendingViewTest, ANewerRequestSupersedesTheOlderWhoseResultIsNeverHandedOut) {
    // Whether the superseded job stops when told or finishes anyway, its view is dropped.
    for (const bool stubborn : {false, true}) {
        SCOPED_TRACE(stubborn ? "finishes anyway" : "stops when told");
        CPendingView worker;
        Gate first;
        std::atomic<int> ended{0};
        std::atomic<bool> started{false};
        EXPECT_EQ(nullptr,
                  worker.Obtain("main", Job("old", 1.0f, &first, 1, stubborn, &ended, &started)));
        // The old job must be running, not queued, when the new request arrives; otherwise it
        // might never start and ended would stay 0.
        WaitUntil(started);
        EXPECT_EQ(nullptr, worker.Obtain("main", Job("new", 2.0f)));
        // Opened only after the new request, so the old job cannot finish while it is still the
        // newest. The stubborn one ignores the cancellation and would keep Wait from returning.
        first.Open();
        worker.Wait();
        EXPECT_EQ(1, ended.load());
        EXPECT_EQ(2.0f, Value(worker.Obtain("main", Job("new", 2.0f))));
        // The old region asked for again is computed anew, never taken from the stale job.
        EXPECT_EQ(nullptr, worker.Obtain("main", Job("old", 3.0f)));
        worker.Wait();
        // The value 3 tells the fresh job from the superseded one of the same key, which produced
        // 1.
        EXPECT_EQ(3.0f, Value(worker.Obtain("main", Job("old", 3.0f))));
    }
}

TEST(PendingViewTest, GoingBackToTheHeldViewStopsTheNewerJob) {
    CPendingView worker;
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("a", 1.0f)));
    worker.Wait();
    Gate gate;
    std::atomic<int> ended{0};
    std::atomic<bool> started{false};
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("b", 2.0f, &gate, 1, false, &ended, &started)));
    WaitUntil(started);
    // The slot still holds a's result while b is computed, so this is answered at once, and b is
    // told to stop. The gate is never opened: the Wait below returns only because of that.
    EXPECT_EQ(1.0f, Value(worker.Obtain("main", Job("a", 1.0f))));
    worker.Wait();
    EXPECT_EQ(1, ended.load());
    EXPECT_EQ(1.0f, Value(worker.Obtain("main", Job("a", 1.0f))));
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("b", 2.0f))) << "b's stopped job was dropped";
}

TEST(PendingViewTest, SlotsAreIndependentAndTheLeastRecentlyAskedIsDroppedBeyondTheLimit) {
    CPendingView worker;
    // The loop runs to kMaxSlots inclusive, one slot more than the worker keeps, so slot 0, asked
    // longest ago, has to go.
    for (std::size_t slot = 0; slot <= CPendingView::kMaxSlots; ++slot) {
        worker.Obtain(std::to_string(slot), Job("k", static_cast<float>(slot)));
    }
    worker.Wait();
    worker.BeginFrame();
    for (std::size_t slot = 1; slot <= CPendingView::kMaxSlots; ++slot) {
        // These requests carry -2, so a result computed anew could not pass for the held one,
        // which equals the slot's number.
        EXPECT_EQ(static_cast<float>(slot),
                  Value(worker.Obtain(std::to_string(slot), Job("k", -2.0f))));
    }
    EXPECT_EQ(0, worker.Misses());
    EXPECT_EQ(nullptr, worker.Obtain("0", Job("k", 0.0f))) << "the first slot was dropped";
    worker.Wait();
}

TEST(PendingViewTest, SettleStopsAndWaitsOutTheJobsOfOtherPicturesAndDropsTheirResults) {
    CPendingView worker;
    EXPECT_EQ(nullptr, worker.Obtain("held", Job("k", 1.0f, nullptr, 7)));
    worker.Wait();
    Gate gate;
    std::atomic<int> ended{0};
    std::atomic<bool> started{false};
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("k", 2.0f, &gate, 7, false, &ended, &started)));
    WaitUntil(started);
    // The first job is held at the gate, so this one stays queued behind it. Both share one
    // counter, which then shows how many of them ran.
    EXPECT_EQ(nullptr, worker.Obtain("queued", Job("k", 3.0f, &gate, 7, false, &ended)));
    // Those of the picture kept go on.
    worker.Settle(7);
    // The gate is still closed, so a busy worker means that Settle neither stopped picture 7's
    // jobs nor waited for them.
    EXPECT_TRUE(worker.Busy());
    EXPECT_EQ(1.0f, Value(worker.Obtain("held", Job("k", 1.0f, nullptr, 7))));
    // The picture goes: once Settle returns, no job reads it; the queued one never starts.
    worker.Settle(8);
    // There is no Wait before this check, so the stopped job must have returned before Settle did.
    // A count of 2 would mean that the queued job had started too.
    EXPECT_EQ(1, ended.load());
    EXPECT_FALSE(worker.Busy());
    // Same key and same picture as the held result, yet null: Settle(8) dropped finished results
    // of picture 7 as well as its jobs.
    EXPECT_EQ(nullptr, worker.Obtain("held", Job("k", 1.0f, nullptr, 7)));
    // A slot whose job was stopped asks again.
    EXPECT_EQ(nullptr, worker.Obtain("main", Job("k", 4.0f, nullptr, 8)));
    worker.Wait();
    EXPECT_EQ(4.0f, Value(worker.Obtain("main", Job("k", 4.0f, nullptr, 8))));
}

TEST(PendingViewTest, AJobStillRunningIsStoppedWhenTheWorkerGoes) {
    // Declared before the worker's scope, because the worker is destroyed with jobs unfinished and
    // they use these until its destructor has ended them.
    Gate never;
    std::atomic<bool> started{false};
    std::atomic<int> ended{0};
    {
        CPendingView worker;
        worker.Obtain("main", Job("k", 1.0f, &never, 1, false, &ended, &started));
        worker.Obtain("other", Job("k", 1.0f, &never, 1, false, &ended));
        WaitUntil(started);
    }
    EXPECT_EQ(1, ended.load()) << "the running job stopped, the queued one never started";
}

// A widened polar view computed by the job, in bands of rows, against one Run of the resampler.
struct PolarCase {
    const char* name;
    bool linearLight;
    int rows;
};

class PolarViewJobTest : public ::testing::TestWithParam<PolarCase> {};

TEST_P(PolarViewJobTest, TheJobsViewIsOneRunsViewByteForByte) {
    const PolarCase& c = GetParam();
    constexpr int kWidth = 97;
    constexpr int kHeight = 61;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::mt19937 random(11);
    for (std::uint8_t& value : rgba) {
        value = static_cast<std::uint8_t>(random());
    }
    CSeparableResampler::Picture picture;
    picture.rgba8 = rgba.data();
    picture.width = kWidth;
    picture.height = kHeight;
    picture.linearLight = c.linearLight;
    // The kernel is taken from the parse without a check, so the names listed for this test must
    // be ones ParseKernelName accepts.
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(*kernels::ParseKernelName(c.name).kernel);
    const std::vector<float> profile = kernels::PolarProfile(kernel, 4096);
    CPolarResampler::Disc disc;
    for (int px = 0; px < 50; ++px) {
        // The steps differ between the axes, 1.93 here and 0.41 below. Over 50 columns u runs from
        // -0.3 to 94.27, so it starts just outside the picture.
        disc.u.push_back(static_cast<float>(px) * 1.93f - 0.3f);
    }
    for (int py = 0; py < c.rows; ++py) {
        disc.v.push_back(static_cast<float>(py) * 0.41f - 0.2f);
    }
    disc.radius = kernel.support * 2.5;
    // The disc keeps only a pointer, so the profile must live as long as the disc and its copies
    // are used.
    disc.profile = &profile;
    disc.antiring = kernel.antiring;
    CPolarResampler resampler;
    const std::vector<float> expected = resampler.Run(picture, disc, 3);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.rows) * 50 * 4);

    const CPendingView::Request request = PolarViewJob::Make(picture, 5, disc, 3);
    std::vector<float> view;
    ASSERT_TRUE(request.job(view, [] { return false; }));
    // The sizes must agree before memcmp reads both buffers over the view's length.
    ASSERT_EQ(expected.size(), view.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different, so
    // working in bands may not change even a rounding.
    EXPECT_EQ(0, std::memcmp(expected.data(), view.data(), view.size() * sizeof(float)));
    EXPECT_EQ(5u, request.picture);

    // The key tells every input apart.
    CPolarResampler::Disc moved = disc;
    // One column of the 50 moves by a quarter, which is enough to require another key.
    moved.u[7] += 0.25f;
    CPolarResampler::Disc wider = disc;
    wider.radius += 0.5;
    CSeparableResampler::Picture other = picture;
    other.linearLight = !c.linearLight;
    EXPECT_EQ(request.key, PolarViewJob::Make(picture, 5, disc, 1).key) << "threads do not count";
    EXPECT_NE(request.key, PolarViewJob::Make(picture, 6, disc, 3).key);
    EXPECT_NE(request.key, PolarViewJob::Make(picture, 5, moved, 3).key);
    EXPECT_NE(request.key, PolarViewJob::Make(picture, 5, wider, 3).key);
    EXPECT_NE(request.key, PolarViewJob::Make(other, 5, disc, 3).key);

    // Told to stop, it stops before the next band.
    int asked = 0;
    std::vector<float> stopped;
    // The first question is answered with go on (1 > 1 is false), the second with stop (2 > 1).
    // The view therefore needs enough rows for the job to ask at least twice.
    EXPECT_FALSE(request.job(stopped, [&asked] { return ++asked > 1; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, PolarViewJobTest,
                         ::testing::Values(PolarCase{"ewa_lanczos", false, 150},
                                           PolarCase{"ewa_lanczos4sharpest", true, 65},
                                           PolarCase{"ewa_robidoux", false, 130}),
                         [](const ::testing::TestParamInfo<PolarCase>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique; a kernel name with a colon could
                             // not be used as it is.
                             return std::string(param.param.name) +
                                    (param.param.linearLight ? "_linear" : "_gamma");
                         });

}  // namespace
