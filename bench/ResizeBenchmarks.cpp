// The CPU resize and the reference figures behind --resize, --reference and --rank: a 1024 x 768
// picture to 4096 x 3072 through lanczos3 in gamma and in linear light (to 8-bit rows, no file
// written), and one comparison of such a resize with a reference of that size (the PSNR and the
// SSIM), which --rank repeats for every method, light and convention. On every processor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CReferenceRank.h"
#include "CSeparableResampler.h"
#include "PictureResize.h"
#include "ReferenceCompare.h"

namespace {

const PictureResize::Packed& Small() {
    static const PictureResize::Packed picture = [] {
        PictureResize::Packed packed;
        packed.width = 1024;
        packed.height = 768;
        packed.rgba8.resize(static_cast<std::size_t>(packed.width) * packed.height * 4);
        for (std::size_t i = 0; i < packed.rgba8.size(); ++i) {
            packed.rgba8[i] =
                static_cast<std::uint8_t>((i % 4) == 3 ? 255 : (i * 7 + i / 4099) & 255);
        }
        return packed;
    }();
    return picture;
}

PictureResize::Settings Lanczos3(bool linear) {
    PictureResize::Settings settings;
    settings.method = ParseMethod("lanczos3").method.value();
    settings.width = 4096;
    settings.height = 3072;
    settings.linearLight = linear;
    return settings;
}

void BM_ResizeLanczos3To4096x3072(benchmark::State& state) {
    const PictureResize::Settings settings = Lanczos3(state.range(0) != 0);
    const int threads = CSeparableResampler::AvailableThreads();
    for (auto _ : state) {
        ImageBuffer resized;
        benchmark::DoNotOptimize(PictureResize::Resize(Small(), settings, false, threads, resized));
    }
    state.SetLabel(state.range(0) != 0 ? "linear light" : "gamma");
}
BENCHMARK(BM_ResizeLanczos3To4096x3072)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One case of the ranking: the resize rounded to the reference's levels and its figures.
void BM_RankOneCase(benchmark::State& state) {
    const int threads = CSeparableResampler::AvailableThreads();
    ImageBuffer made;
    PictureResize::Resize(Small(), Lanczos3(false), false, threads, made);
    ReferenceCompare::Planes reference;
    ReferenceCompare::PlanesOf(made, reference);
    const CSsimReference ssim(reference.rgb, reference.width, reference.height, threads);
    PictureResize::Settings settings = Lanczos3(false);
    settings.method = ParseMethod("mitchell").method.value();
    ReferenceCompare::Planes resized;
    CSeparableResampler resampler;
    for (auto _ : state) {
        ReferenceCompare::ResizedPlanes(Small(), settings, reference, threads, resized, resampler);
        benchmark::DoNotOptimize(ReferenceCompare::Compare(resized, reference, ssim, threads));
    }
    state.SetLabel(std::to_string(CReferenceRank::Cases().size()) + " cases in a ranking");
}
BENCHMARK(BM_RankOneCase)->Unit(benchmark::kMillisecond);

}  // namespace
