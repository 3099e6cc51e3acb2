// One 800 x 600 frame of each method, and of All In One, as the window draws it: every shader
// tile relinks its program on each draw, and each frame is waited for with glFinish.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "InterpolationType.h"

namespace {

void DrawFrames(benchmark::State& state, unsigned buttonId) {
    CHeadlessScene& scene = BenchScene::Get();
    scene.SelectMethod(buttonId);
    scene.DrawFrame();
    for (auto _ : state) {
        scene.DrawFrame();
    }
    if (!scene.ShaderFailures().isEmpty()) {
        state.SkipWithError(qPrintable(scene.ShaderFailures()));
    }
}

// What the probe adds to a frame: the 4 x 4 texels read back, all seven methods explained, and the
// view's pixel read from the frame, with the frame already drawn.
void ProbeAfterFrame(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    scene.SelectMethod(InterpolationType::Info(6).buttonId);
    scene.DrawFrame();
    int x = 0;
    for (auto _ : state) {
        ProbeReading reading;
        for (int method = 0; method < InterpolationType::kCount; ++method) {
            if (!scene.Probe(method, 100 + x, 300, reading)) {
                state.SkipWithError("the probe could not read the texels back");
                return;
            }
        }
        benchmark::DoNotOptimize(reading);
        x = (x + 7) % 600;
    }
}

const bool g_Registered = [] {
    benchmark::RegisterBenchmark("Probe/seven methods at one pixel", ProbeAfterFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        benchmark::RegisterBenchmark(("Frame/" + std::string(info.caption)).c_str(), DrawFrames,
                                     info.buttonId)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Frame/All In One", DrawFrames, InterpolationType::kAllInOneButton)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
