// The prefiltered frame of a 6000 x 4000 picture at fit, 7.5 texels to a view pixel: Catmull-Rom
// with its kernel widened (two passes of 30 taps), beside the same view unfiltered and the two
// OpenGL methods through their mipmaps. Each frame is the window's 800 x 600 main view with the
// overview, waited for with glFinish. The mipmaps and the passes' programs and tables are built
// before the timing, as the first frame after a switch builds them; what building the mipmaps
// of such a picture costs, once per picture, is timed on its own.
// The target is set with LP_NUM_THREADS=4 in the environment.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "CFrameComposer.h"
#include "CGLSLShader.h"
#include "CGLTexture.h"
#include "CHeadlessScene.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CWideKernelFilter.h"
#include "MethodChoice.h"
#include "MethodPrograms.h"
#include "QuadTable.h"
#include "RegionGeometry.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A 6000 x 4000 picture of fine detail in the texture's own 4-byte layout.
void Fill(CGLTexture& texture) {
    texture.AllocateTexture(kWidth, kHeight, GL_RGBA8);
    constexpr int kBand = 500;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(kWidth) * kBand);
    for (int bottom = 0; bottom < kHeight; bottom += kBand) {
        for (int y = 0; y < kBand; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t v =
                    static_cast<std::uint32_t>((x * 7 + (bottom + y) * 13) & 255);
                rows[static_cast<std::size_t>(y) * kWidth + x] =
                    v | (v ^ 0x55) << 8 | (255 - v) << 16;
            }
        }
        texture.UploadRows(bottom, kWidth, kBand, rows.data());
    }
}

struct Picture {
    CGLTexture texture;
    QuadTable fullQuad;
    QuadTable fitQuad;
};

Picture& Big() {
    static Picture* picture = [] {
        auto* p = new Picture;
        Fill(p->texture);
        p->fullQuad.SetFullQuad();
        p->fitQuad.SetZoomQuad(RegionGeometry(kWidth, kHeight).Fit());
        return p;
    }();
    return *picture;
}

void DrawFrame(CHeadlessScene& scene, CRenderView& view, Picture& picture) {
    scene.Setup().BindFrame();
    FrameGeometry geometry;
    geometry.pictureWidth = kWidth;
    geometry.pictureHeight = kHeight;
    CFrameComposer::DrawFrame({&view}, picture.texture, picture.fullQuad,
                              RegionGeometry(kWidth, kHeight).Fit(), geometry);
    scene.Setup().Swap();
    glFinish();
}

void PrefilteredFrame(benchmark::State& state, std::string name, bool prefilter) {
    CHeadlessScene& scene = BenchScene::Get();
    Picture& picture = Big();
    const MethodChoice method = ParseMethod(name).method.value_or(MethodChoice{});
    const auto lookup = [&scene](const char* entry) {
        return scene.Setup().ResolveEntryPoint(entry);
    };
    std::unique_ptr<CSeparableProgram> wide = std::make_unique<CSeparableProgram>();
    wide->Build(lookup);
    MethodPrograms programs;
    programs.createShader = [](int resource) -> IFragmentProgram* {
        return CGLSLShader::FromResource(resource);
    };
    programs.createFamily = [&lookup](const kernels::KernelDescription& kernel) {
        return CSeparableProgram::Create(kernel, lookup);
    };
    programs.wideProgram = [&wide] { return wide.get(); };
    std::unique_ptr<IFragmentProgram> program(programs.Create(method));
    CRenderView view;
    view.SetViewport(0, 0, 800, 600);
    view.SetQuad(&picture.fitQuad);
    view.SetImage(&picture.texture, kWidth, kHeight, method.MagFilter());
    view.SetShader(program.get(), false);
    programs.ApplyPrefilter(view, method, prefilter);
    picture.texture.SetParameter(GL_TEXTURE_MAG_FILTER, method.MagFilter());
    DrawFrame(scene, view, picture);
    for (auto _ : state) {
        DrawFrame(scene, view, picture);
    }
    // A polar kernel's widened disc is drawn on the CPU in one pass.
    if (prefilter && program && method.Description().polar && !wide->LastDrawWasOnCpu()) {
        state.SkipWithError("the polar prefilter was not drawn on the CPU");
    } else if (prefilter && program && !method.Description().polar && !wide->LastDrawWasTwoPass()) {
        state.SkipWithError("the prefilter was not drawn in two passes");
    }
    view.SetShader(nullptr, false);
    view.SetPrefilter(nullptr);
    program.reset();
    wide.reset();
}

// Building the mipmap levels of the 6000 x 4000 picture, which the first prefiltered frame of an
// OpenGL method (and the overview's first frame) of a new picture pays once.
void BuildMipmaps(benchmark::State& state) {
    Picture& picture = Big();
    for (auto _ : state) {
        state.PauseTiming();
        // Writing one row makes the levels stale, as a new picture does.
        const std::uint32_t row[kWidth] = {};
        picture.texture.UploadRows(0, kWidth, 1, row);
        glFinish();
        state.ResumeTiming();
        picture.texture.EnsureMipmaps();
        glFinish();
    }
}

// What building the prefilter's two pass programs costs, which the first prefiltered frame of a
// shader method pays once per run.
void BuildPasses(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    for (auto _ : state) {
        CSeparableProgram program;
        program.Build(
            [&scene](const char* entry) { return scene.Setup().ResolveEntryPoint(entry); });
        program.LinkWidened();
        glFinish();
        if (!program.IsUsable()) {
            state.SkipWithError(qPrintable(program.FailureText()));
            return;
        }
    }
}

const bool g_Registered = [] {
    for (const bool prefilter : {true, false}) {
        for (const char* name :
             {"catmull-rom", "lanczos3", "ewa_lanczos", "bilinear", "linear", "nearest"}) {
            benchmark::RegisterBenchmark((std::string("Prefilter/6000x4000 at fit/") + name +
                                          (prefilter ? "/prefiltered" : "/unfiltered"))
                                             .c_str(),
                                         PrefilteredFrame, std::string(name), prefilter)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("Prefilter/build the passes' programs", BuildPasses)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Prefilter/6000x4000 mipmaps built", BuildMipmaps)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
