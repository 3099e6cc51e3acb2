/*
 * Measures how much of a picture survives being shrunk by a whole factor and enlarged again.
 * BoxShrink, or ReferencePrefilteredShrink in the prefiltered variant, makes the small picture;
 * ReferenceEnlarge brings it back, and Psnr compares the result with Cropped, which has the same
 * size. No state is kept between calls. The factor has to satisfy FactorFits beforehand, because
 * the functions divide by it unchecked and a factor larger than a side leaves an empty picture.
 */
#include "RoundTrip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CReferenceRenderer.h"
#include "CSeparableReference.h"
#include "ImageBuffer.h"
#include "ZoomWindow.h"

namespace RoundTrip {

// The bytes start at zero, so whatever RowSize adds past the 3 * w pixel bytes stays 0 in Cropped
// and BoxShrink, which write pixels only.
Picture::Picture(int w, int h)
    : width(w),
      height(h),
      bytes(static_cast<std::size_t>(RowSize(w)) * static_cast<std::size_t>(h)) {}

// Both operands are widened before the multiplication, so the offset of a high row in a large
// picture doesn't overflow int. y isn't checked.
std::uint8_t* Picture::Row(int y) {
    return bytes.data() + static_cast<std::size_t>(RowSize(width)) * static_cast<std::size_t>(y);
}

const std::uint8_t* Picture::Row(int y) const {
    return bytes.data() + static_cast<std::size_t>(RowSize(width)) * static_cast<std::size_t>(y);
}

bool FactorFits(int factor, int width, int height) {
    return factor >= kSmallestFactor && factor <= kLargestFactor && factor <= width &&
           factor <= height;
}

Picture Cropped(const Picture& picture, int factor) {
    const int width = picture.width / factor * factor;
    const int height = picture.height / factor * factor;
    // Rows run bottom-up: the rows that go are the first ones stored.
    const int skipped = picture.height - height;
    Picture cropped(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = picture.Row(y + skipped);
        std::copy(from, from + 3 * static_cast<std::size_t>(width), cropped.Row(y));
    }
    return cropped;
}

Picture BoxShrink(const Picture& picture, int factor) {
    const int width = picture.width / factor;
    const int height = picture.height / factor;
    const int skipped = picture.height - height * factor;
    // Sums fit easily in unsigned: the largest factor, 16, gives at most 256 * 255 = 65280 per
    // channel.
    const unsigned area = static_cast<unsigned>(factor * factor);
    Picture small(width, height);
    std::vector<unsigned> sums(3 * static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = 0; row < factor; ++row) {
            // Skipping the same bottom rows as Cropped keeps each block aligned with the pixels it
            // is later compared with.
            const std::uint8_t* from = picture.Row(skipped + y * factor + row);
            for (int x = 0; x < width * factor; ++x) {
                unsigned* sum = &sums[3 * static_cast<std::size_t>(x / factor)];
                sum[0] += from[3 * x];
                sum[1] += from[3 * x + 1];
                sum[2] += from[3 * x + 2];
            }
        }
        std::uint8_t* to = small.Row(y);
        for (std::size_t i = 0; i < sums.size(); ++i) {
            // Adding half the area makes the integer division round to nearest: with factor 2, a
            // sum of 10 gives (10 + 2) / 4 = 3 for a mean of 2.5.
            to[i] = static_cast<std::uint8_t>((sums[i] + area / 2) / area);
        }
    }
    return small;
}

std::uint64_t SquaredError(const std::uint8_t* a, std::int64_t aRowSize, const std::uint8_t* b,
                           std::int64_t bRowSize, int width, int height) {
    // One channel can add 65025, so 32 bits could overflow after about 66,000 values.
    std::uint64_t total = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* rowA = a + aRowSize * y;
        const std::uint8_t* rowB = b + bRowSize * y;
        // Only the 3 * width pixel bytes count; the row sizes merely step to the next row, so the
        // two may differ.
        for (int i = 0; i < 3 * width; ++i) {
            const int d = int(rowA[i]) - int(rowB[i]);
            total += static_cast<std::uint64_t>(d * d);
        }
    }
    return total;
}

double Psnr(std::uint64_t squaredError, std::uint64_t samples) {
    // No error would otherwise divide by a zero MSE. As an ordinary case, an error of 65025 over
    // 1000 samples is an MSE of 65.025, which gives 30 dB.
    if (squaredError == 0 || samples == 0) {
        return std::numeric_limits<double>::infinity();
    }
    const double mse = static_cast<double>(squaredError) / static_cast<double>(samples);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

double Psnr(const Picture& a, const Picture& b) {
    // Different sizes give NaN, which fails every ordered comparison, so such a pair can't win a
    // ranking by being greater.
    if (a.width != b.width || a.height != b.height) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::uint64_t error = SquaredError(a.bytes.data(), RowSize(a.width), b.bytes.data(),
                                             RowSize(b.width), a.width, a.height);
    return Psnr(error, 3ull * static_cast<std::uint64_t>(a.width) * a.height);
}

Picture ReferenceEnlarge(const Picture& small, int factor, const MethodChoice& method) {
    const CReferenceRenderer renderer(small.width, small.height, small.bytes.data());
    const ZoomWindow whole{0.0f, 0.0f, 1.0f, 1.0f};
    Picture large(small.width * factor, small.height * factor);
    if (method.IsFamily()) {
        large.bytes = CSeparableReference(renderer, method.Description(), false)
                          .RenderBgr(whole, large.width, large.height);
    } else {
        large.bytes = renderer.RenderBgr(method.Type(), whole, large.width, large.height);
    }
    return large;
}

// Both sides end up the same size: a 103 x 50 picture with factor 4 shrinks to 25 x 12, enlarges
// to 100 x 48, and is cropped to 100 x 48.
double ReferencePsnr(const Picture& picture, int factor, const MethodChoice& method) {
    return Psnr(ReferenceEnlarge(BoxShrink(picture, factor), factor, method),
                Cropped(picture, factor));
}

Picture ReferencePrefilteredShrink(const Picture& picture, int factor, const MethodChoice& method) {
    // Cropping first makes the divisions below exact, so each small pixel stands for a whole
    // factor x factor block.
    const Picture cropped = Cropped(picture, factor);
    const CReferenceRenderer renderer(cropped.width, cropped.height, cropped.bytes.data());
    const ZoomWindow whole{0.0f, 0.0f, 1.0f, 1.0f};
    Picture small(cropped.width / factor, cropped.height / factor);
    small.bytes = CSeparableReference(renderer, method.Description())
                      .RenderBgr(whole, small.width, small.height);
    return small;
}

double ReferencePrefilteredPsnr(const Picture& picture, int factor, const MethodChoice& method) {
    return Psnr(
        ReferenceEnlarge(ReferencePrefilteredShrink(picture, factor, method), factor, method),
        Cropped(picture, factor));
}

}  // namespace RoundTrip
