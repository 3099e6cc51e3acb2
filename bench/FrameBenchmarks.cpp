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

const bool g_Registered = [] {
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
