// Start-up: a scene made, given the built-in picture and drawn once through Catmull-Rom, in the
// process; and the whole texelscope-render process writing that view as PNG.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "InterpolationType.h"

namespace {

unsigned ButtonOf(const char* commandName) {
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (std::string(info.commandName) == commandName)
            return info.buttonId;
    }
    return InterpolationType::kFirstButton;
}

void SceneToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        CHeadlessScene scene;
        if (!scene.Init()) {
            state.SkipWithError(scene.InitFailure().c_str());
            break;
        }
        scene.LoadStartPicture();
        scene.SelectMethod(ButtonOf("catmull-rom"));
        scene.DrawFrame();
    }
    // The other benchmarks draw on the shared scene.
    BenchScene::Get().Setup().MakeCurrent();
}

// The whole program, as a script runs it: a 1024 x 768 PNG to the default view, written as PNG.
void ProcessWritesView(benchmark::State& state) {
    QTemporaryDir directory;
    const QString picture = directory.filePath(QStringLiteral("picture.png"));
    QImage image(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 255, (x * y) & 255, (y * 3) & 255));
    if (!image.save(picture)) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    const QStringList arguments = {QStringLiteral("--method"), QStringLiteral("catmull-rom"),
                                   picture, QStringLiteral("--output"),
                                   directory.filePath(QStringLiteral("view.png"))};
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(TEXELSCOPE_RENDER_PATH), arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("texelscope-render failed");
            break;
        }
    }
}

const bool g_Registered = [] {
    benchmark::RegisterBenchmark("Startup/SceneToFirstFrame", SceneToFirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark("Startup/ProcessWritesView", ProcessWritesView)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    return true;
}();

}  // namespace
