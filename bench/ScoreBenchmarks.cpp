// The round-trip score of the built-in test chart at k = 2, 3 and 4, all seven methods: on the
// scene's context as texelscope-render --score runs it, and on a context of its own made for the
// run, as the window's scores dialog runs it on its worker thread.

#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "CRoundTripScore.h"
#include "RoundTrip.h"

namespace {

bool ReadChart(benchmark::State& state, RoundTrip::Picture& picture) {
    CHeadlessScene& scene = BenchScene::Get();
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

void ScoreOnSceneContext(benchmark::State& state) {
    RoundTrip::Picture picture;
    if (!ReadChart(state, picture)) {
        return;
    }
    CHeadlessScene& scene = BenchScene::Get();
    const CRoundTripScore score(
        [&scene](const char* name) { return scene.Setup().ResolveEntryPoint(name); });
    for (auto _ : state) {
        const CRoundTripScore::Outcome outcome = score.Run(picture, {2, 3, 4});
        if (outcome.status != CRoundTripScore::Outcome::Status::Done) {
            state.SkipWithError(outcome.failure.c_str());
            return;
        }
        benchmark::DoNotOptimize(outcome.scores.data());
    }
}

void ScoreOnOwnContext(benchmark::State& state) {
    RoundTrip::Picture picture;
    if (!ReadChart(state, picture)) {
        return;
    }
    for (auto _ : state) {
        const CRoundTripScore::Outcome outcome =
            CRoundTripScore::ScoreOnOwnContext(picture, {2, 3, 4});
        if (outcome.status != CRoundTripScore::Outcome::Status::Done) {
            state.SkipWithError(outcome.failure.c_str());
            return;
        }
        benchmark::DoNotOptimize(outcome.scores.data());
    }
    BenchScene::Get().Setup().MakeCurrent();
}

const bool g_Registered = [] {
    benchmark::RegisterBenchmark("Score/test chart k=2,3,4", ScoreOnSceneContext)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Score/test chart k=2,3,4 on its own context", ScoreOnOwnContext)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
