// One 800 x 600 frame of each kernel of the family, as the window would draw it with the kernel
// in the main view (overview included, each frame waited for with glFinish), beside the "OpenGL
// Linear" frame drawn the same way, at the start-up zoom and at 10 and 50 view pixels per texel.
// The programs are built before the timing; a kernel change between frames sets uniforms only.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "CFrameComposer.h"
#include "CGLTexture.h"
#include "CHeadlessScene.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "MethodChoice.h"
#include "QuadTable.h"

namespace {

// View pixels per texel, 0 for the start-up zoom.
struct Zoom {
    const char* name;
    double pixelsPerTexel;
};

const Zoom kZooms[] = {{"start-up", 0.0}, {"10 px per texel", 10.0}, {"50 px per texel", 50.0}};

// Sets the region for `zoom`, centred on the picture; returns what to restore afterwards.
ZoomWindow SetZoom(CHeadlessScene& scene, const Zoom& zoom) {
    const ZoomWindow previous = scene.Region();
    if (zoom.pixelsPerTexel > 0.0) {
        const double width = scene.MainWidth() / (zoom.pixelsPerTexel * scene.ImageWidth());
        const double height = width * scene.ImageWidth() * scene.MainHeight() /
                              (static_cast<double>(scene.MainWidth()) * scene.ImageHeight());
        scene.SetRegion(0.5 - width / 2.0, 0.5 - height / 2.0, width);
    }
    return previous;
}

// The scene's frame with `view` as the main view.
void DrawFrame(CHeadlessScene& scene, CRenderView& view, const QuadTable& fullQuad) {
    scene.Setup().BindFrame();
    FrameGeometry geometry;
    geometry.pictureWidth = scene.ImageWidth();
    geometry.pictureHeight = scene.ImageHeight();
    CFrameComposer::DrawFrame({&view}, scene.Texture(), fullQuad, scene.Region(), geometry);
    scene.Setup().Swap();
    glFinish();
}

// The kernel named `name`, or the fixed-function linear filter when it is empty.
void FamilyFrame(benchmark::State& state, std::string name, Zoom zoom) {
    CHeadlessScene& scene = BenchScene::Get();
    const ZoomWindow previous = SetZoom(scene, zoom);
    QuadTable fullQuad;
    fullQuad.SetFullQuad();
    QuadTable zoomQuad;
    zoomQuad.SetZoomQuad(scene.Region());
    std::unique_ptr<CSeparableProgram> program;
    CRenderView view;
    view.SetViewport(0, 0, scene.MainWidth(), scene.MainHeight());
    view.SetQuad(&zoomQuad);
    if (name.empty()) {
        view.SetImage(&scene.Texture(), scene.ImageWidth(), scene.ImageHeight(), GL_LINEAR);
    } else {
        program.reset(CSeparableProgram::Create(
            ParseMethod(name).method.value_or(MethodChoice{}).Description(),
            [&scene](const char* entry) { return scene.Setup().ResolveEntryPoint(entry); }));
        view.SetImage(&scene.Texture(), scene.ImageWidth(), scene.ImageHeight(), GL_NEAREST);
        view.SetShader(program.get(), false);
    }
    DrawFrame(scene, view, fullQuad);
    for (auto _ : state) {
        DrawFrame(scene, view, fullQuad);
    }
    if (program && !program->IsUsable()) {
        state.SkipWithError(qPrintable(program->FailureText()));
    }
    // A polar kernel is drawn in one pass of its own.
    if (program && !program->Kernel().polar && !program->LastDrawWasTwoPass()) {
        state.SkipWithError("the kernel was not drawn in two passes");
    }
    // The tile's view and the program go while the context is current.
    view.SetShader(nullptr, false);
    program.reset();
    scene.SetZoomWindow(previous);
}

// What building the family's programs costs (compiling and linking, cold when Mesa's shader
// cache is disabled); the window pays it once per tile, never per frame.
void BuildProgram(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    for (auto _ : state) {
        std::unique_ptr<CSeparableProgram> program(CSeparableProgram::Create(
            ParseMethod("lanczos3").method.value_or(MethodChoice{}).Description(),
            [&scene](const char* entry) { return scene.Setup().ResolveEntryPoint(entry); }));
        // The texts are built when first needed; a view's first frame links them.
        program->LinkProgram();
        glFinish();
        if (!program->IsUsable()) {
            state.SkipWithError(qPrintable(program->FailureText()));
            return;
        }
    }
}

const bool g_Registered = [] {
    // OpenGL Linear for scale, then every kernel of the family the table offers and one free cubic.
    std::vector<std::string> kernels = {""};
    for (const MethodChoice& method : MethodPresets()) {
        if (method.IsFamily()) {
            kernels.push_back(method.Name());
        }
    }
    kernels.push_back("cubic:0.5:0.25");
    for (const Zoom& zoom : kZooms) {
        for (const std::string& kernel : kernels) {
            const std::string label = !kernel.empty() ? kernel : "OpenGL Linear";
            benchmark::RegisterBenchmark(("Family/" + label + "/" + zoom.name).c_str(), FamilyFrame,
                                         kernel, zoom)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("Family/build the programs", BuildProgram)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace
