#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CSeparableResampler.h"
#include "ImageBuffer.h"
#include "KernelDescription.h"
#include "MethodChoice.h"
#include "ResizeAxis.h"

// A picture resized to a new size through any method, as --resize, --reference, --rank and the
// window's "Save Resized..." make it (CPictureResizer does the arithmetic). The fixed methods
// resize through their own kernels: nearest takes the nearest texel, never widened; the two
// linear methods the tent; the shader methods their cubics. No GL.
namespace PictureResize {

struct Settings {
    MethodChoice method;
    int width = 0;
    int height = 0;
    kernels::ResizePhase phase = kernels::ResizePhase::Centre;
    bool linearLight = false;
};

// A picture's colour as the resampler reads it: R G B A packed, the bottom row first.
struct Packed {
    std::vector<std::uint8_t> rgba8;
    std::vector<std::uint16_t> rgba16;
    int width = 0;
    int height = 0;

    bool Wide() const { return !rgba16.empty(); }
    CSeparableResampler::Picture View(bool linearLight) const;
};
// False when the picture is empty or its copy could not be allocated.
bool Pack(const ImageBuffer& picture, Packed& packed);

// The kernel `method` resizes through, and whether it is widened where an axis shrinks.
kernels::KernelDescription ResizeKernel(const MethodChoice& method, bool& widen);

// One band of output rows as RGBA floats (CPictureResizer::Rows), the bottom row first: rows
// [first, first + count).
using BandSink = std::function<void(int first, int count, const std::vector<float>& rgba)>;
// Resizes `picture` band by band into `sink`, through `resampler` (kept from one resize to the
// next by a caller that makes many); false when the settings' size is not positive. The light
// is the settings', whatever the picture's view says.
bool ResizeBands(const CSeparableResampler::Picture& picture, const Settings& settings, int threads,
                 const BandSink& sink, CSeparableResampler& resampler);
bool ResizeBands(const Packed& picture, const Settings& settings, int threads, const BandSink& sink,
                 CSeparableResampler& resampler);

// Runs body(begin, end) over [0, count) split among `threads` workers.
void ParallelRanges(int count, int threads, const std::function<void(int begin, int end)>& body);

// The whole resized picture, opaque, 16 bits a channel where `wide` (else 8), alpha left out; false
// when the size is not positive or the rows could not be allocated.
bool Resize(const CSeparableResampler::Picture& picture, const Settings& settings, bool wide,
            int threads, ImageBuffer& resized);
bool Resize(const Packed& picture, const Settings& settings, bool wide, int threads,
            ImageBuffer& resized);

// The whole output's RGBA floats (as CPictureResizer::Rows gives them, e.g. from a resampler fed
// in bands) encoded as Resize encodes them; false when they are not of the settings' size or the
// rows could not be allocated.
bool Encode(const std::vector<float>& rgba, const Settings& settings, bool wide, int threads,
            ImageBuffer& resized);

}  // namespace PictureResize
