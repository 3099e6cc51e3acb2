#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFrameLoop.h"

// The frame loop draws a frame only when something it shows changed; otherwise a paint only
// presents the frame buffer and a tick asks for nothing.
namespace {

struct Recorder {
    std::vector<std::string> calls;
    bool tickChanges = false;

    CFrameLoop::Hooks Hooks() {
        return {[this] {
                    calls.push_back("tick");
                    return tickChanges;
                },
                [this] { calls.push_back("paint?"); }, [this] { calls.push_back("draw"); },
                [this] { calls.push_back("present"); }};
    }
};

using Calls = std::vector<std::string>;

TEST(FrameLoopTest, DrawsOnlyWhatChangedAndIdlesOtherwise) {
    Recorder recorder;
    CFrameLoop loop(recorder.Hooks());
    // The first frame is always drawn.
    loop.Paint();
    EXPECT_EQ((Calls{"draw", "present"}), recorder.calls);
    recorder.calls.clear();

    // Nothing changed: ticks ask for no paint, and a paint (the window uncovered) only presents.
    loop.Tick();
    loop.Tick();
    loop.Paint();
    EXPECT_EQ((Calls{"tick", "tick", "present"}), recorder.calls);
    EXPECT_EQ(2, loop.IdleTicks());
    recorder.calls.clear();

    // A change asks for a paint at the next tick, which draws once.
    loop.MarkStale();
    loop.Tick();
    loop.Paint();
    loop.Paint();
    EXPECT_EQ((Calls{"tick", "paint?", "draw", "present", "present"}), recorder.calls);
    recorder.calls.clear();

    // The tick's own work may change the frame (a comparison's figures measured).
    recorder.tickChanges = true;
    loop.Tick();
    loop.Paint();
    EXPECT_EQ((Calls{"tick", "paint?", "draw", "present"}), recorder.calls);

    EXPECT_EQ(3, loop.FramesRendered());
    EXPECT_EQ(5, loop.FramesDrawn());
    EXPECT_EQ(4, loop.Ticks());
    EXPECT_EQ(2, loop.IdleTicks());
    EXPECT_FALSE(loop.IsStale());
}

// The window ticks every 200 ms; the tests' shorter tick reaches only loops made after it is set,
// and leaves the program's own tick as it was once cleared.
TEST(FrameLoopTest, TicksEvery200MsUnlessTestsSetTheirOwnTick) {
    Recorder recorder;
    const CFrameLoop standard(recorder.Hooks());
    EXPECT_EQ(200, standard.IntervalMs());
    CFrameLoop::SetTickMsForTests(20);
    const CFrameLoop quick(recorder.Hooks());
    EXPECT_EQ(20, quick.IntervalMs());
    EXPECT_EQ(200, standard.IntervalMs());
    CFrameLoop::SetTickMsForTests(0);
    EXPECT_EQ(200, CFrameLoop(recorder.Hooks()).IntervalMs());
}

}  // namespace
