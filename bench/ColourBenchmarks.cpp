// What linear light and the clipping view cost a frame of 800 x 600. Each iteration draws the
// same view once in gamma and once with the switch, each frame waited for with glFinish, so that
// both meet the same load of the machine; the counters give the median of each and their ratio.
// Linear light is to cost at most a tenth of the gamma frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "KernelFamily.h"
#include "MethodChoice.h"

namespace {

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double FrameMs(CHeadlessScene& scene) {
    const auto start = std::chrono::steady_clock::now();
    scene.DrawFrame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void GammaAgainst(benchmark::State& state, MethodChoice method, ColourSettings colour) {
    CHeadlessScene& scene = BenchScene::Get();
    scene.SetMethod(method);
    if (const QString why = scene.SetColour(colour); !why.isEmpty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    // The first frames build what the switch needs (programs, targets, the linear picture).
    scene.DrawFrame();
    scene.SetColour({});
    scene.DrawFrame();
    std::vector<double> gamma;
    std::vector<double> switched;
    for (auto _ : state) {
        scene.SetColour({});
        gamma.push_back(FrameMs(scene));
        scene.SetColour(colour);
        switched.push_back(FrameMs(scene));
    }
    scene.SetColour({});
    if (!scene.ShaderFailures().isEmpty()) {
        state.SkipWithError(qPrintable(scene.ShaderFailures()));
        return;
    }
    const double gammaMs = Median(gamma);
    const double switchedMs = Median(switched);
    state.counters["gamma_ms"] = gammaMs;
    state.counters["switched_ms"] = switchedMs;
    state.counters["ratio"] = gammaMs > 0.0 ? switchedMs / gammaMs : 0.0;
}

const bool g_Registered = [] {
    const struct {
        const char* name;
        MethodChoice method;
    } methods[] = {
        {"OpenGL Nearest", MethodChoice(0)},
        {"OpenGL Linear", MethodChoice(1)},
        {"GLSL Bi-Linear", MethodChoice(2)},
        {"GLSL CatMull rom Spline", MethodChoice(6)},
        {"lanczos3", MethodChoice(kernels::KernelFamily::Lanczos(3))},
    };
    const struct {
        const char* name;
        ColourSettings colour;
    } modes[] = {
        {"linear light", {true, false}},
        {"show clipping", {false, true}},
    };
    for (const auto& mode : modes) {
        for (const auto& method : methods) {
            benchmark::RegisterBenchmark(
                ("Colour/" + std::string(mode.name) + "/" + method.name).c_str(), GammaAgainst,
                method.method, mode.colour)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
