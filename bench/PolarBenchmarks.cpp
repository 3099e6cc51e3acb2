// The plain polar view computed on the CPU rather than by the GPU's polar program: the 800 x 600
// start-up view of a 1024 x 768 picture (5.5 view pixels a texel) through ewa_lanczos and
// ewa_lanczos4sharpest, by 2 and 8 workers, the weights from the same profile table: by the
// magnifier (planar rows, eight taps a vector; also its plain code without AVX2, and in 16 bits
// in linear light) and by the prefilter's resampler. What a whole frame costs is
// Family/NAME/start-up; this is the filtering alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CPolarMagnifier.h"
#include "CPolarProgram.h"
#include "CPolarResampler.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "RegionGeometry.h"

namespace {

// Times polar filtering on the CPU for an enlarged view, computed in the ways Pass tells apart,
// and for a large picture shrunk to fit. Both functions make their noise pictures once, turn view
// pixels into texel coordinates in a Disc, and pass that with a Picture to Run inside the timed
// loop, so that set-up stays out of the figures. Disc and Picture hold plain pointers to the
// profile table and the pixel arrays, which must therefore outlive the loop.
enum class Pass {
    Magnifier,
    MagnifierTable,
    MagnifierPlain,
    Magnifier16Linear,
    Resampler,
    Resampler16Linear
};

// The name has to be one that ParseKernelName knows, since its kernel is dereferenced straight
// away. The pass decides only the sample format, the magnifier's two switches and whose Run is
// timed; the coordinates and weights are the same for every pass.
void CpuPolarView(benchmark::State& state, std::string name, int threads, Pass pass) {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    // Static, because the library may call this function several times while it settles the
    // iteration count, and every pass should filter the same pixels. The fixed seed repeats the
    // noise from run to run.
    static const std::vector<std::uint8_t> picture = [] {
        std::mt19937 random(5);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (std::uint8_t& value : rgba) {
            value = static_cast<std::uint8_t>(random());
        }
        return rgba;
    }();
    static const std::vector<std::uint16_t> picture16 = [] {
        std::vector<std::uint16_t> rgba(picture.size());
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Multiplying by 257 copies the byte into both halves of the sample, so 16 becomes
            // 4112 (0x1010); the added remainder, 3 at index 3, gives 4115, so that the low byte
            // is not merely a copy of the high one.
            rgba[i] = static_cast<std::uint16_t>(picture[i] * 257 + (i % 251));
        }
        return rgba;
    }();
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(*kernels::ParseKernelName(name).kernel);
    const std::vector<float> profile = CPolarProgram::Profile(kernel);
    // The window's start-up region.
    const float x = 0.46193072f;
    const float y = 0.24252957f;
    // One size serves both axes because picture and view are both 4:3: 0.14254469 * 1024 is about
    // 146 texels over 800 pixels, and 0.14254469 * 768 about 109.5 over 600, the same scale.
    const float size = 0.14254469f;
    CPolarResampler::Disc disc;
    for (int px = 0; px < 800; ++px) {
        // Scaled by the width, a position counts texels from the picture's left edge; taking off
        // 0.5 puts whole numbers on texel centres, so the first texel's centre is 0 rather than
        // 0.5.
        disc.u.push_back(RegionGeometry::SampleAt(x, x + size, px, 800) * kWidth - 0.5f);
    }
    for (int py = 0; py < 600; ++py) {
        disc.v.push_back(RegionGeometry::SampleAt(y, y + size, py, 600) * kHeight - 0.5f);
    }
    disc.radius = kernel.support;
    disc.profile = &profile;
    disc.antiring = kernel.antiring;
    CSeparableResampler::Picture source;
    if (pass == Pass::Magnifier16Linear || pass == Pass::Resampler16Linear) {
        source.rgba16 = picture16.data();
        source.linearLight = true;
    } else {
        source.rgba8 = picture.data();
    }
    source.width = kWidth;
    source.height = kHeight;
    CPolarResampler resampler;
    CPolarMagnifier magnifier;
    // Each switch is turned off by one pass alone, so a difference from the Magnifier pass comes
    // from that switch and nothing else.
    magnifier.SetVectorised(pass != Pass::MagnifierPlain);
    magnifier.SetPolynomial(pass != Pass::MagnifierTable);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass == Pass::Resampler || pass == Pass::Resampler16Linear
                                     ? resampler.Run(source, disc, threads).data()
                                     : magnifier.Run(source, disc, threads).data());
    }
}

// The prefilter's widened disc on the CPU: a 3000 x 2000 picture at fit in an 800 pixel wide
// view (3.75 texels a pixel, ewa_lanczos's disc 12 texels across), 8 workers, in 8 and 16 bits,
// gamma and linear light.
void WidenedPolarView(benchmark::State& state, bool sixteen, bool linear) {
    constexpr int kWidth = 3000;
    constexpr int kHeight = 2000;
    constexpr int kViewWidth = 800;
    // The product comes before the division to keep whole-number arithmetic from losing the ratio:
    // 800 * 2000 / 3000 is 533, while 2000 / 3000 on its own would be 0.
    constexpr int kViewHeight = kViewWidth * kHeight / kWidth;
    static const std::vector<std::uint16_t> picture16 = [] {
        std::mt19937 random(9);
        std::vector<std::uint16_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (std::uint16_t& value : rgba) {
            value = static_cast<std::uint16_t>(random());
        }
        return rgba;
    }();
    static const std::vector<std::uint8_t> picture8 = [] {
        std::vector<std::uint8_t> rgba(picture16.size());
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Keeps the high byte, so 0xABCD becomes 0xAB and both depths show the same picture.
            rgba[i] = static_cast<std::uint8_t>(picture16[i] >> 8);
        }
        return rgba;
    }();
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(*kernels::ParseKernelName("ewa_lanczos").kernel);
    const std::vector<float> profile = CPolarProgram::Profile(kernel);
    CPolarResampler::Disc disc;
    for (int px = 0; px < kViewWidth; ++px) {
        disc.u.push_back(RegionGeometry::SampleAt(0.0f, 1.0f, px, kViewWidth) * kWidth - 0.5f);
    }
    for (int py = 0; py < kViewHeight; ++py) {
        disc.v.push_back(RegionGeometry::SampleAt(0.0f, 1.0f, py, kViewHeight) * kHeight - 0.5f);
    }
    // The support grows by the texels per pixel, 3000 / 800 = 3.75, so the disc still spans as
    // many view pixels as the kernel's support.
    disc.radius = kernel.support * kWidth / kViewWidth;
    disc.profile = &profile;
    disc.antiring = kernel.antiring;
    CSeparableResampler::Picture source;
    source.rgba8 = sixteen ? nullptr : picture8.data();
    source.rgba16 = sixteen ? picture16.data() : nullptr;
    source.width = kWidth;
    source.height = kHeight;
    source.linearLight = linear;
    CPolarResampler resampler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resampler.Run(source, disc, 8).data());
    }
}

// The initialiser registers the benchmarks as a side effect at program start, before main runs
// them. Wall-clock time is asked for because the main thread's CPU time would leave out the work
// of the other threads.
const bool g_Registered = [] {
    for (const bool sixteen : {false, true}) {
        for (const bool linear : {false, true}) {
            benchmark::RegisterBenchmark(
                (std::string("Polar/3000x2000 at fit/ewa_lanczos widened on the CPU/") +
                 (sixteen ? "16 bits" : "8 bits") + (linear ? ", linear light" : ", gamma") +
                 "/8 threads")
                    .c_str(),
                WidenedPolarView, sixteen, linear)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const char* name : {"ewa_lanczos", "ewa_lanczos4sharpest"}) {
        const struct {
            const char* label;
            Pass pass;
        } passes[] = {
            {"magnifier", Pass::Magnifier},
            {"magnifier, weights from the table", Pass::MagnifierTable},
            {"magnifier without AVX2", Pass::MagnifierPlain},
            {"magnifier, 16 bits in linear light", Pass::Magnifier16Linear},
            {"prefilter's resampler", Pass::Resampler},
            {"prefilter's resampler, 16 bits in linear light", Pass::Resampler16Linear},
        };
        for (const auto& p : passes) {
            // Two kernels, six passes and two thread counts make 24 benchmarks, with names such as
            // Polar/ewa_lanczos/start-up on the CPU/magnifier/2 threads.
            for (const int threads : {2, 8}) {
                benchmark::RegisterBenchmark(
                    ("Polar/" + std::string(name) + "/start-up on the CPU/" + p.label + "/" +
                     std::to_string(threads) + " threads")
                        .c_str(),
                    CpuPolarView, name, threads, p.pass)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    return true;
}();

}  // namespace
