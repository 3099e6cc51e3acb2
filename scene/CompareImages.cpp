/*
 * Measures and pictures the difference between two views held in memory. Stats and Difference walk
 * the rows by the same stride, so both take buffers of height x RowSize(width) bytes; Stats
 * gathers whole-view figures that FormatStats turns into one line of text, while Difference writes
 * a picture.
 */
#include "CompareImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ImageBuffer.h"

namespace CompareImages {

CompareStats Stats(const std::uint8_t* a, const std::uint8_t* b, int width, int height) {
    CompareStats stats;
    // Missing or empty views give the default figures, which read the same as two equal views: no
    // difference and an infinite PSNR.
    if (a == nullptr || b == nullptr || width <= 0 || height <= 0) {
        return stats;
    }
    const std::int64_t stride = RowSize(width);
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    int largest = 0;
    std::int64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* rowA = a + y * stride;
        const std::uint8_t* rowB = b + y * stride;
        for (int x = 0; x < width; ++x) {
            bool differs = false;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(rowA[3 * x + c] - rowB[3 * x + c]);
                sum += d;
                squares += d * d;
                largest = std::max(largest, d);
                differs = differs || d != 0;
            }
            differing += differs ? 1 : 0;
        }
    }
    // The divisor counts channels, not pixels. For a single pixel with one channel off by 10, the
    // mean is 10 / 3 = 3.3333, the mean square 100 / 3 and the PSNR about 32.902.
    const double samples = 3.0 * width * static_cast<double>(height);
    stats.maxDifference = largest;
    stats.meanAbsolute = static_cast<double>(sum) / samples;
    stats.psnr = squares == 0
                     ? std::numeric_limits<double>::infinity()
                     : 10.0 * std::log10(255.0 * 255.0 / (static_cast<double>(squares) / samples));
    stats.differingPixels = differing;
    return stats;
}

void Difference(const std::uint8_t* a, const std::uint8_t* b, int width, int height, int gain,
                bool signedMap, std::uint8_t* out) {
    const std::int64_t stride = RowSize(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* rowA = a + y * stride;
        const std::uint8_t* rowB = b + y * stride;
        std::uint8_t* rowOut = out + y * stride;
        for (int i = 0; i < 3 * width; ++i) {
            // With A 100, B 90 and gain 4, the signed map gives 168 and the absolute one 40.
            rowOut[i] = signedMap ? SignedLevel(rowA[i], rowB[i], gain)
                                  : AbsoluteLevel(rowA[i], rowB[i], gain);
        }
        std::fill(rowOut + 3 * width, rowOut + stride, std::uint8_t{0});
    }
}

int DividerColumn(double divider, int width) {
    // Written as a negation so that NaN also gives column 0 and never reaches lround.
    if (!(divider > 0.0)) {
        return 0;
    }
    if (divider >= 1.0) {
        return width;
    }
    return static_cast<int>(std::lround(divider * width));
}

std::string FormatStats(const CompareStats& stats) {
    char psnr[32];
    // The C library may print an infinity as "inf" or "infinity", so the text is fixed here.
    if (std::isinf(stats.psnr)) {
        std::snprintf(psnr, sizeof psnr, "inf");
    } else {
        std::snprintf(psnr, sizeof psnr, "%.3f", stats.psnr);
    }
    char line[128];
    std::snprintf(line, sizeof line, "max %d mean %.4f psnr %s differing %lld", stats.maxDifference,
                  stats.meanAbsolute, psnr, static_cast<long long>(stats.differingPixels));
    return line;
}

}  // namespace CompareImages
