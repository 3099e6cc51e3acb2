// Writing the main view: reading the frame back and encoding it as PNG, beside Qt's own PNG
// writer on the same rows, and the whole save to a file.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "CHeadlessScene.h"
#include "CImageIO.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"
#include "PngEncoder.h"

namespace {

// Times the steps from a drawn frame to a PNG: reading the pixels back, encoding them with the
// program's encoder or with Qt's, and saving a file. Each benchmark first has RenderedView draw
// the same view on the shared scene, so the encoders get the same rows. The button is looked up by
// command name, with the first button as the fallback.
unsigned CatmullRomButton() {
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (std::string(info.commandName) == "catmull-rom")
            return info.buttonId;
    }
    return InterpolationType::kFirstButton;
}

// The default view of the built-in picture through Catmull-Rom: what a run writes.
std::vector<std::uint8_t> RenderedView(CHeadlessScene& scene) {
    // The order matters: the method has to be chosen before the draw, and the draw done before the
    // pixels are read.
    scene.LoadStartPicture();
    scene.SelectMethod(CatmullRomButton());
    scene.DrawFrame();
    std::vector<std::uint8_t> view;
    scene.ReadMainView(view);
    return view;
}

void ReadBack(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    // Called only to draw the frame; the rows it returns are dropped.
    RenderedView(scene);
    std::vector<std::uint8_t> view;
    for (auto _ : state) {
        scene.ReadMainView(view);
        benchmark::DoNotOptimize(view.data());
    }
}

void EncodeOurs(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    const std::vector<std::uint8_t> view = RenderedView(scene);
    QByteArray encoded;
    for (auto _ : state) {
        PngEncoder::Encode(scene.MainWidth(), scene.MainHeight(), view.data(), encoded);
        benchmark::DoNotOptimize(encoded.data());
    }
    // The size of the last PNG, reported beside the time so that speed can be weighed against
    // compression.
    state.counters["bytes"] = static_cast<double>(encoded.size());
}

// What the rows cost through Qt's writer at its default level, as the program wrote them once.
void EncodeQt(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    const std::vector<std::uint8_t> view = RenderedView(scene);
    QByteArray encoded;
    for (auto _ : state) {
        // This QImage wraps the rows without copying them, so view must outlive it. The row length
        // is passed explicitly, as Qt would otherwise assume its own alignment.
        const QImage rows(view.data(), scene.MainWidth(), scene.MainHeight(),
                          static_cast<qsizetype>(RowSize(scene.MainWidth())),
                          QImage::Format_BGR888);
        // Emptied so that each round writes a fresh PNG and the byte count covers just one.
        encoded.clear();
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // Flips the rows top to bottom, not left to right; the flipped copy is part of the
        // measured time.
        writer.write(rows.mirrored(false, true));
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = static_cast<double>(encoded.size());
}

void SaveFile(benchmark::State& state) {
    CHeadlessScene& scene = BenchScene::Get();
    const std::vector<std::uint8_t> view = RenderedView(scene);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("view.png"));
    CImageIO io;
    // Each round writes to the same path, and the temporary directory is removed with its file
    // when the function ends.
    for (auto _ : state) {
        if (!io.SavePictureFile(path, scene.MainWidth(), scene.MainHeight(), view.data()))
            state.SkipWithError("the view was not saved");
    }
}

const bool g_Registered = [] {
    benchmark::RegisterBenchmark("Write/ReadBack", ReadBack)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/EncodePng", EncodeOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/EncodePngWithQt", EncodeQt)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Write/SavePngFile", SaveFile)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
