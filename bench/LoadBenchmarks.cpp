// A 6000 x 4000 picture from file to texture, beside decoding alone with QImageReader, with the
// peak resident memory each needed above what was resident before it.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "CGLTexture.h"
#include "CHeadlessScene.h"
#include "CImageIO.h"
#include "CPeakMemory.h"
#include "GLHeaders.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// One full-size copy of the picture as the texture is fed: three bytes a pixel.
constexpr double kCopyBytes = 3.0 * kWidth * kHeight;

// Smooth colour fields with fine detail and some noise, so that both encoders work as on a photo.
QImage MakePicture() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.021);
            const int r = static_cast<int>(128 + 100 * wave) + grain;
            const int g = (x * 255 / kWidth + grain) & 0xff;
            const int b = ((x / 40 + y / 40) % 2 == 0 ? 60 : 190) + grain;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return picture;
}

// The files are made once per run, in a directory removed at exit.
const QString& PicturePath(const char* format) {
    static QTemporaryDir directory;
    static const QString jpeg = directory.filePath(QStringLiteral("large.jpg"));
    static const QString png = directory.filePath(QStringLiteral("large.png"));
    static const bool written = [] {
        const QImage picture = MakePicture();
        return picture.save(jpeg, "JPEG", 90) && picture.save(png, "PNG");
    }();
    (void)written;
    return QByteArray(format) == "jpeg" ? jpeg : png;
}

struct MemoryCounters {
    double peakBytes = 0;      // highest resident memory above the start
    double retainedBytes = 0;  // still resident at the end (the texture, for an upload)
    int samples = 0;
};

template <typename Operation>
void MeasureOnce(benchmark::State& state, MemoryCounters& counters, Operation&& operation) {
    state.PauseTiming();
    CPeakMemory::Reset();
    const std::int64_t before = CPeakMemory::ResidentBytes();
    state.ResumeTiming();
    operation();
    state.PauseTiming();
    counters.peakBytes += static_cast<double>(CPeakMemory::PeakBytes() - before);
    counters.retainedBytes += static_cast<double>(CPeakMemory::ResidentBytes() - before);
    ++counters.samples;
    state.ResumeTiming();
}

void Report(benchmark::State& state, const MemoryCounters& counters) {
    const double samples = std::max(counters.samples, 1);
    const double peak = counters.peakBytes / samples;
    const double retained = counters.retainedBytes / samples;
    state.counters["peak_MB"] = peak / 1e6;
    // What stays resident afterwards: the texture, for an upload on a software driver.
    state.counters["retained_MB"] = retained / 1e6;
    // The peak beyond what stays, in 24-bit copies of the picture.
    state.counters["peak_beyond_retained_copies"] = (peak - retained) / kCopyBytes;
}

void DecodeAlone(benchmark::State& state, const char* format) {
    const QString& path = PicturePath(format);
    MemoryCounters counters;
    for (auto _ : state) {
        MeasureOnce(state, counters, [&] {
            QImageReader reader(path);
            reader.setAllocationLimit(0);
            QImage image = reader.read();
            if (image.isNull()) {
                state.SkipWithError("the picture did not decode");
            }
            benchmark::DoNotOptimize(image.constBits());
        });
    }
    Report(state, counters);
}

// LoadPicture alone: the decode plus the conversion to bottom-up BGR rows, without the upload.
void DecodeToRows(benchmark::State& state, const char* format) {
    const QString& path = PicturePath(format);
    MemoryCounters counters;
    for (auto _ : state) {
        MeasureOnce(state, counters, [&] {
            CImageIO io;
            ImageBuffer picture;
            if (!io.LoadPicture(NativePath::FromString(path), nullptr, picture) ||
                !picture.pixels) {
                state.SkipWithError("the picture did not decode");
            }
            benchmark::DoNotOptimize(picture.pixels.get());
        });
    }
    Report(state, counters);
}

void Upload(benchmark::State& state, const char* format, bool tiled) {
    const QString& path = PicturePath(format);
    CHeadlessScene& scene = BenchScene::Get();
    MemoryCounters counters;
    for (auto _ : state) {
        // Timed from an empty texture, so that the old picture's texture plays no part.
        state.PauseTiming();
        scene.Texture().DeleteTexture();
        scene.DrawFrame();
        state.ResumeTiming();
        MeasureOnce(state, counters, [&] {
            const QString message = scene.LoadPicture(path);
            glFinish();
            if (!message.isEmpty()) {
                state.SkipWithError(qPrintable(message));
            } else if (scene.Texture().IsTiled() != tiled) {
                state.SkipWithError("the picture was not held as asked");
            }
        });
    }
    Report(state, counters);
    scene.LoadStartPicture();
}

void FileToTexture(benchmark::State& state, const char* format) {
    Upload(state, format, false);
}

// The same picture held in tiles of 2048 texels a side (3 x 2 of them), as a picture past the
// driver's largest texture is: what the bands' split into tiles and the reduced copy cost.
void FileToTiles(benchmark::State& state, const char* format) {
    CGLTexture::SetTileSideForTesting(2048);
    Upload(state, format, true);
    CGLTexture::SetTileSideForTesting(0);
}

const bool g_Registered = [] {
    for (const char* format : {"jpeg", "png"}) {
        benchmark::RegisterBenchmark((std::string("Load/DecodeAlone/") + format).c_str(),
                                     DecodeAlone, format)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("Load/DecodeToRows/") + format).c_str(),
                                     DecodeToRows, format)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("Load/FileToTexture/") + format).c_str(),
                                     FileToTexture, format)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("Load/FileToTiles/") + format).c_str(),
                                     FileToTiles, format)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    return true;
}();

}  // namespace
