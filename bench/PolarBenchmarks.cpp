// The plain polar view computed on the CPU rather than by the GPU's polar program: the 800 x 600
// start-up view of a 1024 x 768 picture (5.5 view pixels a texel) through ewa_lanczos and
// ewa_lanczos4sharpest, by 2 and 8 workers, the weights from the same profile table. What the
// GPU's frame costs is Family/NAME/start-up; this says whether the CPU would be faster here.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CPolarProgram.h"
#include "CPolarResampler.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "RegionGeometry.h"

namespace {

void CpuPolarView(benchmark::State& state, std::string name, int threads) {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    static const std::vector<std::uint8_t> picture = [] {
        std::mt19937 random(5);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (std::uint8_t& value : rgba) {
            value = static_cast<std::uint8_t>(random());
        }
        return rgba;
    }();
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(*kernels::ParseKernelName(name).kernel);
    const std::vector<float> profile = CPolarProgram::Profile(kernel);
    // The window's start-up region.
    const float x = 0.46193072f;
    const float y = 0.24252957f;
    const float size = 0.14254469f;
    CPolarResampler::Disc disc;
    for (int px = 0; px < 800; ++px) {
        disc.u.push_back(RegionGeometry::SampleAt(x, x + size, px, 800) * kWidth - 0.5f);
    }
    for (int py = 0; py < 600; ++py) {
        disc.v.push_back(RegionGeometry::SampleAt(y, y + size, py, 600) * kHeight - 0.5f);
    }
    disc.radius = kernel.support;
    disc.profile = &profile;
    disc.antiring = kernel.antiring;
    CSeparableResampler::Picture source;
    source.rgba8 = picture.data();
    source.width = kWidth;
    source.height = kHeight;
    CPolarResampler resampler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resampler.Run(source, disc, threads).data());
    }
}

const bool g_Registered = [] {
    for (const char* name : {"ewa_lanczos", "ewa_lanczos4sharpest"}) {
        for (const int threads : {2, 8}) {
            benchmark::RegisterBenchmark(("Polar/" + std::string(name) + "/start-up on the CPU/" +
                                          std::to_string(threads) + " threads")
                                             .c_str(),
                                         CpuPolarView, name, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
