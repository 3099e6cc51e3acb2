/*
 * Measures how far a picture is from a reference of the same size. PlanesOf and ResizedPlanes
 * bring a stored picture and a freshly resized one to the same form, three float planes from 0 to
 * 1 with rows in the picture's own order, so that equal indices mean the same pixel. Differences
 * then gathers the error figures across threads, Compare adds the SSIM index, and Format prints
 * them on one line.
 */
#include "ReferenceCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>

#include "CLevelEncoder.h"

namespace ReferenceCompare {

namespace {

// Splits B G R (A) pixels into separate red, green and blue planes, leaving alpha out. The planes
// must already be allocated and maxValue set, since the scale to 0 to 1 comes from it.
template <typename Sample>
void SplitRows(const ImageBuffer& picture, Planes& planes) {
    const int channels = PixelLayouts::ChannelCount(picture.layout);
    const float scale = 1.0f / static_cast<float>(planes.maxValue);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row =
            reinterpret_cast<const Sample*>(picture.pixels.get() + y * picture.RowBytes());
        const std::size_t at = static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x, row += channels) {
            for (int c = 0; c < 3; ++c) {
                planes.rgb[c][at + x] = static_cast<float>(row[2 - c]) * scale;
            }
        }
    }
}

bool Allocate(Planes& planes) {
    try {
        for (auto& plane : planes.rgb) {
            plane.assign(static_cast<std::size_t>(planes.width) * planes.height, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        // A failure on a later plane also drops the earlier ones, so no partly allocated set is
        // left.
        planes = Planes{};
        return false;
    }
    return true;
}

}  // namespace

bool PlanesOf(const ImageBuffer& picture, Planes& planes) {
    planes = Planes{};
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    // Allocate reads the size and SplitRows reads maxValue, so all three are filled in first.
    planes.width = picture.width;
    planes.height = picture.height;
    planes.maxValue = PixelLayouts::MaxValue(picture.layout);
    if (!Allocate(planes)) {
        return false;
    }
    if (PixelLayouts::IsWide(picture.layout)) {
        SplitRows<std::uint16_t>(picture, planes);
    } else {
        SplitRows<std::uint8_t>(picture, planes);
    }
    return true;
}

bool ResizedPlanes(const PictureResize::Packed& picture, PictureResize::Settings settings,
                   const Planes& like, int threads, Planes& resized,
                   CSeparableResampler& resampler) {
    resized.width = like.width;
    resized.height = like.height;
    resized.maxValue = like.maxValue;
    // `settings` is this function's own copy: the size asked for is replaced by that of `like`,
    // and the caller's settings stay as they were.
    settings.width = like.width;
    settings.height = like.height;
    try {
        // Every value is written below.
        for (auto& plane : resized.rgb) {
            plane.resize(static_cast<std::size_t>(like.width) * like.height);
        }
    } catch (const std::bad_alloc&) {
        resized = Planes{};
        return false;
    }
    const CLevelEncoder encoder(like.maxValue, settings.linearLight);
    const float scale = 1.0f / static_cast<float>(like.maxValue);
    const auto sink = [&](int first, int count, const std::vector<float>& rgba) {
        // Each worker writes its own rows of the planes, so they need no lock.
        PictureResize::ParallelRanges(count, threads, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const float* from = rgba.data() + static_cast<std::size_t>(r) * like.width * 4;
                const std::size_t at = static_cast<std::size_t>(first + r) * like.width;
                for (int x = 0; x < like.width; ++x, from += 4) {
                    for (int c = 0; c < 3; ++c) {
                        // The colour is rounded to a level of the reference's depth before it is
                        // scaled back, so the comparison sees the errors a saved picture would
                        // have, not the finer float result. The planes are in R G B order like the
                        // floats, so the channels are not swapped here.
                        resized.rgb[c][at + x] = encoder.Colour(from[c]) * scale;
                    }
                }
            }
        });
    };
    return PictureResize::ResizeBands(picture, settings, threads, sink, resampler);
}

Figures Compare(const Planes& picture, const Planes& reference, const CSsimReference& ssim,
                int threads) {
    Figures figures = Differences(picture, reference, threads);
    figures.ssim = ssim.Index(picture.rgb, threads);
    return figures;
}

// Loops over the reference's size, so the picture's planes must be at least as large.
Figures Differences(const Planes& picture, const Planes& reference, int threads) {
    Figures figures;
    const std::size_t count = static_cast<std::size_t>(reference.width) * reference.height;
    std::mutex lock;
    double absolute = 0.0;
    double squares = 0.0;
    float largest = 0.0f;
    PictureResize::ParallelRanges(reference.height, threads, [&](int begin, int end) {
        // Each worker sums into its own locals and takes the lock once at the end of its range.
        // The order in which workers finish may change the last bits of the sums, as
        // floating-point addition depends on order.
        double a = 0.0;
        double s = 0.0;
        float m = 0.0f;
        for (int c = 0; c < 3; ++c) {
            const float* p = picture.rgb[c].data();
            const float* q = reference.rgb[c].data();
            for (std::size_t i = static_cast<std::size_t>(begin) * reference.width;
                 i < static_cast<std::size_t>(end) * reference.width; ++i) {
                const float d = std::fabs(p[i] - q[i]);
                a += d;
                s += static_cast<double>(d) * d;
                m = std::max(m, d);
            }
        }
        const std::lock_guard<std::mutex> guard(lock);
        absolute += a;
        squares += s;
        largest = std::max(largest, m);
    });
    const double values = 3.0 * static_cast<double>(count);
    // The planes run from 0 to 1, so multiplying by maxValue tells the difference in levels;
    // rounding removes the float error of the scaling.
    figures.maxDifference = static_cast<int>(std::lround(largest * reference.maxValue));
    figures.meanAbsolute = values > 0 ? absolute / values * reference.maxValue : 0.0;
    const double mse = values > 0 ? squares / values : 0.0;
    // The peak is 1 on this scale. If every value is off by one level of 255, mse is 1 / 65025 and
    // the PSNR about 48.13 dB; identical pictures give infinity, which avoids dividing by zero.
    figures.psnr = mse > 0 ? 10.0 * std::log10(1.0 / mse) : std::numeric_limits<double>::infinity();
    // Not a number marks the index as not measured; Compare overwrites it.
    figures.ssim = std::numeric_limits<double>::quiet_NaN();
    return figures;
}

std::string Format(const Figures& figures) {
    char psnr[32];
    // Infinity is spelled out because the C library may print it as either "inf" or "infinity".
    if (std::isinf(figures.psnr)) {
        std::snprintf(psnr, sizeof psnr, "inf");
    } else {
        std::snprintf(psnr, sizeof psnr, "%.3f", figures.psnr);
    }
    char line[160];
    std::snprintf(line, sizeof line, "max %d mean %.4f psnr %s ssim %.5f", figures.maxDifference,
                  figures.meanAbsolute, psnr, figures.ssim);
    return line;
}

}  // namespace ReferenceCompare
