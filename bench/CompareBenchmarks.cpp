// A comparison of two methods against the two methods alone, at 800 x 600 as the window draws
// them. Compare/Difference/... and Compare/Split/... time comparison frames as Frame/... times
// single frames. Compare/Ratio/... interleaves the three kinds of frame in every iteration, so
// that a machine whose load changes during the run still gives a fair ratio: the counters are
// the median frame of A, of B and of the difference, and `ratio`, the difference's median over
// the slower method's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "CompareSettings.h"
#include "InterpolationType.h"

namespace {

CompareSettings Difference(int a, int b) {
    CompareSettings settings;
    settings.mode = CompareMode::Difference;
    settings.methodA = a;
    settings.methodB = b;
    settings.gain = 16;
    return settings;
}

void DrawCompareFrames(benchmark::State& state, CompareMode mode, int a, int b) {
    CHeadlessScene& scene = BenchScene::Get();
    CompareSettings settings = Difference(a, b);
    settings.mode = mode;
    scene.SetCompare(settings);
    scene.DrawFrame();
    for (auto _ : state) {
        scene.DrawFrame();
    }
    if (!scene.ShaderFailures().isEmpty()) {
        state.SkipWithError(qPrintable(scene.ShaderFailures()));
    }
    // The other benchmarks draw the layout's own views.
    scene.SetCompare(CompareSettings{});
}

double TimedFrame(CHeadlessScene& scene) {
    const auto start = std::chrono::steady_clock::now();
    scene.DrawFrame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void InterleavedRatio(benchmark::State& state, int a, int b) {
    CHeadlessScene& scene = BenchScene::Get();
    std::vector<double> timesA;
    std::vector<double> timesB;
    std::vector<double> timesDifference;
    for (auto _ : state) {
        for (auto [method, times] : {std::pair{a, &timesA}, std::pair{b, &timesB}}) {
            scene.SetCompare(CompareSettings{});
            scene.SelectMethod(InterpolationType::Info(method).buttonId);
            scene.DrawFrame();
            times->push_back(TimedFrame(scene));
        }
        scene.SetCompare(Difference(a, b));
        scene.DrawFrame();
        timesDifference.push_back(TimedFrame(scene));
    }
    if (!scene.ShaderFailures().isEmpty()) {
        state.SkipWithError(qPrintable(scene.ShaderFailures()));
    }
    scene.SetCompare(CompareSettings{});
    const double slower = std::max(Median(timesA), Median(timesB));
    state.counters["A_ms"] = Median(timesA);
    state.counters["B_ms"] = Median(timesB);
    state.counters["difference_ms"] = Median(timesDifference);
    state.counters["ratio"] = slower > 0.0 ? Median(timesDifference) / slower : 0.0;
}

const std::pair<int, int> kPairs[] = {{0, 1}, {1, 2}, {1, 6}, {5, 6}, {3, 4}};

std::string PairName(int a, int b) {
    return std::string(InterpolationType::Info(a).caption) + " vs " +
           InterpolationType::Info(b).caption;
}

const bool g_Registered = [] {
    for (const auto& [a, b] : kPairs) {
        benchmark::RegisterBenchmark(("Compare/Difference/" + PairName(a, b)).c_str(),
                                     DrawCompareFrames, CompareMode::Difference, a, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(("Compare/Split/" + PairName(1, 6)).c_str(), DrawCompareFrames,
                                 CompareMode::Split, 1, 6)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const auto& [a, b] : kPairs) {
        benchmark::RegisterBenchmark(("Compare/Ratio/" + PairName(a, b)).c_str(), InterleavedRatio,
                                     a, b)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(60);
    }
    return true;
}();

}  // namespace
