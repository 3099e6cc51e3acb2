/*
 * Resizes pictures on the CPU in bands of output rows, so that the float results of a large output
 * need not all be held at once. Pack turns a picture into RGBA samples, ResizeBands picks the
 * polar or the separable resampler and hands each finished band to a sink, and Resize supplies a
 * sink that encodes the band into the output picture. Encode shares that last step for floats made
 * elsewhere. Rows keep the picture's own order throughout, and ParallelRanges splits the encoding
 * among threads that write separate rows.
 */
#include "PictureResize.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "CLevelEncoder.h"
#include "CPictureResizer.h"
#include "CPolarResampler.h"
#include "KernelWeights.h"
#include "PolarTaps.h"

namespace PictureResize {

namespace {

// Bands of this many output rows for each worker: enough that the picture rows a band's edges
// share are filtered again only rarely, few enough that a band's floats stay small.
constexpr int kBandRowsPerThread = 64;

// Reorders B G R (A) samples into R G B A and drops the padding between source rows. `rgba` must
// already hold width * height * 4 samples, and Sample must match the layout's width.
template <typename Sample>
void PackRows(const ImageBuffer& picture, std::vector<Sample>& rgba) {
    const int channels = PixelLayouts::ChannelCount(picture.layout);
    const Sample opaque = static_cast<Sample>(PixelLayouts::MaxValue(picture.layout));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row =
            reinterpret_cast<const Sample*>(picture.pixels.get() + y * picture.RowBytes());
        Sample* to = rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x, row += channels, to += 4) {
            to[0] = row[2];
            to[1] = row[1];
            to[2] = row[0];
            // A picture without alpha gets the layout's largest value, so it counts as fully
            // opaque.
            to[3] = channels == 4 ? row[3] : opaque;
        }
    }
}

// The weights a polar kernel is looked up in: as fine as the polar program's.
constexpr int kPolarProfileEntries = 4096;

// A polar kernel weighs a disc, so it is widened alike along both axes, by the larger shrink.
bool ResizePolarBands(const CSeparableResampler::Picture& picture, const Settings& settings,
                      const kernels::KernelDescription& kernel, bool widen, int threads,
                      const BandSink& sink) {
    // The 1.0 keeps an enlarged axis from narrowing the kernel. With factors 2 and 3 on the two
    // axes, a kernel of support 3 gets a disc of radius 9.
    const double factor = widen
                              ? std::max({1.0, kernels::ResizeFactor(picture.width, settings.width),
                                          kernels::ResizeFactor(picture.height, settings.height)})
                              : 1.0;
    const std::vector<float> profile = kernels::PolarProfile(kernel, kPolarProfileEntries);
    CPolarResampler::Disc disc;
    disc.radius = kernel.support * factor;
    // The disc only points at the local profile, which therefore has to live until the last Run
    // below.
    disc.profile = &profile;
    disc.antiring = kernel.antiring;
    // The columns' source positions are the same in every band, so they are worked out once; the
    // rows' positions in disc.v are refilled for each band.
    disc.u.resize(static_cast<std::size_t>(settings.width));
    for (int x = 0; x < settings.width; ++x) {
        disc.u[static_cast<std::size_t>(x)] = static_cast<float>(
            kernels::ResizeSourcePosition(x, picture.width, settings.width, settings.phase));
    }
    CPolarResampler resampler;
    // With 8 threads a band is 512 rows, so an output 1200 rows high comes in bands of 512, 512
    // and 176.
    const int band = kBandRowsPerThread * std::max(threads, 1);
    for (int first = 0; first < settings.height; first += band) {
        const int count = std::min(band, settings.height - first);
        disc.v.resize(static_cast<std::size_t>(count));
        for (int y = 0; y < count; ++y) {
            disc.v[static_cast<std::size_t>(y)] = static_cast<float>(kernels::ResizeSourcePosition(
                first + y, picture.height, settings.height, settings.phase));
        }
        sink(first, count, resampler.Run(picture, disc, threads));
    }
    return true;
}

// The opaque output picture of the settings' size; false when it is empty or not allocated.
bool Allocate(const Settings& settings, bool wide, ImageBuffer& out) {
    // Size and layout are set before the allocation because ByteCount() is worked out from them.
    out.width = settings.width;
    out.height = settings.height;
    out.layout = wide ? PixelLayout::Bgr16 : PixelLayout::Bgr8;
    if (settings.width <= 0 || settings.height <= 0) {
        return false;
    }
    // The bytes start out uninitialised; EncodeRows gives every one a value, padding included,
    // once it has covered all rows.
    out.pixels.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(out.ByteCount())]);
    return out.pixels != nullptr;
}

// Output rows [first, first + count) from their RGBA floats to the picture's levels.
void EncodeRows(const CLevelEncoder& encoder, const std::vector<float>& rgba, int first, int count,
                int threads, ImageBuffer& out) {
    const bool wide = out.layout == PixelLayout::Bgr16;
    // `r` counts rows within the band and `first + r` rows of the picture. The ranges do not
    // overlap, so the workers write to `out` without a lock.
    ParallelRanges(count, threads, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const float* from = rgba.data() + static_cast<std::size_t>(r) * out.width * 4;
            std::uint8_t* row = out.pixels.get() + (first + r) * out.RowBytes();
            // Clears whatever lies past the last pixel of a padded row, which the loop below does
            // not reach.
            std::memset(row, 0, static_cast<std::size_t>(out.RowBytes()));
            for (int x = 0; x < out.width; ++x, from += 4) {
                for (int c = 0; c < 3; ++c) {
                    // The floats run R G B A and the picture B G R, hence 2 - c.
                    const std::uint16_t level = encoder.Colour(from[2 - c]);
                    if (wide) {
                        reinterpret_cast<std::uint16_t*>(row)[3 * x + c] = level;
                    } else {
                        // The narrowing loses nothing as long as the encoder was made with 255 as
                        // its largest level; Resize and Encode choose that level and the layout
                        // from the same `wide`.
                        row[3 * x + c] = static_cast<std::uint8_t>(level);
                    }
                }
            }
        }
    });
}

}  // namespace

// The view borrows the vectors' storage, so this Packed must outlive it and must not be packed
// again meanwhile. Pack fills one vector at most, so one pointer at most is set, and which one
// tells the sample width.
CSeparableResampler::Picture Packed::View(bool linearLight) const {
    CSeparableResampler::Picture view;
    view.rgba8 = rgba8.empty() ? nullptr : rgba8.data();
    view.rgba16 = rgba16.empty() ? nullptr : rgba16.data();
    view.width = width;
    view.height = height;
    view.linearLight = linearLight;
    return view;
}

bool Pack(const ImageBuffer& picture, Packed& packed) {
    packed = Packed{};
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height * 4;
    try {
        if (PixelLayouts::IsWide(picture.layout)) {
            packed.rgba16.resize(count);
            PackRows(picture, packed.rgba16);
        } else {
            packed.rgba8.resize(count);
            PackRows(picture, packed.rgba8);
        }
    } catch (const std::bad_alloc&) {
        // Releases whatever was allocated, so a failed call leaves an empty Packed and not one
        // with samples but no size.
        packed = Packed{};
        return false;
    }
    packed.width = picture.width;
    packed.height = picture.height;
    return true;
}

kernels::KernelDescription ResizeKernel(const MethodChoice& method, bool& widen) {
    widen = true;
    if (method.IsFixed() && method.Type() == kernels::kNearest) {
        // The texel whose cell holds the position, a tie going to the lower one; a point sample,
        // so not widened.
        widen = false;
        kernels::KernelDescription nearest = method.Description();
        // The interval is half open so that exactly one texel weighs 1: for a position midway
        // between two texels, a closed one would count both and an open one neither.
        nearest.weight = [](double x) { return x >= -0.5 && x < 0.5 ? 1.0 : 0.0; };
        nearest.identity = "nearest point";
        return nearest;
    }
    return method.Description();
}

void ParallelRanges(int count, int threads, const std::function<void(int begin, int end)>& body) {
    // There are no more workers than items, and at least one even for a count of 0, when the body
    // runs once with the empty range (0, 0).
    const int workers = std::clamp(threads, 1, std::max(count, 1));
    std::vector<std::thread> pool;
    for (int k = 1; k < workers; ++k) {
        // `k` is captured by value because the loop changes it while the thread runs. Ten items
        // among 4 workers split as 0-2, 2-5, 5-7 and 7-10: each end is the next begin, so nothing
        // is skipped or done twice. The 64-bit product keeps count * (k + 1) from overflowing.
        pool.emplace_back([&, k] {
            body(static_cast<int>(static_cast<std::int64_t>(count) * k / workers),
                 static_cast<int>(static_cast<std::int64_t>(count) * (k + 1) / workers));
        });
    }
    // The calling thread takes the first range itself, so one worker means no extra thread.
    body(0, static_cast<int>(static_cast<std::int64_t>(count) / workers));
    // Everything the body refers to may be a local of the caller, so no thread may outlive this
    // call.
    for (std::thread& worker : pool) {
        worker.join();
    }
}

bool ResizeBands(const Packed& picture, const Settings& settings, int threads, const BandSink& sink,
                 CSeparableResampler& resampler) {
    return ResizeBands(picture.View(settings.linearLight), settings, threads, sink, resampler);
}

bool ResizeBands(const CSeparableResampler::Picture& picture, const Settings& settings, int threads,
                 const BandSink& sink, CSeparableResampler& resampler) {
    if (settings.width <= 0 || settings.height <= 0 || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    CPictureResizer::Settings resize;
    resize.width = settings.width;
    resize.height = settings.height;
    resize.phase = settings.phase;
    // This call also writes resize.widen, so it has to come before the resizer is built from
    // `resize`.
    const kernels::KernelDescription kernel = ResizeKernel(settings.method, resize.widen);
    // Copies the view's pointers and size, not the samples, so that the light can be overridden.
    CSeparableResampler::Picture view = picture;
    view.linearLight = settings.linearLight;
    if (kernel.polar) {
        return ResizePolarBands(view, settings, kernel, resize.widen, threads, sink);
    }
    CPictureResizer resizer(kernel, picture.width, picture.height, resize);
    const int band = kBandRowsPerThread * std::max(threads, 1);
    for (int first = 0; first < settings.height; first += band) {
        const int count = std::min(band, settings.height - first);
        // The sink is run to its end before the next band is computed, in order from row 0 up.
        sink(first, count, resizer.Rows(resampler, view, first, first + count, threads));
    }
    return true;
}

bool Resize(const Packed& picture, const Settings& settings, bool wide, int threads,
            ImageBuffer& resized) {
    return Resize(picture.View(settings.linearLight), settings, wide, threads, resized);
}

bool Resize(const CSeparableResampler::Picture& picture, const Settings& settings, bool wide,
            int threads, ImageBuffer& resized) {
    // The result is built in `out` and moved over at the end, so a failure leaves `resized` empty,
    // never half written.
    resized = ImageBuffer{};
    ImageBuffer out;
    if (!Allocate(settings, wide, out)) {
        return false;
    }
    const CLevelEncoder encoder(wide ? 65535 : 255, settings.linearLight);
    const auto sink = [&](int first, int count, const std::vector<float>& rgba) {
        EncodeRows(encoder, rgba, first, count, threads, out);
    };
    CSeparableResampler resampler;
    if (!ResizeBands(picture, settings, threads, sink, resampler)) {
        return false;
    }
    resized = std::move(out);
    return true;
}

bool Encode(const std::vector<float>& rgba, const Settings& settings, bool wide, int threads,
            ImageBuffer& resized) {
    resized = ImageBuffer{};
    ImageBuffer out;
    // The size check keeps EncodeRows from reading past the floats. An empty vector with a zero
    // size passes it and is then refused by Allocate.
    if (rgba.size() != static_cast<std::size_t>(settings.width) * settings.height * 4 ||
        !Allocate(settings, wide, out)) {
        return false;
    }
    EncodeRows(CLevelEncoder(wide ? 65535 : 255, settings.linearLight), rgba, 0, settings.height,
               threads, out);
    resized = std::move(out);
    return true;
}

}  // namespace PictureResize
