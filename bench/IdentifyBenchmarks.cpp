// --identify on the up pattern resized to 2000 x 1000 through lanczos3 (this program's own
// resize, 16 bits): the recovery, every entry of the table fitted and ranked, the separability
// and the clamping. On every processor, as the command line runs it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "CSeparableResampler.h"
#include "KernelIdentification.h"
#include "PatternFiles.h"
#include "PictureResize.h"
#include "TestPattern.h"

namespace {

const identify::GreyPicture& Resized() {
    static const identify::GreyPicture picture = [] {
        const identify::PatternLayout& layout = identify::Pattern(identify::PatternKind::Up);
        PictureResize::Packed packed;
        packed.width = layout.width;
        packed.height = layout.height;
        packed.rgba16.resize(static_cast<std::size_t>(packed.width) * packed.height * 4);
        // Rows bottom first, as the pictures are.
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x) {
                const auto value =
                    static_cast<std::uint16_t>(std::lround(layout.Value(x, y) * 65535.0));
                const std::size_t at =
                    (static_cast<std::size_t>(layout.height - 1 - y) * layout.width + x) * 4;
                packed.rgba16[at] = packed.rgba16[at + 1] = packed.rgba16[at + 2] = value;
                packed.rgba16[at + 3] = 65535;
            }
        }
        PictureResize::Settings settings;
        settings.method = ParseMethod("lanczos3").method.value();
        settings.width = 2000;
        settings.height = 1000;
        ImageBuffer resized;
        PictureResize::Resize(packed, settings, true, CSeparableResampler::AvailableThreads(),
                              resized);
        return PatternFiles::Grey(resized);
    }();
    return picture;
}

void BM_IdentifyLanczos3At2000x1000(benchmark::State& state) {
    const identify::GreyPicture& picture = Resized();
    std::string best;
    for (auto _ : state) {
        std::string error;
        const auto found = identify::Identify(picture, error);
        benchmark::DoNotOptimize(found);
        best = found ? found->matches.front().kernel.Name() : error;
    }
    state.SetLabel("best match " + best);
}
BENCHMARK(BM_IdentifyLanczos3At2000x1000)->Unit(benchmark::kMillisecond);

}  // namespace
