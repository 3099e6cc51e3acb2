// The report card's parts on the built-in test chart: the cumulative rotation test (15 steps, 8
// threads) of a narrow, a middle and a wide kernel, and the figures that need no picture.

#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "CRotationTest.h"
#include "CRoundTripScore.h"
#include "KernelFigures.h"
#include "RoundTrip.h"

namespace {

// Times a rotation test's PSNR and the measuring of kernel figures for four methods. The rotation
// first gets its picture by reading the shared scene's texture back through OpenGL; if that fails,
// the benchmark is marked as skipped and its caller must return before the loop. The kernel
// figures need only the parsed method.
bool ReadChart(benchmark::State& state, RoundTrip::Picture& picture) {
    CHeadlessScene& scene = BenchScene::Get();
    // Loaded anew each time, so the texture holds the chart whatever an earlier benchmark left in
    // the shared scene.
    scene.LoadStartPicture();
    const auto lookup = [&scene](const char* name) {
        return scene.Setup().ResolveEntryPoint(name);
    };
    if (!CRoundTripScore::ReadTexture(lookup, scene.Texture().Name(), scene.ImageWidth(),
                                      scene.ImageHeight(), picture)) {
        state.SkipWithError("the test chart could not be read back");
        return false;
    }
    return true;
}

void Rotation(benchmark::State& state, const char* name) {
    RoundTrip::Picture picture;
    if (!ReadChart(state, picture)) {
        return;
    }
    CRotationTest test(picture);
    // The registered label spells out 8 threads as fixed text, so the two have to change together.
    test.SetThreads(8);
    const MethodChoice method = *ParseMethod(name).method;
    for (auto _ : state) {
        benchmark::DoNotOptimize(test.Psnr(method));
    }
}

void Figures(benchmark::State& state, const char* name) {
    const MethodChoice method = *ParseMethod(name).method;
    for (auto _ : state) {
        const KernelFigures figures = MeasureKernelFigures(method);
        benchmark::DoNotOptimize(figures.order);
    }
}

// Only the rotation asks for wall-clock time, as its work is spread over threads.
const bool g_Registered = [] {
    for (const char* name : {"linear", "catmull-rom", "lanczos3", "lanczos4"}) {
        benchmark::RegisterBenchmark(
            (std::string("Report/rotation 15 steps, 8 threads, ") + name).c_str(), Rotation, name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Report/kernel figures, ") + name).c_str(),
                                     Figures, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
