#pragma once

#include <cstdint>
#include <vector>

#include "MethodChoice.h"

// The round trip that ranks the methods: a picture shrunk by an integer factor k with box
// averaging, enlarged back by k through a method, and compared with the original by PSNR.
// Plain arithmetic on 8-bit pictures; no GL, no Qt.
namespace RoundTrip {

constexpr int kSmallestFactor = 2;
constexpr int kLargestFactor = 16;

// An 8-bit picture as OpenGL reads and writes it: `height` rows of RowSize(width) bytes, bottom
// row first, each pixel blue, green, red.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    Picture() = default;
    Picture(int w, int h);
    std::uint8_t* Row(int y);
    const std::uint8_t* Row(int y) const;
};

// Whether a factor can shrink a picture of that size: within the factors scored, and no larger
// than either side.
bool FactorFits(int factor, int width, int height);

// The picture cut to whole k x k blocks. The top-left corner stays, as a picture is read: the
// columns past the last whole block on the right and the rows below the last whole block go.
Picture Cropped(const Picture& picture, int factor);
// Each k x k block of the cropped picture becomes one pixel, the mean of the block per channel,
// rounded to the nearest level (halves up).
Picture BoxShrink(const Picture& picture, int factor);

// The sum of squared differences over every channel of a width x height rectangle of two
// pictures given by their first rows and row sizes in bytes.
std::uint64_t SquaredError(const std::uint8_t* a, std::int64_t aRowSize, const std::uint8_t* b,
                           std::int64_t bRowSize, int width, int height);
// 10 log10(255^2 / MSE) for that sum over `samples` channel values; infinite for no error.
double Psnr(std::uint64_t squaredError, std::uint64_t samples);
// PSNR over R, G and B of every pixel of two pictures of the same size.
double Psnr(const Picture& a, const Picture& b);

// The small picture enlarged by k through a method (an original on the CPU reference renderer, a
// family kernel on CSeparableReference), as a
// view of exactly the whole small picture at k view pixels per texel: pixel x's centre samples
// the small picture at (x + 0.5) / k.
Picture ReferenceEnlarge(const Picture& small, int factor, const MethodChoice& method);
// The whole round trip of a method on the CPU reference: the oracle for the GPU's score.
double ReferencePsnr(const Picture& picture, int factor, const MethodChoice& method);

// With the prefilter, a shader method or a family kernel shrinks the picture itself: the cropped
// picture as a view of exactly the whole of it, 1 / k the size, through the method's kernel
// widened by k (CSeparableReference).
Picture ReferencePrefilteredShrink(const Picture& picture, int factor, const MethodChoice& method);
// The round trip with that shrink in place of the box averaging.
double ReferencePrefilteredPsnr(const Picture& picture, int factor, const MethodChoice& method);

}  // namespace RoundTrip
